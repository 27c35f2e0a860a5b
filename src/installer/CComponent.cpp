/*
 * Adapts the flash engine (TavFlash) to the installer host's component calls. Initialize runs the
 * base start, finds the engine as the process's OstrelComponent and hands it the process command
 * line as a UTF-8 argv. It records in m_InitState whether that start was ready, showed help or hit
 * a parameter error, and every later call checks that state first. Install, GetCurrentVersion and
 * GetInstallState drive the engine's discover, flash and wrapUp, then turn its status, version
 * verdict and applicable list into the host's return codes and install-state record. wrapUp and
 * endWithProcess are the two ways out: the first wraps up and deletes the engine, the second only
 * writes the end banner and closes logging.
 */
#include "installer/CComponent.h"

#include "engine/TavFlash.h"
#include "installer/InstallerSystem.h"

#include "common/Assertion.h"
#include "common/FunctionTrace.h"
#include "common/HexConversion.h"
#include "common/Logging.h"
#include "common/UtfConversion.h"
#include "platform/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace
{

// Written to the install-state record when Initialize ended with InitParameterError; setText cuts
// it to InstallStateTextUnits - 1 units, so it must fit that to be shown whole.
constexpr const char16_t* ParameterErrorText =
    u"\r\n\r\n\r\nInvalid or missing mandatory parameter: \r\n"
    u"  - Please use /t <productid> /v <version> /i <fw_image>.\r\n"
    u"  - /d <filename> in case of discovery.\r\n"
    u"  - [ /d | /q ] and [ /f | /q  | /g ] are mutually exclusive.";

// Copies the UTF-8 text into the caller's buffer of capacity characters,
// the rest of the buffer zeroed: 1. A text that does not fit with its
// terminator, or no buffer at all, is not copied: 0 (a cut version would
// read as another version).
int copyVersionText(const std::string& text, char16_t* out, std::uint32_t capacity)
{
    // Converted before the buffer check so the length compared is in UTF-16 units, the units the
    // caller's buffer holds; ill-formed UTF-8 becomes U+FFFD instead of failing the call.
    const std::u16string wide = util::u8tou16(text, u'\uFFFD');
    if (out == nullptr || wide.size() >= capacity)
    {
        return 0;
    }
    // Zeroing the whole buffer first both terminates the text and clears anything an earlier,
    // longer value left behind it.
    std::fill(out, out + capacity, u'\0');
    std::copy(wide.begin(), wide.end(), out);
    return 1;
}

// The process's component instance, which must be there.
OstrelComponent& componentInstance()
{
    // Throws instead of returning null, so several callers call this only to check the instance
    // and discard the reference.
    OstrelComponent* instance = OstrelComponent::instance();
    if (instance == nullptr)
    {
        error::throwAssertion("component", __LINE__, "OC_Ptr != 0");
    }
    return *instance;
}

// The install-state record under construction: state code and text.
class InstallStateRecord
{
public:
    // record must hold at least InstallStateRecordSize bytes; GetInstallState checks the size
    // before it builds one of these.
    explicit InstallStateRecord(void* record) : m_bytes(static_cast<unsigned char*>(record)) {}

    void setState(std::int32_t state)
    {
        m_state = state;
        // The first four bytes of the record are the state code, copied raw; m_state keeps a copy
        // so state() reads it back without decoding the bytes.
        std::memcpy(m_bytes, &state, sizeof(state));
    }
    std::int32_t state() const { return m_state; }
    void setText(const std::u16string& text)
    {
        m_text = text;
        // Cut to one unit below InstallStateTextUnits so the array written to the record always
        // keeps a zero terminator.
        m_text.resize(std::min(m_text.size(), CBaseComponent::InstallStateTextUnits - 1));
        write();
    }
    // Goes through setText so the joined text is cut and rewritten as a whole, not just its new
    // tail.
    void appendText(const std::u16string& text) { setText(m_text + text); }

private:
    void write()
    {
        // A zeroed full-size array is copied on every write, so a shorter text also clears the
        // units a longer one left in the record.
        char16_t units[CBaseComponent::InstallStateTextUnits] = {};
        std::copy(m_text.begin(), m_text.end(), units);
        std::memcpy(m_bytes + sizeof(std::int32_t), units, sizeof(units));
    }

    unsigned char* m_bytes;
    // Until setState is first called, state() reports 8 while the record's state bytes have not
    // been written.
    std::int32_t m_state = 8;
    std::u16string m_text;
};

} // namespace

