/*
 * Implements a component's installer entry points on top of the installer library: reporting
 * properties, judging the install state and installing an INF or Plug and Play driver. Initialize
 * loads the package and install.xml descriptions and, when supported hardware ids are given,
 * collects the ids of present devices into m_presentIds for the hardware checks to reuse.
 * GetInstallState combines the platform, disk, hardware, driver, version and dependency checks
 * into one state code and text record. Install picks its path from m_installType and reports
 * failures both into the caller's buffer and through the message function.
 */
#include "installer/CBaseComponent.h"

#include "installer/InstallerLibrary.h"
#include "installer/InstallerSystem.h"
#include "installer/RegistryKey.h"
#include "installer/WmiQuery.h"

#include "common/FunctionTrace.h"
#include "common/UtfConversion.h"
#include "platform/HostSystem.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

// Indexed by InstallMessage; messageText returns these English texts whatever language index it is
// given.
constexpr const char16_t* EnglishMessages[] = {
    u"Unknown INF file type -- installation will not continue.",
    u"The OS is not supported.\r\n",
    u"There is not enough disk space to install this component.\r\n",
    u"The component is marked for removal upon the next reboot.  Install can not continue.\r\n",
    u"No supported devices were specified.",
    u"An error occurred during installation.",
    u"No devices were found to install.",
    u"Installation failed on at least one device.  One of the devices may have been deleted through Device "
    u"Manager and a reboot may be necessary to complete the driver installation for this device.",
    u"An error occurred during the ShellExecute command.",
};

// Writes the message into the caller's buffer (length characters) and the
// English text to the host's message function.
void reportInstallMessage(InstallMessage message, ZyrMessageCallback callback, char16_t* text,
                          std::uint32_t length, const char16_t* language)
{
    // The copy is cut to length - 1 characters so the terminator fits: a 60-character message in a
    // 50-unit buffer keeps 49.
    if (text != nullptr && length > 0)
    {
        std::u16string chosen = selectMessage(message, language);
        if (chosen.size() >= length)
        {
            chosen.resize(length - 1);
        }
        std::memcpy(text, chosen.c_str(), (chosen.size() + 1) * sizeof(char16_t));
    }
    if (callback != nullptr)
    {
        // The message function always receives the English text (language index 0).
        callback(messageText(message, 0));
    }
}

// A null out leaves only the return value to carry the flag.
void writeFlag(void* out, std::int32_t value)
{
    if (out != nullptr)
    {
        std::memcpy(out, &value, sizeof(value));
    }
}

// Splits a version text at "." into at most four numbers of 16 bits.
std::uint64_t versionNumber(const std::u16string& text)
{
    std::uint64_t parts[4] = {0, 0, 0, 0};
    std::size_t part = 0;
    for (char16_t c : text)
    {
        if (c == u'.')
        {
            if (++part == 4)
            {
                break;
            }
        }
        else if (c >= u'0' && c <= u'9')
        {
            // Each part keeps only its low 16 bits as digits accumulate, and characters other than
            // digits and dots are skipped: "1.2.3" becomes parts 1, 2, 3, 0.
            parts[part] = (parts[part] * 10 + static_cast<std::uint64_t>(c - u'0')) & 0xFFFF;
        }
    }
    // Packing with the first part highest makes numeric order follow the parts in turn: 1.10 is
    // larger than 1.9 because 10 > 9 in the second field.
    return parts[0] << 48 | parts[1] << 32 | parts[2] << 16 | parts[3];
}

} // namespace

const char16_t* messageText(InstallMessage message, int)
{
    return EnglishMessages[static_cast<std::size_t>(message)];
}

const char16_t* selectMessage(InstallMessage message, const char16_t* language)
{
    // Only Japanese (index 5) is passed on; every other language asks for index 0.
    return messageText(message, languageIndex(language) == 5 ? 5 : 0);
}

