/*
 * Answers small questions the installer code asks about the running system: where the module
 * lives, whether files exist, free space, UTF-8 and UTF-16 conversion, environment expansion,
 * edition and language, product suites, and running a child process. Functions that touch the file
 * system first check the name with pairedSurrogates, or convert it with narrowText, so an unpaired
 * surrogate never turns into a different host name. System queries go through the Platform
 * helpers; the product-suite read uses RegistryKey and the driver probe uses DeviceHandle. The
 * module handle is the one piece of shared state, set through setModuleHandle and read by
 * getModulePath, and wideTokenize keeps its own position for each thread between calls.
 */
#include "installer/InstallerSystem.h"

#include "installer/DeviceHandle.h"
#include "installer/RegistryKey.h"

#include "common/UtfConversion.h"
#include "platform/ChildProcess.h"
#include "platform/Environment.h"
#include "platform/HostFiles.h"
#include "platform/HostSystem.h"
#include "platform/Process.h"
#include "platform/UserLanguage.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace
{

// Atomic, so the handle can be set at load time and read from any thread without a lock; it stays
// null until setModuleHandle is called.
std::atomic<void*> g_moduleHandle{nullptr};

bool isDelimiter(char16_t c, const char16_t* delimiters)
{
    for (const char16_t* d = delimiters; *d != 0; ++d)
    {
        if (*d == c)
        {
            return true;
        }
    }
    return false;
}

} // namespace

void* setModuleHandle(void* handle)
{
    g_moduleHandle = handle;
    return handle;
}

void* moduleHandle()
{
    return g_moduleHandle;
}

// A null output is the only early exit, and it still answers 1, so callers cannot tell a missing
// output from a copied path by the result.
int getModulePath(CStr* out, std::size_t capacity)
{
    if (out == nullptr)
    {
        return 1;
    }
    std::string path = Platform::Process::modulePath(g_moduleHandle);
    // The cut is in UTF-8 bytes and comes before the separator search, so a longer path loses its
    // tail and the folder is taken from what is left.
    if (path.size() > 260)
    {
        path.resize(260);
    }
    const std::size_t last = path.find_last_of("/\\");
    // Everything from the last slash or backslash on is dropped; a path with neither gives an
    // empty folder.
    path = last == std::string::npos ? std::string() : path.substr(0, last);
    CStr folder(util::u8tou16(path, u'\uFFFD'));
    if (capacity == 0)
    {
        folder.clear();
    }
    else if (folder.size() >= capacity)
    {
        // Leaves room for a terminator in a buffer of capacity units; for example, capacity 10 and
        // a 12-character folder keep its first 9 characters.
        folder.resize(capacity - 1);
    }
    *out = folder;
    return 1;
}

int fileExists(const CStr& path)
{
    if (!pairedSurrogates(path))
    {
        return 0;
    }
    std::error_code error;
    // The UTF-16 name becomes host UTF-8 and then a local path; the error code keeps
    // is_regular_file from throwing, so an inaccessible path reads as absent.
    const std::filesystem::path local = Platform::HostFiles::localPath(narrowText(path));
    return std::filesystem::is_regular_file(local, error) ? 1 : 0;
}

std::uint64_t getFreeDiskSpace(const CStr* folder)
{
    std::string root;
    if (folder != nullptr)
    {
        if (!pairedSurrogates(*folder))
        {
            return 0;
        }
        // The trailing backslash makes the folder name a root for the space query.
        root = narrowText(*folder) + "\\";
    }
    else
    {
        // The system drive's root: the first three characters of the system
        // folder.
        const std::string system = Platform::Environment::variable("SYSTEMROOT").value_or("C:\\Windows");
        // Keeps the drive part, as in "C:\Windows" giving "C:\"; the fallback applies only when
        // SYSTEMROOT is unset.
        root = system.substr(0, 3);
    }
    std::error_code error;
    const std::filesystem::space_info space =
        std::filesystem::space(Platform::HostFiles::localPath(root), error);
    // The space the caller may use (available), not the total free space; any query error answers
    // 0.
    return error ? 0 : static_cast<std::uint64_t>(space.available);
}

std::optional<CStr> wideText(const std::string& text)
{
    util::Utf8DecoderState state;
    char16_t unit = 0;
    // Only the first unit is decoded as a probe; a -2 from it rejects the whole text, while a bad
    // sequence later on becomes U+FFFD in the full conversion.
    if (!text.empty() && util::utf8ToUtf16Unit(unit, text, state) == -2)
    {
        return std::nullopt;
    }
    return CStr(util::u8tou16(text, u'\uFFFD'));
}

