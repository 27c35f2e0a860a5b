/*
 * Runs the component's process-wide log object: one instance guarded by one mutex, which instance
 * creates on demand, becomeInstance replaces, and releaseInstance or the destructor detaches. init
 * must run before the logs are used: it takes the program's folder and name from argv, opens the
 * setup log and the component log, then prints the session banner and the command line. Console
 * text goes to stdout and the setup log. Trace text goes to the setup log and the logging printer,
 * which writes to the component log when one opened.
 */
#include "engine/OstrelComponent.h"

#include "common/Format.h"
#include "common/FunctionTrace.h"
#include "common/KeptUntilUnload.h"
#include "common/Logging.h"
#include "engine/EngineText.h"
#include "engine/EnvironmentText.h"
#include "platform/HostFiles.h"

#include <array>
#include <cstdarg>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace
{

constexpr int BannerWidth = 80;
// A banner's line of '=', terminated.
constexpr std::array<char, BannerWidth + 1> BannerRule = []
{
    std::array<char, BannerWidth + 1> rule{};
    rule.fill('=');
    rule[BannerWidth] = '\0';
    return rule;
}();
constexpr const char* SetupLogName = "zyrsetup.log";

std::mutex& instanceMutex()
{
    // Allocated and handed to sys::KeptUntilUnload rather than held as a static object, so no
    // static destructor here ends it while another call might still lock it.
    static std::mutex* const mutex = sys::KeptUntilUnload::keep(new std::mutex());
    return *mutex;
}

OstrelComponent*& instancePointer()
{
    // Guarded by instanceMutex; every reader and writer here locks it first.
    static OstrelComponent* instance = nullptr;
    return instance;
}

} // namespace

OstrelComponent::OstrelComponent() = default;

OstrelComponent::~OstrelComponent()
{
    if (m_status != 17)
    {
        printEndBanner();
    }
    // The printer's output ends before the descriptor it writes to is closed.
    util::Logging::instance().closeOutput();
    if (m_logFd != -1)
    {
        Platform::HostFiles::closeDescriptor(m_logFd);
        m_logFd = -1;
    }
    // stderr is the fallback of openSetupLog and is not this object's to close.
    if (m_setupLog != nullptr && m_setupLog != stderr)
    {
        std::fclose(m_setupLog);
    }
    m_setupLog = nullptr;
    std::lock_guard<std::mutex> lock(instanceMutex());
    // Cleared only while it still points here, so a replaced instance does not detach its
    // successor.
    if (instancePointer() == this)
    {
        instancePointer() = nullptr;
    }
}

OstrelComponent* OstrelComponent::instance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (instancePointer() == nullptr)
    {
        // Made on the first call under the lock, so concurrent first calls share one object.
        instancePointer() = new OstrelComponent();
    }
    return instancePointer();
}

void OstrelComponent::releaseInstance()
{
    OstrelComponent* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        instance = instancePointer();
        instancePointer() = nullptr;
    }
    // Deleted after the lock is released, because the destructor locks the same non-recursive
    // mutex.
    if (instance != nullptr)
    {
        // Its closing banner would go to standard error, or after the end of
        // a log already closed: the printer's output ends first.
        util::Logging::instance().closeOutput();
        delete instance;
    }
}

OstrelComponent* OstrelComponent::currentInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    return instancePointer();
}

void OstrelComponent::becomeInstance()
{
    OstrelComponent* previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        previous = instancePointer();
        instancePointer() = this;
    }
    // Deleted outside the lock for the same reason; the destructor then finds the pointer set to
    // this and leaves it alone.
    if (previous != nullptr && previous != this)
    {
        // The one before was made by the process (at load or by an early
        // property call) and is owned through the instance alone.
        delete previous;
    }
}

void OstrelComponent::init(const std::string& version, int argc, const char* const* argv)
{
    ocFunctionTrace("OstrelComponent-> init()");
    const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    // Splits at the last ':' or '\'. Trace: "C:\tools\flash.exe" gives the folder "C:\tools\" and
    // the name "flash.exe", which becomes "flash" once the extension goes. A bare "flash" leaves
    // the folder empty.
    const std::size_t split = program.find_last_of(":\\");
    if (split == std::string::npos)
    {
        m_exeName = program;
    }
    else
    {
        m_exeFolder = program.substr(0, split + 1);
        m_exeName = program.substr(split + 1);
    }
    // Searched in the name only, so a dot in the folder does not cut it.
    const std::size_t dot = m_exeName.rfind('.');
    if (dot != std::string::npos)
    {
        m_exeName.erase(dot);
    }
    // The logs open before the banner, so the banner and version lines reach them.
    initLogFiles();
    printBanner("Session started");
    printConsole("Flash Engine Version %s\n", version.c_str());
    printConsole(
        "Updates the firmware of the storage enclosure processors behind this server's controllers.\n");
    printConsole("\n");
    logCommandLine(argc, argv);
}

int OstrelComponent::wrapUp()
{
    return 99;
}

void OstrelComponent::initLogFiles()
{
    // The folder is "%SYSTEMDRIVE%\zyrsystem\log\", with C: when the variable is unset or empty;
    // each level is created in turn, outer first.
    std::string folder = getEnvironmentText("SYSTEMDRIVE", "C:") + "\\zyrsystem";
    Platform::HostFiles::createDirectory(folder);
    folder += "\\log";
    Platform::HostFiles::createDirectory(folder);
    folder += "\\";
    openSetupLog(folder);
    openComponentLog(folder);
    // Without a component log, the printer keeps its current output.
    if (m_logFd != -1)
    {
        util::Logging::instance().setOutput(m_logFd);
    }
}