// Each argument goes to UTF-16 and back to UTF-8, and one entry is produced per command-line
// argument so indices keep matching the command line.
std::vector<std::string> buildUtf8Argv()
{
    std::vector<std::string> arguments;
    const std::vector<std::string> commandLine = Platform::Process::commandLine();
    for (std::size_t index = 0; index < commandLine.size(); ++index)
    {
        const std::string& argument = commandLine[index];
        // An empty optional marks an argument that could not be converted; the fallback below
        // still produces an entry for it.
        const std::optional<CStr> wide = wideText(argument);
        if (!wide)
        {
            // An argument that ends inside its first UTF-8 sequence leaves
            // nothing to convert: it is named here, and its conversion below
            // raises the error that ends the start.
            std::string shown;
            for (const char c : argument)
            {
                // Every byte is printed as \xNN, so the message never writes the unreadable bytes
                // themselves to the console.
                shown += "\\x" + byteToHexString(static_cast<std::uint8_t>(c));
            }
            std::fprintf(
                stderr,
                "Command-line argument %zu (\"%s\") cannot be read: it ends inside a UTF-8 sequence\n", index,
                shown.c_str());
            // Flushed before the conversion below, so this line reaches stderr even though the
            // start then ends.
            std::fflush(stderr);
        }
        // Through UTF-16, as the host system hands the command line over.
        arguments.push_back(util::u16tou8(
            wide ? static_cast<const std::u16string&>(*wide) : util::u8tou16(argument, u'\uFFFD'), '\x1A'));
    }
    return arguments;
}

CComponent::CComponent()
{
    ocFunctionTrace("component-> CComponent() \t\t\t *****constructor*****");
}

CComponent::~CComponent()
{
    ocFunctionTrace("CComponent-> ~CComponent() \t\t\t *****destructor*****");
}

int CComponent::Initialize()
{
    ocFunctionTrace("component-> CComponent::Initialize()");
    try
    {
        if (CBaseComponent::Initialize() == 0)
        {
            return 0;
        }
        // The engine is the same singleton OstrelComponent::instance() returns and must be a
        // TavFlash; otherwise the assertion throws and the catch below turns it into 0.
        m_Flasher = dynamic_cast<TavFlash*>(OstrelComponent::instance());
        if (m_Flasher == nullptr)
        {
            error::throwAssertion("component", __LINE__, "m_Flasher != 0");
        }
        // The vector and its texts stay for the rest of the process, as the
        // engine may keep pointers into them.
        static std::vector<std::string> arguments;
        static std::vector<const char*> argv;
        // Refilled on each Initialize, and argv is rebuilt after it because its old pointers refer
        // to strings the assignment replaced.
        arguments = buildUtf8Argv();
        argv.clear();
        for (const std::string& argument : arguments)
        {
            argv.push_back(argument.c_str());
        }
        // A null entry follows the argc pointers, as in a C argv; the count passed to init leaves
        // it out.
        argv.push_back(nullptr);
        const int result = m_Flasher->init(static_cast<int>(arguments.size()), argv.data());
        // Only InitReady returns 1. A result not listed returns 0 without setting m_InitState,
        // which then keeps its earlier value.
        switch (result)
        {
        case TavFlash::InitReady:
            m_InitState = InitReady;
            return 1;
        case TavFlash::InitHelpShown:
            m_InitState = InitHelpOrCancelled;
            return 0;
        // A result of 8 is handled exactly like InitCommandLineError.
        case 8:
        case TavFlash::InitCommandLineError:
            m_InitState = InitParameterError;
            return 0;
        default:
            return 0;
        }
    }
    catch (const std::exception&)
    {
        // Any std::exception, whether from the base start, the assertion or the engine's init,
        // becomes 0; other exception types pass through.
        return 0;
    }
}