namespace
{

// Where the first unpaired surrogate at or after from stands; npos for none.
std::size_t unpairedSurrogate(const std::u16string& text, std::size_t from)
{
    const auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    for (std::size_t at = from; at < text.size(); ++at)
    {
        // A high surrogate followed by a low one is a valid pair, and both units are skipped
        // together.
        if (isHigh(text[at]) && at + 1 < text.size() && isLow(text[at + 1]))
        {
            ++at;
        }
        else if (isHigh(text[at]) || isLow(text[at]))
        {
            return at;
        }
    }
    return std::u16string::npos;
}

} // namespace

bool pairedSurrogates(const std::u16string& text)
{
    return unpairedSurrogate(text, 0) == std::u16string::npos;
}

std::string narrowText(const std::u16string& text)
{
    std::u16string paired = text;
    // The next search starts just after the replaced unit, so each unpaired surrogate is replaced
    // exactly once.
    for (std::size_t at = unpairedSurrogate(paired, 0); at != std::u16string::npos;
         at = unpairedSurrogate(paired, at + 1))
    {
        paired[at] = u'\x1A';
    }
    // With every surrogate now paired, the replacement character passed to the converter only
    // repeats the 0x1A already written.
    return util::u16tou8(paired, '\x1A');
}

std::u16string expandEnvironment(const std::u16string& text)
{
    std::u16string result;
    std::size_t position = 0;
    while (position < text.size())
    {
        const std::size_t open = text.find(u'%', position);
        // An unmatched "%" has no closing partner, so the rest of the text is copied as it stands.
        const std::size_t close = open == std::u16string::npos ? open : text.find(u'%', open + 1);
        if (close == std::u16string::npos)
        {
            result += text.substr(position);
            break;
        }
        result += text.substr(position, open - position);
        const std::string name = narrowText(text.substr(open + 1, close - open - 1));
        const std::optional<std::string> value =
            name.empty() ? std::nullopt : Platform::Environment::variable(name);
        if (value)
        {
            result += wideText(*value).value_or(CStr());
            position = close + 1;
        }
        else
        {
            // An unknown name keeps its opening "%" and text, and the search resumes at the
            // closing "%", which may open the next name; "%A%B%" with only B set gives "%A"
            // followed by B's value.
            result += text.substr(open, close - open);
            position = close;
        }
    }
    return result;
}

// Types 9 and 25 share one pair of masks, and 13 and 14 share another; any other type takes the
// default pair, and the flag picks the first value of each pair.
std::uint16_t getSystemEditionMask(std::uint32_t productType, bool secondRelease)
{
    switch (productType)
    {
    case 8:
        return secondRelease ? 0x0404 : 0x0405;
    case 9:
    case 25:
        return secondRelease ? 0x0204 : 0x0205;
    case 12:
        return secondRelease ? 0x0408 : 0x040A;
    case 13:
    case 14:
        return secondRelease ? 0x0108 : 0x0102;
    default:
        return secondRelease ? 0xFF04 : 0xFF05;
    }
}

CStr getSystemLanguage()
{
    const std::string language = Platform::UserLanguage::code();
    // The match is exact, so a regional code that differs from these five gives "en".
    for (const char* code : {"fr", "es", "de", "it", "ja"})
    {
        if (language == code)
        {
            return CStr(util::u8tou16(code, u'\uFFFD'));
        }
    }
    return CStr(u"en");
}

std::uint16_t languageIdentifier(const CStr& code)
{
    struct Row
    {
        const char16_t* code;
        std::uint16_t identifier;
    };
    static constexpr Row Rows[] = {
        {u"fr", 0x080C}, {u"es", 0x080A}, {u"de", 0x0807}, {u"it", 0x0810}, {u"ja", 0x0811}};
    for (const Row& row : Rows)
    {
        // The comparison ignores case; any other code, "en" included, gets the default identifier
        // below.
        if (code.compareNoCase(row.code) == 0)
        {
            return row.identifier;
        }
    }
    return 0x0809;
}

int hasProductSuite(const std::string& suiteName)
{
    RegistryKey key(CStr(u"System\\CurrentControlSet\\Control\\ProductOptions"));
    // Read access is enough, and opening with full access could be refused.
    key.setAccess(Platform::RegistryAccess::Read);
    std::vector<CStr> suites;
    // A missing value, or one that is not a multi-string, answers 0.
    if (key.readMultiString(CStr(u"ProductSuite"), suites) == 0)
    {
        return 0;
    }
    const CStr wanted(util::u8tou16(suiteName, u'\uFFFD'));
    return std::find(suites.begin(), suites.end(), wanted) != suites.end() ? 1 : 0;
}