int languageIndex(const char16_t* code)
{
    if (code == nullptr)
    {
        return 0;
    }
    const CStr text(code);
    // Case-insensitive: "DE" gives 3, and an unknown code gives 0.
    static constexpr const char16_t* Codes[] = {u"fr", u"it", u"de", u"es", u"ja"};
    for (int i = 0; i < 5; ++i)
    {
        if (text.compareNoCase(Codes[i]) == 0)
        {
            return i + 1;
        }
    }
    return 0;
}

int copyTextIfFits(const std::u16string& text, char16_t* out, std::size_t capacity)
{
    // The text fits only with room for its terminator: a 5-unit version needs capacity 6. A null
    // out or a too small buffer writes nothing and returns 0.
    if (out == nullptr || text.size() >= capacity)
    {
        return 0;
    }
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return 1;
}

CBaseComponent::CBaseComponent() = default;

CBaseComponent::~CBaseComponent()
{
    releasePackageXml();
}

void CBaseComponent::releasePackageXml()
{
    m_packageReader.reset();
}

void CBaseComponent::setInfFile(const CStr& name, std::int32_t type)
{
    m_infFile = name;
    m_installType = type;
}

int CBaseComponent::getOsKind()
{
    const std::optional<InstallerLibrary::OperatingSystem> os = installerLibrary().operatingSystem();
    // Returns 1 only for NT systems on a 64-bit architecture, including a 32-bit process on 64-bit
    // Windows; it also returns 0 when the system cannot be read.
    if (!os || !os->nt)
    {
        return 0;
    }
    switch (os->architecture)
    {
    case Platform::ProcessorArchitecture::Ia64:
    case Platform::ProcessorArchitecture::X64:
    case Platform::ProcessorArchitecture::X86OnWin64:
        return 1;
    default:
        return 0;
    }
}

int CBaseComponent::Initialize()
{
    ocFunctionTrace("Basecomp-> CBaseComponent::Initialize()");
    m_is64Bit = getOsKind();
    int result = 1;
    CStr packageFile;
    // The result turns 0 when findPackageFile returns nonzero and loadPackageXml then returns
    // nonzero, or when install.xml exists and loading it returns nonzero; the later steps still
    // run either way.
    if (findPackageFile(packageFile, MaxPathLength) != 0 && loadPackageXml(packageFile) != 0)
    {
        result = 0;
    }
    std::error_code error;
    if (std::filesystem::is_regular_file("install.xml", error) && loadInstallXml(CStr(u"install.xml")) != 0)
    {
        result = 0;
    }
    // Present ids are gathered only when the package lists supported ids.
    if (!m_supportedIds.empty())
    {
        collectPresentHardwareIds(false);
    }
    return result;
}

int CBaseComponent::collectPresentHardwareIds(bool firstOnly)
{
    // The list is rebuilt on every call; a failed device query leaves it empty and still returns
    // 1.
    m_presentIds.clear();
    const auto devices = installerLibrary().presentDeviceHardwareIds();
    if (!devices)
    {
        return 1;
    }
    for (const std::vector<CStr>& ids : *devices)
    {
        // A device whose list does not fit the system's 2048-byte buffer is
        // passed over.
        std::size_t bytes = sizeof(char16_t);
        for (const CStr& id : ids)
        {
            // The count mirrors a double-null multi-string: two ids of 20 characters take 2 + 2*42
            // = 86 bytes.
            bytes += (id.size() + 1) * sizeof(char16_t);
        }
        if (bytes > 2048 || ids.empty())
        {
            continue;
        }
        // firstOnly keeps one id per device, which is how countPresentDevicesWithId counts
        // devices.
        if (firstOnly)
        {
            m_presentIds.push_back(ids.front());
            continue;
        }
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            CStr id = ids[i];
            // Every id after the first is upper-cased, and ids containing &REV or &CC are dropped.
            if (i > 0)
            {
                id.makeUpper();
            }
            if (id.find(u"&REV") == std::u16string::npos && id.find(u"&CC") == std::u16string::npos)
            {
                m_presentIds.push_back(id);
            }
        }
    }
    return 1;
}

