// The package description files of the component base class: the package
// file "zr*.xml", "install.xml", and the properties answered from them.
#include "installer/CBaseComponent.h"

#include "installer/InstallerLibrary.h"
#include "installer/InstallerSystem.h"

#include "common/UtfConversion.h"
#include "platform/Environment.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{

// Device texts are cut to this many UTF-16 units before they become hardware ids or SCSI ids.
constexpr std::size_t MaxDeviceTextLength = 255;
// Platform names of supported_operating_system elements are cut to this many units.
constexpr std::size_t MaxPlatformLength = 63;

// Both plain text and CDATA children pass this test; GetDescription tells CDATA apart by the node
// name "#CDATA".
bool isTextNode(const CZyrXMLNode* node)
{
    return node != nullptr && node->getType() == CZyrXMLNode::TypeText && node->getText() != nullptr;
}

bool isNamedTextNode(const CZyrXMLNode* node, std::u16string_view name)
{
    return isTextNode(node) && node->getName() == name;
}

// A null value never matches, so an absent attribute counts as unequal to any wanted text.
bool equalsNoCase(const char16_t* value, const char16_t* wanted)
{
    return value != nullptr && CStr(value).compareNoCase(wanted) == 0;
}

// An absent attribute gives the caller's default. A present one is parsed as decimal by strtol:
// "12x" gives 12 and "abc" gives 0.
std::int32_t numberAttribute(const CZyrXMLNode& node, std::u16string_view name, std::int32_t absent)
{
    const char16_t* value = node.getAttribute(name);
    if (value == nullptr)
    {
        return absent;
    }
    return static_cast<std::int32_t>(std::strtol(util::u16tou8(value, '\x1A').c_str(), nullptr, 10));
}

// The first text child's characters, or nothing.
const char16_t* firstText(const CZyrXMLNode& node)
{
    const CZyrXMLNode* child = node.getFirstChild();
    return isTextNode(child) ? child->getText() : nullptr;
}

// The translation element of the language: the first whose lang equals it,
// else (when there is none) the first in English; with no language the
// first translation element whatever its language.
const CZyrXMLNode* findTranslation(const CZyrXMLNode& element, std::u16string_view name,
                                   const char16_t* language)
{
    // With no language, the first translation element is taken whatever its lang attribute says.
    if (language == nullptr)
    {
        return element.findChild(name);
    }
    // There are two passes, first for the requested language and then for "en". For example,
    // language "de" with only fr and en translations returns the en element.
    for (const char16_t* wanted : {language, u"en"})
    {
        for (const CZyrXMLNode* node = element.findChild(name); node != nullptr;
             node = node->findNextSibling(name))
        {
            if (equalsNoCase(node->getAttribute(u"lang"), wanted))
            {
                return node;
            }
        }
    }
    // Neither language was found, so the property getters answer 0.
    return nullptr;
}

// A description file that cannot be read or parsed, with the reader's own
// text (file, line, column). The component's start comes before its log is
// open: standard error is where it is seen.
void reportUnreadable(const char* what, const CZyrXMLReader& reader)
{
    std::fprintf(stderr, "%s cannot be read: %s\n", what, reader.getError().c_str());
    std::fflush(stderr);
}

} // namespace

std::u16string joinedText(const CZyrXMLNode& node)
{
    // Only direct text and CDATA children are joined, in document order; text inside child
    // elements is not included.
    std::u16string text;
    for (const CZyrXMLNode* child = node.getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        if (isTextNode(child))
        {
            text += child->getText();
        }
    }
    return text;
}

CStr pciHardwareId(const CStr& text)
{
    // The length picks the form. For example, "ABC1234" (7) becomes "*ABC1234", and "10DE1234" (8)
    // becomes "PCI\VEN_10DE&DEV_1234". For 16 units, the last four (subdevice) come before units 8
    // to 11 (subvendor) in SUBSYS.
    switch (text.size())
    {
    case 7:
        return CStr(u"*" + text);
    case 8:
        return CStr(u"PCI\\VEN_" + text.substr(0, 4) + u"&DEV_" + text.substr(4, 4));
    case 16:
        return CStr(u"PCI\\VEN_" + text.substr(0, 4) + u"&DEV_" + text.substr(4, 4) + u"&SUBSYS_" +
                    text.substr(12, 4) + text.substr(8, 4));
    default:
        return CStr();
    }
}