// The host's message callback, text buffer and language are not used here.
int CComponent::Install(std::uint32_t, ZyrMessageCallback, char16_t*, std::uint32_t, const char16_t*)
{
    ocFunctionTrace("component-> CComponent::Install()");
    if (m_Flasher == nullptr)
    {
        return 0;
    }
    // After help or a command-line error the engine neither discovers nor
    // flashes: there is nothing to install, and a parameter error is a
    // failure.
    if (m_InitState == InitHelpOrCancelled)
    {
        return 3;
    }
    if (m_InitState == InitParameterError)
    {
        return 0;
    }
    // Checks that the process component still exists before the engine runs.
    componentInstance();
    // Flash, then wrapUp; the applicable list and status are read after both, so they describe the
    // finished run.
    m_Flasher->flash();
    m_Flasher->wrapUp();
    std::vector<ControllerEntry> applicable;
    m_Flasher->copyApplicableList(applicable);
    const bool report = m_Flasher->m_discovery || m_Flasher->m_query;
    const std::int32_t status = m_Flasher->m_status;
    // A flash run whose discovery failed (devices unreachable, image
    // unreadable, critical controller firmware) installed nothing because it
    // could not: a failure, not "nothing to install". A report installs
    // nothing in any case; its failure is the run's code.
    if (!report && applicable.empty() && status != 0 && status != 2 && status != 4 && status != 5)
    {
        return 0;
    }
    // Traces: applicable entries with status 0 give 1, then stay 1; applicable entries with status
    // 3 give 1, then 0; a report with status 3 gives 3, which the next test never changes.
    int result = report || applicable.empty() ? 3 : 1;
    if (status != 0 && status != 1 && status != 4 && status != 5 && result != 3)
    {
        result = 0;
    }
    return result;
}

int CComponent::GetCurrentVersion(char16_t* out, std::uint32_t capacity)
{
    ocFunctionTrace("component-> CComponent::GetCurrentVersion()");
    // Without a ready start, no version is read and 0 tells the host that nothing was written.
    if (m_Flasher == nullptr || m_InitState == InitHelpOrCancelled || m_InitState == InitParameterError)
    {
        return 0;
    }
    // Discovery runs again on each call; a status of 8 after it returns 0 before the output buffer
    // is touched.
    m_Flasher->discover();
    if (m_Flasher->m_status == 8)
    {
        return 0;
    }
    componentInstance();
    // Verdict 5, which GetInstallState maps to state 6, also gives 0 here.
    if (m_Flasher->m_versionVerdict == 5)
    {
        return 0;
    }
    return copyVersionText(m_Flasher->m_currentVersionText, out, capacity);
}

int CComponent::GetNewVersion(char16_t* out, std::uint32_t capacity)
{
    ocFunctionTrace("component-> CComponent::GetNewVersion()");
    // Read from the component instance rather than m_Flasher, so it does not depend on
    // m_InitState; without an instance componentInstance throws, and nothing here catches it.
    return copyVersionText(componentInstance().getVersion(), out, capacity);
}

