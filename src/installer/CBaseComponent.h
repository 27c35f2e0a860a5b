#pragma once

#include "installer/ZyrInterface.h"
#include "xml/CStr.h"
#include "xml/CZyrXMLReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WmiQuery;

// Host message function: takes one UTF-16 text.
using ZyrMessageCallback = Zyr::MessageCallback;

// One supported operating system of the package description.
struct SupportedOs
{
    CStr platform;
    std::int32_t major = -1;
    std::int32_t minor = -1;
    std::int32_t servicePack = -1;
    std::uint16_t editionMask = 0xFFFF;
};

// The installer framework's component: it reads the package description files
// of the current folder, answers the host's properties, checks platform, disk
// space, hardware, installed driver and dependencies, and installs a driver
// from an INF file. What it asks of the installer library goes through
// installerLibrary() (InstallerLibrary.h).
//
// Property results: 1 success, 0 failure. The install-state record is the
// state code (32-bit) followed by 1024 UTF-16 units of text.
class CBaseComponent
{
public:
    static constexpr std::uint32_t InstallStateRecordSize = Zyr::InstallStateRecordSize;
    static constexpr std::size_t InstallStateTextUnits = 1024;
    static constexpr std::size_t MaxPathLength = 260;

    CBaseComponent();
    CBaseComponent(const CBaseComponent&) = delete;
    CBaseComponent& operator=(const CBaseComponent&) = delete;
    virtual ~CBaseComponent();

    virtual int Initialize();
    virtual void releasePackageXml();
    // 0 loaded; 4 no name, 1 a package reader exists, or the reader's code.
    virtual int loadPackageXml(const CStr& fileName);
    virtual int loadInstallXml(const CStr& fileName);
    // 1 and the file's name when a package description file is in the
    // current folder, else 0.
    virtual int findPackageFile(CStr& name, std::size_t capacity);
    virtual int Install(std::uint32_t first, ZyrMessageCallback callback, char16_t* text,
                        std::uint32_t length, const char16_t* language);
    // A failure hands every file-queue error to the callback, in order.
    virtual int installInf(ZyrMessageCallback callback);
    virtual int installPnpDriver(ZyrMessageCallback callback, char16_t* text, std::uint32_t length,
                                 const char16_t* language);
    virtual int GetProperty(std::uint32_t id, void* out, std::uint32_t size, const char16_t* language);
    virtual int GetName(char16_t* out, std::uint32_t capacity, const char16_t* language);
    virtual int GetDescription(char16_t* out, std::uint32_t capacity, const char16_t* language);
    virtual int GetCurrentVersion(char16_t* out, std::uint32_t capacity);
    virtual int GetNewVersion(char16_t* out, std::uint32_t capacity);
    virtual int GetInstallState(void* record, std::uint32_t size, const char16_t* language);
    virtual int SupportsSilentInstall();
    virtual int SupportsSilentUpdate();
    virtual int SupportsDowngrade();
    virtual int checkPlatform();
    virtual int hasRequiredDiskSpace(const CStr* folder);
    virtual int isSupportedHardwarePresent();
    virtual int isDriverInstalled();
    virtual int isLegacyServiceStale();
    // 1 equal, 2 installed newer, 0 installed older or unknown.
    virtual int compareInstalledVersion();
    virtual int checkDependencies(char16_t* text, std::size_t capacity, const char16_t* language);
    virtual void setSilentCapable(std::int32_t value) { m_silentCapable = value; }
    virtual void setRequiredDiskSpace(std::uint32_t kib) { m_requiredDiskSpaceKiB = kib; }
    virtual void setRebootRequired(std::int32_t value) { m_rebootRequired = value; }
    virtual void setExpectedFilePath(const CStr& path) { m_expectedFilePath = path; }
    virtual void setInfFile(const CStr& name, std::int32_t type);
    virtual void addSupportedDevice(const CStr& id) { m_supportedIds.push_back(id); }
    virtual void addSupportedOs(const SupportedOs& os) { m_supportedOs.push_back(os); }
    virtual CStr getInfFile() const { return m_infFile; }
    virtual int getOsKind();