std::uint16_t getOsProductWord(const CStr& text)
{
    struct Row
    {
        const char16_t* text;
        std::uint16_t mask;
    };
    static constexpr Row Rows[] = {
        {u"", 0xFFFF},       {u"srvr", 0xFF05},   {u"core", 0xFF0A},     {u"r2", 0xFF0C},
        {u"r2srvr", 0xFF04}, {u"r2core", 0xFF08}, {u"dc", 0x040F},       {u"dcsrvr", 0x0405},
        {u"dccore", 0x040A}, {u"dcr2", 0x040C},   {u"dcr2srvr", 0x0404}, {u"dcr2core", 0x0408},
        {u"sbs", 0x0205},    {u"sbsr2", 0x0204},
    };
    // The text is lowercased and then compared exactly, so "SRVR" matches the "srvr" row; text
    // matching no row gives 0.
    CStr lower = text;
    lower.makeLower();
    for (const Row& row : Rows)
    {
        if (lower == row.text)
        {
            return row.mask;
        }
    }
    return 0;
}

const CZyrXMLNode* CBaseComponent::packageNode() const
{
    // With no reader, or a reader whose parse left no root, every property getter finds nothing
    // and answers 0.
    if (!m_packageReader || m_packageReader->getRoot() == nullptr)
    {
        return nullptr;
    }
    return m_packageReader->findElement(nullptr, u"zyr_package");
}

int CBaseComponent::findPackageFile(CStr& name, std::size_t capacity)
{
    // This collects any directory-listing failure, which the loop checks before each step and
    // which decides the result after it.
    std::error_code error;
    const auto unlisted = [&]
    {
        // Named as an unreadable package file is: the search ends here, and
        // the component starts without a package description.
        std::error_code ignored;
        const std::filesystem::path folder = std::filesystem::current_path(ignored);
        std::fprintf(
            stderr, "Package folder %s cannot be listed: %s; the run goes on without a package description\n",
            folder.empty() ? "." : folder.string().c_str(), error.message().c_str());
        std::fflush(stderr);
        return 0;
    };
    // The entries come in the filesystem's order, so when several files qualify, the first one
    // listed wins.
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end; it.increment(error))
    {
        const std::string file = it->path().filename().string();
        // The match is case-sensitive: the name must begin with "zr" and end with ".xml". The
        // shortest accepted name is "zr.xml" (6 characters).
        if (file.size() < 6 || file.compare(0, 2, "zr") != 0 || file.compare(file.size() - 4, 4, ".xml") != 0)
        {
            continue;
        }
        // Each candidate is parsed in full. An unreadable file is reported and skipped; a readable
        // file without zyr_package is skipped silently.
        CZyrXMLReader reader;
        if (reader.loadFile(file) != CZyrXMLReader::Loaded)
        {
            reportUnreadable("Package description file", reader);
            continue;
        }
        if (reader.findElement(nullptr, u"zyr_package") == nullptr)
        {
            continue;
        }
        CStr found(util::u8tou16(file, u'\uFFFD'));
        // The name is cut to capacity minus one so that it and its terminator fit the caller's
        // buffer. For example, capacity 8 turns "zrpkg.xml" into "zrpkg.x". A capacity of 0 means
        // no limit.
        if (capacity > 0 && found.size() >= capacity)
        {
            found.resize(capacity - 1);
        }
        name = found;
        return 1;
    }
    // A listing failure is reported but answers 0, the same as finding no package file.
    return error ? unlisted() : 0;
}

int CBaseComponent::loadPackageXml(const CStr& fileName)
{
    if (fileName.empty())
    {
        return 4;
    }
    // A reader already exists, so the first description is kept and nothing is reread.
    if (m_packageReader)
    {
        return 1;
    }
    // The reader is stored before loading, so it stays even when the load fails, and a later call
    // returns 1.
    m_packageReader = std::make_unique<CZyrXMLReader>();
    const int loaded = m_packageReader->loadFile(util::u16tou8(fileName, '\x1A'));
    if (loaded != CZyrXMLReader::Loaded)
    {
        reportUnreadable("Package description file", *m_packageReader);
        return loaded;
    }
    const CZyrXMLNode* package = packageNode();
    // A parsed file without zyr_package answers 0 like a full load, but no fields are set.
    if (package == nullptr)
    {
        return 0;
    }
    // The readers only assign or append and never clear. Devices and systems from an earlier load
    // would stay in the lists.
    readSoftwareKeys(*package);
    readInstallCaps(*package);
    readDiskSpace(*package);
    readSupportedDevices(*package);
    readSupportedOs(*package);
    return 0;
}