int CComponent::GetInstallState(void* record, std::uint32_t size, const char16_t* language)
{
    ocFunctionTrace("component-> CComponent::GetInstallState()");
    // The record is usable only when it is at least InstallStateRecordSize bytes; package info is
    // still loaded when it is not.
    const bool holdsRecord = record != nullptr && size >= InstallStateRecordSize;
    std::optional<InstallStateRecord> state;
    try
    {
        // Loaded before the record check, so even a call without a usable record refreshes the
        // engine's name, reboot flag and keys.
        loadComponentXmlInfo(language != nullptr ? language : u"");
        if (!holdsRecord)
        {
            return 0;
        }
        state.emplace(record);
        // The text is cleared and state 8 is written first, so every early return below leaves a
        // fully written record.
        state->setText(u"");
        state->setState(8);
        if (m_Flasher == nullptr)
        {
            return 0;
        }
        if (m_InitState == InitHelpOrCancelled)
        {
            // Help shown gives state 7 with empty text; a parameter error gives the same state
            // with ParameterErrorText.
            state->setState(7);
            return 1;
        }
        if (m_InitState == InitParameterError)
        {
            state->setText(ParameterErrorText);
            state->setState(7);
            return 1;
        }
        componentInstance();
        m_Flasher->discover();
        if (m_Flasher->m_criticalUpdate)
        {
            // The library carries no string resources: the list alone.
            std::u16string text;
            // Each byte is widened to one UTF-16 unit, so only single-byte characters come through
            // unchanged.
            for (unsigned char c : m_Flasher->m_criticalControllers)
            {
                text += static_cast<char16_t>(c);
            }
            state->setText(text);
            state->setState(7);
        }
        // Applied after the critical-update step and can replace its 7: verdict 5 gives 6, 0 gives
        // 2, 2 gives 1, 4 gives 3, and any other verdict leaves the state as it is.
        switch (m_Flasher->m_versionVerdict)
        {
        case 5:
            state->setState(6);
            break;
        case 0:
            state->setState(2);
            break;
        case 2:
            state->setState(1);
            break;
        case 4:
            state->setState(3);
            break;
        default:
            break;
        }
        std::vector<ControllerEntry> applicable;
        m_Flasher->copyApplicableList(applicable);
        const bool report = m_Flasher->m_discovery || m_Flasher->m_query;
        // With nothing applicable, the engine is wrapped up here during the state request, and its
        // code picks the text to add.
        if (applicable.empty())
        {
            if (report)
            {
                state->setText(u"\r\n\r\n\r\nDevice discovery completed.\r\n");
            }
            // Trace: a discovery report with code 2 gets "Device discovery completed." and then
            // the same-version hint; a flash run with code 5 gets only the no-device line; a flash
            // run with code 0 gets no text.
            const int code = m_Flasher->wrapUp();
            if (code == 0 && report)
            {
                state->appendText(u"\r\nDevice has lower firmware version.\r\n - Needs upgrade.\r\n");
            }
            else if (code == 2 && report)
            {
                state->appendText(u"\r\nDevice has same firmware version.\r\n"
                                  u" - If you want to reflash, please re-run OC with -f option.\r\n");
            }
            else if (code == 4 && report)
            {
                state->appendText(u"\r\nDevice has higher firmware version.\r\n"
                                  u" - If you want to downgrade, please re-run OC with -f/-g option.\r\n");
            }
            else if (code == 5)
            {
                state->appendText(u"   - No applicable device found.");
            }
            else if (code != 0 && code != 2 && code != 4)
            {
                state->appendText(u"   - Discovery error.");
            }
            return 1;
        }
        // With controllers applicable and the engine not silent, state 1 (verdict 2) turns on
        // flashing and reflashing, and state 3 (verdict 4) turns on downgrading with flashing off;
        // the later Install runs with these flags.
        if (state->state() == 1 && !m_Flasher->m_silent)
        {
            m_Flasher->m_flash = true;
            m_Flasher->m_reflash = true;
        }
        else if (state->state() == 3 && !m_Flasher->m_silent)
        {
            m_Flasher->m_flash = false;
            m_Flasher->m_downgrade = true;
        }
        return 1;
    }
    catch (const std::exception& error)
    {
        // Text is written only into a usable record; the record object is built here when the
        // failure came before it was set up.
        if (holdsRecord)
        {
            if (!state)
            {
                state.emplace(record);
            }
            // The exception's message becomes the record's text, converted from UTF-8 and cut to
            // fit.
            state->setText(util::u8tou16(error.what(), u'\uFFFD'));
        }
        return 0;
    }
}

void CComponent::wrapUp()
{
    ocFunctionTrace("component-> CComponent::wrapUp()");
    if (m_Flasher == nullptr)
    {
        return;
    }
    // Only a ready engine is wrapped up; after help or a parameter error it is deleted without
    // that step.
    if (m_InitState == InitReady)
    {
        m_Flasher->wrapUp();
    }
    // Deleting the engine also ends it as the process's component.
    TavFlash* engine = m_Flasher;
    // Cleared before the deletion, so a second call, or any other method, finds no engine.
    m_Flasher = nullptr;
    delete engine;
}

