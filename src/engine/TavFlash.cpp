#include "engine/TavFlash.h"

#include "engine/FlashSEPCtlr.h"

#include "common/Format.h"
#include "common/FunctionTrace.h"
#include "common/Log.h"
#include "common/Logging.h"

#include <cstdarg>

namespace
{

// Each message is formatted into this many bytes, terminator included.
constexpr std::size_t MessageSize = 500;

constexpr const char* EngineVersion = "3.35.14.0()";
constexpr const char* EngineBuild = "14";

// One message line: formatted into the message buffer (a longer text is cut
// to what it holds) and ended with a newline.
__attribute__((format(gnu_printf, 1, 0))) std::string messageLine(const char* format, va_list args)
{
    char buffer[MessageSize];
    const int formatted = std::vsnprintf(buffer, sizeof(buffer), format, args);
    std::string text;
    if (formatted > 0)
    {
        text.assign(buffer, std::min(static_cast<std::size_t>(formatted), MessageSize - 1));
    }
    if (text.empty() || text.back() != '\n')
    {
        if (text.size() == MessageSize - 1)
        {
            text.back() = '\n';
        }
        else
        {
            text += '\n';
        }
    }
    return text;
}

void writeStream(std::FILE* stream, const std::string& text)
{
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

} // namespace

TavFlash::TavFlash()
{
    ocFunctionTrace("Tavero-> TavFlash() \t\t\t *****constructor*****");
    ocFunctionTrace("Singleton-> setInstance() \t\t\t *****object created*****");
    ocFunctionTrace("Singleton-> ~deleteInstance() \t\t *****destructor*****");
    becomeInstance();
}

TavFlash::~TavFlash()
{
    ocFunctionTrace("Tavero-> ~TavFlash() \t\t\t\t *****destructor*****");
    // A run still going uses this engine: it stops after the flash in
    // progress and ends before the engine does.
    m_stopRequested = true;
    m_flashThread.reset();
    // Whatever the session did, the library log it opened is closed with it
    // (the flash run's end removed it already).
    Common::Log::removeStream(m_libraryLog);
    if (m_xmlFile != nullptr)
    {
        std::fclose(m_xmlFile);
        m_xmlFile = nullptr;
    }
}

int TavFlash::init(int argc, const char* const* argv)
{
    ocFunctionTrace("Tavero-> TavFlash::init()");
    m_flash = true;
    m_reflash = false;
    m_rebootRequired = true;
    m_downgrade = false;
    m_componentName = "KTA Firmware Flash Engine";
    m_flashDuration = 900;
    m_deviceType = "SEP";
    m_logName = "VERudere.log";

    if (!parseArgs(argc, argv))
    {
        ocFunctionTraceStartupEnded();
        if (m_status == InitHelpShown)
        {
            m_status = 5;
            return InitHelpShown;
        }
        return m_status;
    }
    const std::string version =
        std::string(EngineVersion) + " - Build " + EngineBuild + " - " + __DATE__ + " " + __TIME__;
    OstrelComponent::init(version, argc, argv);
    ocFunctionTraceStartupEnded();
    return m_status;
}

void TavFlash::printMessage(int type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = messageLine(format, args);
    va_end(args);
    switch (type)
    {
    case 0:
        // Silent means nothing on standard output.
        writeOrHold(stdout, text, nullptr);
        break;
    case 1:
    case 2:
        util::print("%s", text.c_str());
        break;
    case 3:
        printLog("%s", text.c_str());
        break;
    default:
        break;
    }
}

void TavFlash::printUsage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = messageLine(format, args);
    va_end(args);
    writeOrHold(stdout, text, stdout);
}

bool TavFlash::commandLineError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = messageLine(format, args);
    va_end(args);
    // What made the run fail is never silenced.
    writeOrHold(stderr, text, stderr);
    m_status = InitCommandLineError;
    return false;
}

bool TavFlash::endingWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = messageLine(format, args);
    va_end(args);
    // Where the notes go; a silent run, which prints none of them, still
    // says why it ended.
    writeOrHold(stdout, text, stderr);
    m_status = InitCommandLineError;
    return false;
}

void TavFlash::writeOrHold(std::FILE* stream, const std::string& text, std::FILE* silentStream)
{
    if (m_holdOutput)
    {
        m_heldOutput.push_back(HeldLine{stream, text, silentStream});
    }
    else if (!m_silent)
    {
        writeStream(stream, text);
    }
    else if (silentStream != nullptr)
    {
        writeStream(silentStream, text);
    }
}

void TavFlash::releaseHeldOutput()
{
    m_holdOutput = false;
    for (const HeldLine& line : m_heldOutput)
    {
        writeOrHold(line.stream, line.text, line.silentStream);
    }
    m_heldOutput.clear();
}

void TavFlash::printSeparator(int type, char character, int width)
{
    const std::string line(width > 0 ? static_cast<std::size_t>(width) : 0, character);
    printMessage(type, "%s", line.c_str());
}

void TavFlash::copyApplicableList(std::vector<ControllerEntry>& out) const
{
    if (&out != &m_applicable)
    {
        out = m_applicable;
    }
}

std::string TavFlash::attributeText(const Common::shared_ptr<Core::Device>& device, const std::string& name,
                                    const std::string& defaultText)
{
    return device->hasAttribute(name) ? device->getAttributeString(name) : defaultText;
}