int CBaseComponent::isHardwareIdPresent(const CStr& id)
{
    // The list is collected on demand only when empty; after countPresentDevicesWithId it holds
    // first ids alone until a full collection runs again.
    if (m_presentIds.empty())
    {
        collectPresentHardwareIds(false);
    }
    for (const CStr& present : m_presentIds)
    {
        // findNoCase matches substrings, so a shorter supported id matches any present id that
        // contains it.
        if (present.findNoCase(id.c_str()) >= 0)
        {
            return 1;
        }
    }
    return 0;
}

int CBaseComponent::countPresentDevicesWithId(const CStr& id)
{
    collectPresentHardwareIds(true);
    int count = 0;
    for (const CStr& present : m_presentIds)
    {
        count += present.findNoCase(id.c_str()) >= 0 ? 1 : 0;
    }
    return count;
}

int CBaseComponent::Install(std::uint32_t, ZyrMessageCallback callback, char16_t* text, std::uint32_t length,
                            const char16_t* language)
{
    ocFunctionTrace("Basecomp-> CBaseComponent::Install()");
    int result = 0;
    // Install type 1 installs the INF section and 2 updates Plug and Play drivers; any other type
    // reports UnknownInfType and returns 0.
    if (m_installType == 1)
    {
        result = installInf(callback);
    }
    else if (m_installType == 2)
    {
        result = installPnpDriver(callback, text, length, language);
    }
    else
    {
        reportInstallMessage(InstallMessage::UnknownInfType, callback, text, length, language);
    }
    // A post-install program is never started by this build: the package's
    // request is refused as a failed start.
    if (!m_postInstallProgram.empty())
    {
        reportInstallMessage(InstallMessage::PostInstallProgram, callback, text, length, language);
        result = 0;
    }
    return result;
}

int CBaseComponent::installInf(ZyrMessageCallback callback)
{
    std::vector<CStr> errors;
    const int result = installerLibrary().installInf(m_infFile, m_infSection, errors);
    if (result == 0)
    {
        for (const CStr& error : errors)
        {
            if (callback != nullptr)
            {
                callback(error.c_str());
            }
        }
        return 0;
    }
    // A library result of 2, or a package that requires a reboot, gives 2 (restart needed); any
    // other success gives 1.
    return result == 2 || m_rebootRequired != 0 ? 2 : 1;
}

int CBaseComponent::installPnpDriver(ZyrMessageCallback callback, char16_t* text, std::uint32_t length,
                                     const char16_t* language)
{
    if (m_supportedIds.empty())
    {
        reportInstallMessage(InstallMessage::NoSupportedDevices, callback, text, length, language);
        return 0;
    }
    std::vector<CStr> present;
    // Only supported ids found among the present devices are passed to the driver update.
    for (const CStr& id : m_supportedIds)
    {
        if (isHardwareIdPresent(id) != 0)
        {
            present.push_back(id);
        }
    }
    bool reboot = false;
    // The update's codes map to messages: 1 means no devices; 2, 3 and 5 mean an installation
    // error; 4 means a failure on a device. Unknown codes fail without a message.
    switch (installerLibrary().updatePnpDrivers(m_infFile, present, reboot))
    {
    case 0:
        return reboot || m_rebootRequired != 0 ? 2 : 1;
    case 1:
        reportInstallMessage(InstallMessage::NoDevices, callback, text, length, language);
        return 0;
    case 2:
    case 3:
    case 5:
        reportInstallMessage(InstallMessage::InstallError, callback, text, length, language);
        return 0;
    case 4:
        reportInstallMessage(InstallMessage::FailedOnDevice, callback, text, length, language);
        return 0;
    default:
        return 0;
    }
}