void CBaseComponent::readSoftwareKeys(const CZyrXMLNode& package)
{
    const CZyrXMLNode* keys = package.findChild(u"sw_keys");
    // From the first sw_keys_and child on, every later sibling is visited whatever its name; a
    // sibling without a sw_key child is skipped.
    const CZyrXMLNode* sibling = keys ? keys->findChild(u"sw_keys_and") : nullptr;
    std::u16string keyName;
    for (; sibling != nullptr; sibling = sibling->getNextSibling())
    {
        const CZyrXMLNode* key = sibling->findChild(u"sw_key");
        if (key == nullptr)
        {
            continue;
        }
        if (const char16_t* name = key->getAttribute(u"name"))
        {
            // A key with no name attribute reuses the name from the previous key.
            keyName = name;
        }
        const CZyrXMLNode* pathNode = key->findChild(u"sw_key_expectedpath");
        const char16_t* path = pathNode ? firstText(*pathNode) : nullptr;
        if (path == nullptr)
        {
            continue;
        }
        std::u16string candidate = path;
        // A backslash is added only when the path lacks one. The key name is then appended,
        // environment variables are expanded, and the result is cut to 259 units.
        if (candidate.empty() || candidate.back() != u'\\')
        {
            candidate += u'\\';
        }
        candidate = expandEnvironment(candidate + keyName);
        candidate.resize(std::min<std::size_t>(candidate.size(), MaxPathLength - 1));
        // The first candidate is kept as a fallback even if its file is absent. The first
        // candidate whose file exists replaces it and ends the search.
        if (m_expectedFilePath.empty())
        {
            m_expectedFilePath = CStr(candidate);
        }
        if (fileExists(CStr(candidate)) != 0)
        {
            m_expectedFilePath = CStr(candidate);
            break;
        }
    }
}

void CBaseComponent::readInstallCaps(const CZyrXMLNode& package)
{
    const CZyrXMLNode* installation = package.findChild(u"installation");
    const CZyrXMLNode* install = installation ? installation->findChild(u"install") : nullptr;
    if (install == nullptr)
    {
        return;
    }
    if (const CZyrXMLNode* caps = install->findChild(u"install_caps"))
    {
        if (const char16_t* silent = caps->getAttribute(u"silent"))
        {
            // Any value other than "yes" (in any case) gives 0; an absent attribute leaves the
            // default of 1.
            m_silentCapable = equalsNoCase(silent, u"yes") ? 1 : 0;
        }
    }
    if (const CZyrXMLNode* reboot = install->findChild(u"reboot_required"))
    {
        if (const char16_t* value = reboot->getAttribute(u"value"))
        {
            m_rebootRequired = equalsNoCase(value, u"yes") ? 1 : 0;
        }
    }
}

void CBaseComponent::readDiskSpace(const CZyrXMLNode& package)
{
    const CZyrXMLNode* prerequisites = package.findChild(u"prerequisites");
    const CZyrXMLNode* space = prerequisites ? prerequisites->findChild(u"required_diskspace") : nullptr;
    // Without a size_kb attribute, the value set earlier (or by setRequiredDiskSpace) is left as
    // it is.
    if (space != nullptr && space->getAttribute(u"size_kb") != nullptr)
    {
        m_requiredDiskSpaceKiB = static_cast<std::uint32_t>(numberAttribute(*space, u"size_kb", 0));
    }
}