    int collectPresentHardwareIds(bool firstOnly);
    int isHardwareIdPresent(const CStr& id);
    int countPresentDevicesWithId(const CStr& id);
    // 1 when the service drives at least as many devices as there are
    // present supported ids (and is not only a legacy device's service).
    int isServiceForHardware(const CStr& serviceName);
    // Loads "dependency.xml" of the current folder: 0 loaded, 5 otherwise.
    int loadDependencyXml(CZyrXMLReader& reader);
    // 1 when the model of a "platform" element of the dependency file is the
    // computer's (WmiQuery::matchModel), else 0.
    int matchDependencyModel(const CZyrXMLReader& reader, WmiQuery& query);

    // Read access for the front end and tests.
    const CZyrXMLReader* packageReader() const { return m_packageReader.get(); }
    const std::vector<CStr>& supportedIds() const { return m_supportedIds; }
    const std::vector<CStr>& scsiIds() const { return m_scsiIds; }
    const std::vector<SupportedOs>& supportedOs() const { return m_supportedOs; }
    const CStr& expectedFilePath() const { return m_expectedFilePath; }
    std::int32_t rebootRequired() const { return m_rebootRequired; }
    std::uint32_t requiredDiskSpaceKiB() const { return m_requiredDiskSpaceKiB; }
    std::int32_t installType() const { return m_installType; }
    const CStr& infSection() const { return m_infSection; }
    const CStr& serviceName() const { return m_serviceName; }
    const CStr& postInstallProgram() const { return m_postInstallProgram; }

protected:
    // The package's zyr_package element; null when none is loaded.
    const CZyrXMLNode* packageNode() const;

    CStr m_componentFilePath;
    std::int32_t m_dependencyDone = 0;
    std::int32_t m_dependencyResult = 1;
    CStr m_infFile;
    CStr m_infSection;
    CStr m_serviceName;
    std::int32_t m_installType = -1;
    CStr m_postInstallProgram;
    CStr m_postInstallFolder;
    std::int32_t m_silentCapable = 1;
    std::int32_t m_rebootRequired = 0;
    std::int32_t m_is64Bit = 0;
    std::uint32_t m_requiredDiskSpaceKiB = 0;
    CStr m_expectedFilePath;
    std::unique_ptr<CZyrXMLReader> m_packageReader;
    std::vector<SupportedOs> m_supportedOs;
    std::vector<CStr> m_supportedIds;
    std::vector<CStr> m_presentIds;
    std::vector<CStr> m_scsiIds;

private:
    // Package description readers, in the order loadPackageXml runs them.
    void readSoftwareKeys(const CZyrXMLNode& package);
    void readInstallCaps(const CZyrXMLNode& package);
    void readDiskSpace(const CZyrXMLNode& package);
    void readSupportedDevices(const CZyrXMLNode& package);
    void readSupportedOs(const CZyrXMLNode& package);
};

// The hardware id of a PCI ("VVVVDDDD" or "VVVVDDDDSSSSssss") or seven-character
// EISA text; empty for any other length.
CStr pciHardwareId(const CStr& text);
// The edition mask a package's edition text names.
std::uint16_t getOsProductWord(const CStr& text);
// 1 fr, 2 it, 3 de, 4 es, 5 ja (case ignored), 0 any other code.
int languageIndex(const char16_t* code);

// The texts of the installation messages, English first.
enum class InstallMessage
{
    UnknownInfType,
    OsNotSupported,
    DiskSpace,
    RemovalPending,
    NoSupportedDevices,
    InstallError,
    NoDevices,
    FailedOnDevice,
    PostInstallProgram,
};
// The message in the language's column (every language but English answers
// the English text: this build carries no translations).
const char16_t* messageText(InstallMessage message, int languageIndex);
// The Japanese text when the language is Japanese and has one, else English.
const char16_t* selectMessage(InstallMessage message, const char16_t* language);

// Copies the text and its terminator into out when it is shorter than the
// capacity: 1, else 0.
int copyTextIfFits(const std::u16string& text, char16_t* out, std::size_t capacity);
// The texts of the node's text and CDATA children, in order, joined.
std::u16string joinedText(const CZyrXMLNode& node);