int CBaseComponent::GetProperty(std::uint32_t id, void* out, std::uint32_t size, const char16_t* language)
{
    ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: %lu", static_cast<unsigned long>(id));
    // The flags of 6 to 8 are 32-bit: a smaller buffer holds none.
    if (id >= 6 && id <= 8 && (out == nullptr || size < sizeof(std::int32_t)))
    {
        return 0;
    }
    switch (id)
    {
    case 1:
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: ZYRPROP_NAME");
        return GetName(static_cast<char16_t*>(out), size, language);
    case 2:
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: ZYRPROP_DESCRIPTION");
        return GetDescription(static_cast<char16_t*>(out), size, language);
    case 3:
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: ZYRPROP_VERSIONCURRENT");
        return GetCurrentVersion(static_cast<char16_t*>(out), size);
    case 4:
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: ZYRPROP_VERSIONNEW");
        return GetNewVersion(static_cast<char16_t*>(out), size);
    case 5:
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: ZYRPROP_INSTALLSTATE");
        return GetInstallState(out, size, language);
    case 6:
    {
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: ZYRPROP_SUPPORTSILENTINSTALL");
        // Properties 6 to 8 write the flag and also return it, so a flag of 0 reads the same as a
        // failed query.
        const std::int32_t value = SupportsSilentInstall();
        writeFlag(out, value);
        return value;
    }
    case 7:
    {
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: ZYRPROP_SUPPORTSILENTUPDATE");
        const std::int32_t value = SupportsSilentUpdate();
        writeFlag(out, value);
        return value;
    }
    case 8:
    {
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: ZYRPROP_SUPPORTDOWNGRADE");
        const std::int32_t value = SupportsDowngrade();
        writeFlag(out, value);
        return value;
    }
    default:
        ocFunctionTrace("Basecomp-> CBaseComponent::GetProperty: default");
        return 0;
    }
}

int CBaseComponent::SupportsSilentInstall()
{
    ocFunctionTrace("Basecomp-> CBaseComponent::SupportsSilentInstall: TRUE");
    return m_silentCapable;
}

int CBaseComponent::SupportsSilentUpdate()
{
    ocFunctionTrace("Basecomp-> CBaseComponent::SupportsSilentUpdate: TRUE");
    return m_silentCapable;
}

int CBaseComponent::SupportsDowngrade()
{
    ocFunctionTrace("Basecomp-> CBaseComponent::SupportsDowngrade: TRUE");
    // Downgrade is always reported as supported.
    return 1;
}

int CBaseComponent::GetCurrentVersion(char16_t* out, std::uint32_t capacity)
{
    // When the driver is installed and a component file path is set, m_expectedFilePath is
    // switched to it for good, so compareInstalledVersion reads that file too.
    if (isDriverInstalled() != 0 && !m_componentFilePath.empty())
    {
        m_expectedFilePath = m_componentFilePath;
    }
    const std::optional<CStr> version = installerLibrary().fileVersion(m_expectedFilePath);
    if (!version || version->empty())
    {
        return 0;
    }
    return copyTextIfFits(*version, out, capacity);
}