void CBaseComponent::readSupportedDevices(const CZyrXMLNode& package)
{
    const CZyrXMLNode* prerequisites = package.findChild(u"prerequisites");
    const CZyrXMLNode* devices = prerequisites ? prerequisites->findChild(u"supported_devices") : nullptr;
    // Each supported_devices_and group gives at most one id, taken from its first supported_device
    // child.
    for (const CZyrXMLNode* group = devices ? devices->findChild(u"supported_devices_and") : nullptr;
         group != nullptr; group = group->findNextSibling(u"supported_devices_and"))
    {
        const CZyrXMLNode* device = group->findChild(u"supported_device");
        if (device == nullptr)
        {
            continue;
        }
        const char16_t* type = device->getAttribute(u"type");
        const CZyrXMLNode* first = device->findChild(u"supported_device_data");
        if (equalsNoCase(type, u"pci"))
        {
            std::u16string joined;
            // For each part, the first data element with that name supplies its text. Missing
            // parts are left out: ven and dev alone give 8 units, and ven alone gives 4, which
            // pciHardwareId turns into an empty id.
            for (const char16_t* part : {u"ven", u"dev", u"subven", u"subdev"})
            {
                for (const CZyrXMLNode* data = first; data != nullptr;
                     data = data->findNextSibling(u"supported_device_data"))
                {
                    if (equalsNoCase(data->getAttribute(u"name"), part))
                    {
                        if (const char16_t* text = firstText(*data))
                        {
                            joined += text;
                        }
                        break;
                    }
                }
            }
            joined.resize(std::min(joined.size(), MaxDeviceTextLength));
            addSupportedDevice(pciHardwareId(CStr(joined)));
            continue;
        }
        const char16_t* text = nullptr;
        // The other types read only the first supported_device_data, and only when its name is
        // "id".
        if (first != nullptr && equalsNoCase(first->getAttribute(u"name"), u"id"))
        {
            text = firstText(*first);
        }
        if (text == nullptr)
        {
            continue;
        }
        std::u16string id(text);
        id.resize(std::min(id.size(), MaxDeviceTextLength));
        // An empty id would be found in every device's ids: it names none.
        if (id.empty())
        {
            continue;
        }
        // EISA ids go through pciHardwareId and so need 7 units, PnP ids are kept verbatim, and
        // SCSI ids go to their own list, which the empty-id removal below does not touch. Any
        // other type is ignored.
        if (equalsNoCase(type, u"eisa"))
        {
            addSupportedDevice(pciHardwareId(CStr(id)));
        }
        else if (equalsNoCase(type, u"pnp"))
        {
            addSupportedDevice(CStr(id));
        }
        else if (equalsNoCase(type, u"scsi"))
        {
            // SCSI ids bypass addSupportedDevice, so an override of it never sees them.
            m_scsiIds.emplace_back(id);
        }
    }
    // An empty hardware id (a PCI or EISA text of another length) would be
    // contained in every present id and so match every device: it is not
    // kept.
    std::erase_if(m_supportedIds, [](const CStr& id) { return id.empty(); });
}

void CBaseComponent::readSupportedOs(const CZyrXMLNode& package)
{
    const CZyrXMLNode* prerequisites = package.findChild(u"prerequisites");
    const CZyrXMLNode* systems =
        prerequisites ? prerequisites->findChild(u"supported_operating_systems") : nullptr;
    for (const CZyrXMLNode* node = systems ? systems->findChild(u"supported_operating_system") : nullptr;
         node != nullptr; node = node->findNextSibling(u"supported_operating_system"))
    {
        // Attributes that are missing keep these defaults: -1 for the version numbers and the full
        // edition mask.
        SupportedOs os;
        if (const char16_t* platform = node->getAttribute(u"platform"))
        {
            os.platform = CStr(platform);
            os.platform.resize(std::min(os.platform.size(), MaxPlatformLength));
        }
        os.major = numberAttribute(*node, u"major", -1);
        os.minor = numberAttribute(*node, u"minor", -1);
        // The service-pack level is read from the "sr" attribute.
        os.servicePack = numberAttribute(*node, u"sr", -1);
        const char16_t* edition = node->getAttribute(u"edition");
        // A missing edition keeps the full mask, while an edition text the table does not list
        // gives mask 0.
        os.editionMask = edition ? getOsProductWord(CStr(edition)) : 0xFFFF;
        // This goes through the virtual adder, so a derived component's override also sees each
        // system.
        addSupportedOs(os);
    }
}