void OstrelComponent::openSetupLog(const std::string& logFolder)
{
    // Tried in order: the log folder, the program's folder, then the current directory; the first
    // place that opens for appending is kept.
    for (const std::string& path :
         {logFolder + SetupLogName, m_exeFolder + SetupLogName, std::string(SetupLogName)})
    {
        if (std::FILE* file = Platform::HostFiles::openFile(path, "a"))
        {
            m_setupLog = file;
            m_setupLogPath = path;
            return;
        }
    }
    // With stderr here, printConsole writes no setup log, while printLog and printLogAndTrace
    // still write to stderr.
    m_setupLog = stderr;
    m_setupLogPath.clear();
    printConsole("Cannot open component log file");
}

void OstrelComponent::openComponentLog(const std::string& logFolder)
{
    const std::string oldName = m_logName + ".old";
    const std::pair<std::string, std::string> places[] = {{logFolder + m_logName, logFolder + oldName},
                                                          {m_exeFolder + m_logName, m_exeFolder + oldName},
                                                          {m_logName, oldName}};
    m_logFd = -1;
    m_componentLogPath.clear();
    // Same order as the setup log; each place pairs the log with its ".old" name beside it.
    for (const auto& [path, oldPath] : places)
    {
        m_logFd = Platform::HostFiles::openAppendDescriptor(path);
        if (m_logFd == -1)
        {
            continue;
        }
        // The component writes, and rotates, only a plain file of its own:
        // never through a link, nor into a device or a pipe.
        std::error_code error;
        // symlink_status does not follow a link, and an error yields a status that is not a
        // regular file, so either case skips the place.
        if (!std::filesystem::is_regular_file(
                std::filesystem::symlink_status(Platform::HostFiles::localPath(path), error)))
        {
            Platform::HostFiles::closeDescriptor(m_logFd);
            m_logFd = -1;
            continue;
        }
        m_componentLogPath = path;
        const auto size = Platform::HostFiles::descriptorSize(m_logFd);
        // Over the limit, the current log replaces any earlier .old file and a fresh empty log
        // opens under the same path; when the size cannot be read, no rotation happens.
        if (size && *size > MaxComponentLogSize)
        {
            Platform::HostFiles::closeDescriptor(m_logFd);
            Platform::HostFiles::removeFile(oldPath);
            Platform::HostFiles::renameFile(path, oldPath);
            m_logFd = Platform::HostFiles::openAppendDescriptor(path);
            if (m_logFd == -1)
            {
                m_componentLogPath.clear();
            }
        }
        // The first accepted place ends the search, even when reopening after rotation fails and
        // leaves no component log.
        return;
    }
}

void OstrelComponent::printBanner(const char* text)
{
    // On the stack only: the end banner is written while the process ends,
    // when a stopped thread may hold the heap's lock for good.
    char date[100];
    // The array converts to the span form, which allocates nothing; "%c" gives the locale's date
    // and time.
    formatLocalTime("%c", date);
    util::print("%s\n", BannerRule.data());
    util::print("%s: %s\n", text, date);
    util::print("%s\n", BannerRule.data());
}

void OstrelComponent::printEndBanner()
{
    printBanner("Session completed");
}

void OstrelComponent::printConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Formatted once and written to both outputs; each output is flushed at once.
    const std::string text = util::vformat(format, args);
    va_end(args);
    if (!m_silent)
    {
        // m_silent quiets only the console; the setup log still gets the text.
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
    if (m_setupLog != nullptr && m_setupLog != stderr)
    {
        std::fputs(text.c_str(), m_setupLog);
        std::fflush(m_setupLog);
    }
}

void OstrelComponent::printLogAndTrace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeSetupLog(util::vformat(format, args), true);
    va_end(args);
}

void OstrelComponent::printLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeSetupLog(util::vformat(format, args), false);
    va_end(args);
}

void OstrelComponent::writeSetupLog(const std::string& text, bool alsoConsolePrinter)
{
    if (m_setupLog == nullptr)
    {
        return;
    }
    std::fputs(text.c_str(), m_setupLog);
    if (alsoConsolePrinter)
    {
        // The text goes in through "%s", so percent signs in it are not read as directives.
        util::print("%s", text.c_str());
    }
    std::fflush(m_setupLog);
}

void OstrelComponent::logCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i)
    {
        line += " ";
        line += argv[i] != nullptr ? argv[i] : "";
    }
    // A single empty argument yields " ", which also counts as no arguments.
    if (argc < 1 || line == " ")
    {
        printLogAndTrace("Command line: no user defined arguments found\n");
        return;
    }
    printLogAndTrace("Command line:%s\n", line.c_str());
}

void OstrelComponent::addSwKey(const std::string& keyName, const std::string& expectedPath)
{
    // Duplicates are kept, in the order added.
    m_swKeys.emplace_back(keyName, expectedPath);
}

std::string OstrelComponent::getTargets() const
{
    // Only the first target is returned; with no targets, the empty text.
    return m_targets.empty() ? std::string() : m_targets.front();
}