int CBaseComponent::GetInstallState(void* record, std::uint32_t size, const char16_t* language)
{
    // The record is a 32-bit state followed by InstallStateTextUnits UTF-16 units of text; a
    // smaller buffer gets 0 and is left untouched.
    if (record == nullptr || size < InstallStateRecordSize)
    {
        return 0;
    }
    auto* bytes = static_cast<unsigned char*>(record);
    char16_t text[InstallStateTextUnits] = {};
    std::int32_t state = 8;
    // finish writes the state and the text into the caller's record and returns 1 on every path
    // past the size check.
    const auto finish = [&]()
    {
        std::memcpy(bytes, &state, sizeof(state));
        std::memcpy(bytes + sizeof(state), text, sizeof(text));
        return 1;
    };
    const auto setText = [&](const char16_t* message)
    {
        std::u16string value(message);
        // The text is cut to leave one unit for the terminator, and the rest of the buffer is
        // zeroed.
        value.resize(std::min(value.size(), InstallStateTextUnits - 1));
        std::memset(text, 0, sizeof(text));
        std::memcpy(text, value.data(), value.size() * sizeof(char16_t));
    };
    const int language_ = languageIndex(language);
    // Platform and disk space are checked first; either failure ends with state 7 and its message
    // before any hardware or version work.
    if (checkPlatform() == 0)
    {
        state = 7;
        setText(messageText(InstallMessage::OsNotSupported, language_));
        return finish();
    }
    if (hasRequiredDiskSpace(nullptr) == 0)
    {
        state = 7;
        setText(messageText(InstallMessage::DiskSpace, language_));
        return finish();
    }
    // All checks run before any is judged, so checkDependencies records its result even when no
    // hardware is present.
    const int hardware = isSupportedHardwarePresent();
    const int driver = isDriverInstalled();
    const int stale = isLegacyServiceStale();
    const int compared = compareInstalledVersion();
    char16_t dependencyText[4096] = {};
    const int dependencies = checkDependencies(dependencyText, 4096, language);
    if (hardware == 0)
    {
        // Without supported hardware the state is 4 when the driver is installed and 6 otherwise,
        // with no text.
        state = driver != 0 ? 4 : 6;
        return finish();
    }
    if (dependencies == 0 && dependencyText[0] != 0)
    {
        setText(dependencyText);
    }
    // Example: dependencies met, no pending removal, driver installed and compareInstalledVersion
    // 0 (package newer or installed version unread) give state 2. A compared value outside 0 to 2
    // leaves state 8.
    if (dependencies != 0 && stale == 0)
    {
        if (driver == 0)
        {
            state = 5;
        }
        else if (compared == 0)
        {
            state = 2;
        }
        else if (compared == 1)
        {
            state = 1;
        }
        else if (compared == 2)
        {
            state = 3;
        }
        return finish();
    }
    // Unmet dependencies or a pending service removal give state 7; only the removal sets its own
    // text, otherwise any dependency text from above is kept.
    state = 7;
    if (stale != 0)
    {
        setText(messageText(InstallMessage::RemovalPending, language_));
    }
    return finish();
}

int CBaseComponent::checkPlatform()
{
    // No platform list means every system passes; an unreadable system fails.
    if (m_supportedOs.empty())
    {
        return 1;
    }
    const std::optional<InstallerLibrary::OperatingSystem> os = installerLibrary().operatingSystem();
    if (!os)
    {
        return 0;
    }
    for (const SupportedOs& entry : m_supportedOs)
    {
        // An entry matches on the platform name ignoring case, on exact major and minor unless -1,
        // on at least its service pack unless -1, and on an edition mask holding every bit of the
        // system's mask.
        if (entry.platform.compareNoCase(os->platform.c_str()) == 0 &&
            (entry.major == -1 || entry.major == os->major) &&
            (entry.minor == -1 || entry.minor == os->minor) &&
            (entry.servicePack == -1 || entry.servicePack <= os->servicePack) &&
            (entry.editionMask & os->editionMask) == os->editionMask)
        {
            return 1;
        }
    }
    return 0;
}

int CBaseComponent::hasRequiredDiskSpace(const CStr* folder)
{
    if (m_requiredDiskSpaceKiB == 0)
    {
        return 1;
    }
    // getFreeDiskSpace's value divided by 1024 must reach m_requiredDiskSpaceKiB: 10485760 gives
    // 10240, which meets a requirement of 10240.
    return getFreeDiskSpace(folder) / 1024 >= m_requiredDiskSpaceKiB ? 1 : 0;
}

int CBaseComponent::isSupportedHardwarePresent()
{
    // An empty supported list counts as hardware present.
    if (m_supportedIds.empty())
    {
        return 1;
    }
    for (const CStr& id : m_supportedIds)
    {
        if (isHardwareIdPresent(id) != 0)
        {
            return 1;
        }
    }
    return 0;
}

int CBaseComponent::isDriverInstalled()
{
    const std::optional<CStr> infService = installerLibrary().infServiceName(m_infFile);
    if (infService)
    {
        // A service name from the package overrides the INF's; an inactive service means not
        // installed.
        const CStr service = m_serviceName.empty() ? *infService : m_serviceName;
        if (!service.empty())
        {
            if (!installerLibrary().isServiceActive(service))
            {
                return 0;
            }
            // A Plug and Play driver counts as installed only when its service
            // drives the supported devices.
            const std::optional<InstallerLibrary::OperatingSystem> os = installerLibrary().operatingSystem();
            if (os && os->major >= 5 && m_installType == 2 && installerLibrary().infHasDeviceClass(m_infFile))
            {
                return isServiceForHardware(service);
            }
            return 1;
        }
    }
    // Without a service name, installation is judged by whether the expected file exists.
    return fileExists(m_expectedFilePath);
}