int CBaseComponent::loadInstallXml(const CStr& fileName)
{
    if (fileName.empty())
    {
        return 4;
    }
    // The install file is parsed into a local reader and released on return. Only the fields whose
    // attributes are present are overwritten.
    CZyrXMLReader reader;
    const int loaded = reader.loadFile(util::u16tou8(fileName, '\x1A'));
    if (loaded != CZyrXMLReader::Loaded)
    {
        reportUnreadable("Install file", reader);
        return loaded;
    }
    const CZyrXMLNode* install = reader.findElement(nullptr, u"zyr_install");
    if (install == nullptr)
    {
        return 0;
    }
    if (const CZyrXMLNode* inf = install->findChild(u"inf_information"))
    {
        // The element of the running system's major version; a system the
        // library cannot describe takes the general one.
        const std::optional<InstallerLibrary::OperatingSystem> os = installerLibrary().operatingSystem();
        // When the library returns no system description, major 0 selects the general inf_file
        // element.
        const std::int32_t major = os ? os->major : 0;
        const char16_t* chosenName = major == 4   ? u"inf_file_nt4"
                                     : major == 5 ? u"inf_file_nt5"
                                                  : u"inf_file";
        // If the element for the running major version is missing, the general inf_file element is
        // used instead.
        const CZyrXMLNode* chosen = inf->findChild(chosenName);
        if (chosen == nullptr)
        {
            chosen = inf->findChild(u"inf_file");
        }
        if (chosen != nullptr)
        {
            if (const char16_t* file = chosen->getAttribute(u"filename"))
            {
                m_infFile = CStr(file);
            }
            const char16_t* type = chosen->getAttribute(u"type");
            // LEGACY gives 1 and PNP gives 2 (case ignored); any other type leaves the install
            // type as it was, initially -1.
            if (equalsNoCase(type, u"LEGACY"))
            {
                m_installType = 1;
            }
            else if (equalsNoCase(type, u"PNP"))
            {
                m_installType = 2;
            }
            if (const char16_t* section = chosen->getAttribute(u"section"))
            {
                m_infSection = CStr(section);
            }
            if (const char16_t* service = chosen->getAttribute(u"service_name"))
            {
                m_serviceName = CStr(service);
            }
        }
    }
    const CZyrXMLNode* shell = install->findChild(u"ShellExecute");
    const CZyrXMLNode* info = shell ? shell->findChild(u"ShellExecute_Info") : nullptr;
    if (info != nullptr)
    {
        if (const char16_t* file = info->getAttribute(u"file"))
        {
            // The program path and folder are expanded and then cut to 259 units each, like the
            // expected file path.
            m_postInstallProgram = CStr(expandEnvironment(file));
            m_postInstallProgram.resize(std::min(m_postInstallProgram.size(), MaxPathLength - 1));
        }
        if (const char16_t* folder = info->getAttribute(u"DefaultDir"))
        {
            m_postInstallFolder = CStr(expandEnvironment(folder));
            m_postInstallFolder.resize(std::min(m_postInstallFolder.size(), MaxPathLength - 1));
        }
    }
    return 0;
}

int CBaseComponent::GetName(char16_t* out, std::uint32_t capacity, const char16_t* language)
{
    const CZyrXMLNode* package = packageNode();
    const CZyrXMLNode* name = package ? package->findChild(u"name") : nullptr;
    const CZyrXMLNode* translation = name ? findTranslation(*name, u"name_xlate", language) : nullptr;
    const char16_t* text = translation ? firstText(*translation) : nullptr;
    // An empty translation counts as missing. A non-empty one that does not fit the buffer also
    // answers 0, through copyTextIfFits.
    if (text == nullptr || *text == 0)
    {
        return 0;
    }
    return copyTextIfFits(text, out, capacity);
}

int CBaseComponent::GetDescription(char16_t* out, std::uint32_t capacity, const char16_t* language)
{
    const CZyrXMLNode* package = packageNode();
    const CZyrXMLNode* description = package ? package->findChild(u"description") : nullptr;
    const CZyrXMLNode* translation =
        description ? findTranslation(*description, u"description_xlate", language) : nullptr;
    if (translation == nullptr)
    {
        return 0;
    }
    for (const CZyrXMLNode* child = translation->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
    {
        // Only the first non-empty CDATA child is answered; plain text children of the translation
        // are ignored.
        if (isNamedTextNode(child, u"#CDATA") && *child->getText() != 0)
        {
            return copyTextIfFits(child->getText(), out, capacity);
        }
    }
    return 0;
}

int CBaseComponent::GetNewVersion(char16_t* out, std::uint32_t capacity)
{
    const CZyrXMLNode* package = packageNode();
    const CZyrXMLNode* version = package ? package->findChild(u"version") : nullptr;
    // The new version comes from the value attribute of the version element, not from its text.
    const char16_t* value = version ? version->getAttribute(u"value") : nullptr;
    if (value == nullptr || *value == 0)
    {
        return 0;
    }
    return copyTextIfFits(value, out, capacity);
}