int isTerminalServicesSuite()
{
    const std::optional<Platform::OperatingSystemVersion> system =
        Platform::HostSystem::operatingSystemVersion();
    if (!system || !system->ntPlatform || system->major < 5)
    {
        return 0;
    }
    constexpr std::uint16_t Suite = Platform::ProductSuite::TerminalServices;
    // Every bit of the suite flag must be set in the system's suite mask.
    return (system->suiteMask & Suite) == Suite ? 1 : 0;
}

int isHealthDriverPresent()
{
    // The "Global" prefix is used under the terminal-services suite; the device is only opened to
    // test it, and the handle is not kept.
    const DeviceHandle device(
        CStr(isTerminalServicesSuite() != 0 ? u"\\\\.\\Global\\Zyrhlth" : u"\\\\.\\Zyrhlth"));
    return device.isValid() ? 1 : 0;
}

int runProcessAndWait(const CStr* commandLine, const CStr* folder, std::int32_t* exitCode,
                      std::uint32_t milliseconds)
{
    if (commandLine == nullptr || folder == nullptr || exitCode == nullptr)
    {
        return 0;
    }
    // The program: a full path in quotes, never a text the system would
    // search or split. Each text converts whole (a character beyond the
    // Basic Multilingual Plane is a pair of units); one that cannot be
    // converted starts nothing.
    const std::u16string& line = *commandLine;
    // The command line must start with a quote and hold a closing one; an unquoted program name
    // starts nothing.
    const std::size_t close = line.size() > 1 && line[0] == u'"' ? line.find(u'"', 1) : std::u16string::npos;
    if (close == std::u16string::npos || !pairedSurrogates(line) || !pairedSurrogates(*folder))
    {
        return 0;
    }
    const std::string program = narrowText(line.substr(1, close - 1));
    // A drive path such as "C:\x.exe" or a name starting with "/" counts as full; relative names
    // are refused before the existence check.
    const bool full = (program.size() > 2 && program[1] == ':' && program[2] == '\\') ||
                      (!program.empty() && program[0] == '/');
    if (!full || fileExists(CStr(line.substr(1, close - 1))) == 0)
    {
        return 0;
    }
    std::vector<std::string> arguments;
    std::u16string current;
    bool quoted = false;
    bool inArgument = false;
    // A quote toggles grouping and marks an argument as started, so "" yields an empty argument;
    // for example, the tail ` x "y z"` gives the arguments "x" and "y z".
    for (char16_t c : line.substr(close + 1))
    {
        if (c == u'"')
        {
            quoted = !quoted;
            inArgument = true;
        }
        else if (!quoted && (c == u' ' || c == u'\t'))
        {
            if (inArgument)
            {
                arguments.push_back(narrowText(current));
            }
            current.clear();
            inArgument = false;
        }
        else
        {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
    {
        arguments.push_back(narrowText(current));
    }
    const std::string workFolder =
        folder->empty() ? std::string() : Platform::HostFiles::localPath(narrowText(*folder));
    std::optional<Platform::ChildProcess> child =
        Platform::ChildProcess::start(Platform::HostFiles::localPath(program), arguments, workFolder);
    if (!child)
    {
        return 0;
    }
    // A zero wait returns at once with exit code -1, as does a timeout; the child is started
    // either way and the result is 1.
    const std::optional<std::int32_t> exit = milliseconds != 0 ? child->waitExit(milliseconds) : std::nullopt;
    *exitCode = exit.value_or(-1);
    return 1;
}

// The caller's text is changed in place: the delimiter after each token is overwritten with a zero
// unit.
const char16_t* wideTokenize(char16_t* text, const char16_t* delimiters)
{
    // The position is kept for each thread, so walks on different threads do not disturb each
    // other; a new non-null text restarts the walk.
    thread_local char16_t* next = nullptr;
    char16_t* start = text != nullptr ? text : next;
    if (start == nullptr || delimiters == nullptr)
    {
        return nullptr;
    }
    while (*start != 0 && isDelimiter(*start, delimiters))
    {
        ++start;
    }
    if (*start == 0)
    {
        next = nullptr;
        return nullptr;
    }
    char16_t* end = start;
    while (*end != 0 && !isDelimiter(*end, delimiters))
    {
        ++end;
    }
    // When the token runs to the end of the text, next becomes null and the following call returns
    // null. For example, "a,,b" with "," gives "a", then "b", then null.
    if (*end != 0)
    {
        *end = 0;
        next = end + 1;
    }
    else
    {
        next = nullptr;
    }
    return start;
}

const char16_t* wideFindLast(const char16_t* text, char16_t character)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    const char16_t* found = nullptr;
    // The whole text is scanned and each match replaces the last one kept, so the result is the
    // final occurrence.
    for (const char16_t* c = text; *c != 0; ++c)
    {
        if (*c == character)
        {
            found = c;
        }
    }
    return found;
}