void CComponent::endWithProcess()
{
    // Unlike wrapUp, this keeps m_Flasher and deletes nothing.
    if (m_Flasher == nullptr)
    {
        return;
    }
    // As the engine's deletion does: no banner after a command-line error.
    if (m_InitState != InitParameterError)
    {
        m_Flasher->printEndBanner();
    }
    // Closed after the banner so the banner still reaches the log.
    util::Logging::instance().closeOutput();
}

std::string CComponent::loadXlateText(const CZyrXMLNode& element, std::u16string_view translationName,
                                      const char16_t* language) const
{
    const CZyrXMLNode* found = nullptr;
    const std::u16string wanted = language != nullptr ? language : u"";
    // Two passes: the requested language first, then "en"; lang attributes are compared
    // case-insensitively and the first matching sibling wins.
    for (const std::u16string& code : {wanted, std::u16string(u"en")})
    {
        for (const CZyrXMLNode* node = element.findChild(translationName);
             node != nullptr && found == nullptr; node = node->findNextSibling(translationName))
        {
            const char16_t* lang = node->getAttribute(u"lang");
            if (lang != nullptr && CStr(lang).compareNoCase(code.c_str()) == 0)
            {
                found = node;
            }
        }
        // Example: with language "de" and only an "en" translation, the first pass finds nothing
        // and the second takes the "en" node; with neither, the result is an empty string. When
        // "en" itself was asked for, a second pass would repeat the first, so it is skipped.
        if (found != nullptr || wanted == u"en")
        {
            break;
        }
    }
    return found != nullptr ? util::u16tou8(joinedText(*found), '\x1A') : std::string();
}

void CComponent::loadComponentXmlInfo(const char16_t* language)
{
    // Each missing level prints a line and returns, leaving the engine's name, flag and keys as
    // they were.
    if (!m_packageReader)
    {
        util::print("loadComponentXmlInfo: No XML reader");
        return;
    }
    if (m_packageReader->getRoot() == nullptr)
    {
        util::print("loadComponentXmlInfo: No XML root node");
        return;
    }
    const CZyrXMLNode* package = packageNode();
    if (package == nullptr)
    {
        util::print("loadComponentXmlInfo: No XML package node");
        return;
    }
    OstrelComponent& engine = componentInstance();
    if (const CZyrXMLNode* altName = package->findChild(u"alt_name"))
    {
        // Replaced only when the package has an alt_name element; if none of its translations
        // match, the name becomes empty.
        engine.m_altName = loadXlateText(*altName, u"alt_name_xlate", language);
    }
    const CZyrXMLNode* installation = package->findChild(u"installation");
    const CZyrXMLNode* install = installation ? installation->findChild(u"install") : nullptr;
    const CZyrXMLNode* reboot = install ? install->findChild(u"reboot_required") : nullptr;
    // Set only when the attribute exists: exactly "yes", case included, gives true, and any other
    // value gives false.
    if (const char16_t* value = reboot ? reboot->getAttribute(u"value") : nullptr)
    {
        engine.m_rebootRequired = std::u16string_view(value) == u"yes";
    }
    const CZyrXMLNode* keys = package->findChild(u"sw_keys");
    if (keys == nullptr)
    {
        util::print("loadComponentXmlInfo: No XML SW Keys node");
        return;
    }
    // Only the first sw_key of each sw_keys_and group is read; a group whose key lacks a name or
    // an expected path is passed over.
    for (const CZyrXMLNode* group = keys->findChild(u"sw_keys_and"); group != nullptr;
         group = group->findNextSibling(u"sw_keys_and"))
    {
        const CZyrXMLNode* key = group->findChild(u"sw_key");
        const char16_t* name = key ? key->getAttribute(u"name") : nullptr;
        const CZyrXMLNode* path = key ? key->findChild(u"sw_key_expectedpath") : nullptr;
        if (name == nullptr || path == nullptr)
        {
            continue;
        }
        const std::pair<std::string, std::string> entry(util::u16tou8(name, '\x1A'),
                                                        util::u16tou8(joinedText(*path), '\x1A'));
        // Each install-state request reads the keys again: a key is listed
        // once.
        if (std::find(engine.m_swKeys.begin(), engine.m_swKeys.end(), entry) == engine.m_swKeys.end())
        {
            engine.addSwKey(entry.first, entry.second);
        }
    }
}