int CBaseComponent::isServiceForHardware(const CStr& serviceName)
{
    if (m_supportedIds.empty())
    {
        return 1;
    }
    RegistryKey key(CStr(u"SYSTEM\\CurrentControlSet\\Services\\" + serviceName + u"\\Enum"));
    key.setAccess(Platform::RegistryAccess::Read);
    std::uint32_t count = 0;
    if (key.readDword(CStr(u"Count"), count) == 0)
    {
        return 0;
    }
    CStr first;
    // A single enumerated entry whose name contains LEGACY_ gives 0.
    if (count == 1 && key.readString(CStr(u"0"), first) != 0 &&
        first.find(u"LEGACY_") != std::u16string::npos)
    {
        return 0;
    }
    std::uint32_t present = 0;
    for (const CStr& id : m_supportedIds)
    {
        present += isHardwareIdPresent(id) != 0 ? 1 : 0;
    }
    // Installed when the enumerated count reaches the number of supported ids found present: 2
    // entries against 3 present ids give 0.
    return count >= present ? 1 : 0;
}

int CBaseComponent::isLegacyServiceStale()
{
    const std::optional<CStr> service = installerLibrary().infServiceName(m_infFile);
    if (!service || service->empty())
    {
        return 0;
    }
    // 1 when the INF's service is pending deletion; no service name gives 0.
    return installerLibrary().isServicePendingDeletion(*service) ? 1 : 0;
}

int CBaseComponent::compareInstalledVersion()
{
    const std::optional<CStr> installed = installerLibrary().fileVersion(m_expectedFilePath);
    if (!installed)
    {
        // An unreadable installed version or package version gives 0, the same answer as an older
        // installed version.
        return 0;
    }
    char16_t packageVersion[256] = {};
    if (CBaseComponent::GetNewVersion(packageVersion, 255) == 0)
    {
        return 0;
    }
    const std::uint64_t mine = versionNumber(packageVersion);
    const std::uint64_t theirs = versionNumber(*installed);
    if (mine == theirs)
    {
        return 1;
    }
    // 2 when the installed file is newer, 1 when equal, 0 when the package is newer.
    return theirs > mine ? 2 : 0;
}

int CBaseComponent::checkDependencies(char16_t*, std::size_t, const char16_t*)
{
    WmiQuery query;
    query.readComputerSystem();
    CZyrXMLReader reader;
    // A dependency.xml that does not load counts as met; otherwise the computer's model must match
    // a listed platform model.
    const int result = loadDependencyXml(reader) != 0 ? 1 : matchDependencyModel(reader, query);
    m_dependencyDone = 1;
    m_dependencyResult = result;
    return result;
}

int CBaseComponent::loadDependencyXml(CZyrXMLReader& reader)
{
    // Returns 0 when the file is loaded and 5 otherwise; the caller treats any nonzero as
    // dependencies met.
    return reader.loadFile("dependency.xml") == CZyrXMLReader::Loaded ? 0 : 5;
}

int CBaseComponent::matchDependencyModel(const CZyrXMLReader& reader, WmiQuery& query)
{
    const CZyrXMLNode* node = reader.findElement(nullptr, u"componentdependencies");
    node = node ? node->findChild(u"dependent_hardware") : nullptr;
    node = node ? node->findChild(u"platforms") : nullptr;
    // Walks the platform siblings under componentdependencies, dependent_hardware and platforms; a
    // missing level yields 0, and a platform without a model attribute is skipped.
    for (const CZyrXMLNode* platform = node ? node->findChild(u"platform") : nullptr; platform;
         platform = platform->getNextSibling())
    {
        const char16_t* model = platform->getAttribute(u"model");
        if (model != nullptr && query.matchModel(CStr(model)) != 0)
        {
            return 1;
        }
    }
    return 0;
}
