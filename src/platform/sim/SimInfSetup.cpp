// The simulated host's setup functions for setup information files: the
// registry and service entries of an INF section, applied the way the system
// applies them.

#include "platform/sim/InfReader.h"
#include "platform/sim/SimSystemSetup.h"

#include "platform/SystemError.h"
#include "platform/sim/WideText.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace Platform::Sim
{
namespace
{

// The flags of a registry entry.
namespace AddRegFlag
{
// Bit values of an AddReg line's flags field (field 4). BinaryValueType is also bit 0 of the type
// selector that TypeMask extracts.
constexpr std::uint32_t BinaryValueType = 0x1;
constexpr std::uint32_t NoClobber = 0x2;
constexpr std::uint32_t DeleteValue = 0x4;
constexpr std::uint32_t Append = 0x8;
constexpr std::uint32_t KeyOnly = 0x10;
constexpr std::uint32_t OverwriteOnly = 0x20;
constexpr std::uint32_t View64 = 0x1000;
constexpr std::uint32_t View32 = 0x4000;
constexpr std::uint32_t TypeMultiString = 0x10000;
constexpr std::uint32_t TypeExpandString = 0x20000;
// The type selector is the whole high word plus bit 0. For example, 0x00010001 and 0x00010000 are
// different cases in lineValue.
constexpr std::uint32_t TypeMask = 0xFFFF0000 | BinaryValueType;
// These are the only flags handled here. Any other bit, such as Append, View64, View32 or an
// unnamed bit from 0x40 to 0x8000, makes addRegistryLine return NotSupported.
constexpr std::uint32_t Modelled =
    BinaryValueType | NoClobber | DeleteValue | KeyOnly | OverwriteOnly | TypeMask;
} // namespace AddRegFlag

// Returned for a line whose key root, flags or value data cannot be parsed.
constexpr std::uint32_t InvalidData = 13;

// Returns a pointer rather than a copy, so callers can tell an absent field (null) from one that
// is present but empty.
const std::u16string* field(const InfLine& line, std::size_t index)
{
    return index < line.fields.size() ? &line.fields[index] : nullptr;
}

// Folds only A–Z, so names compare without regard to case only for ASCII letters; every other
// character passes through unchanged.
std::u16string lower(std::u16string text)
{
    for (char16_t& c : text)
    {
        if (c >= u'A' && c <= u'Z')
        {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return text;
}

// A number of the INF (decimal, or hexadecimal after "0x"); nothing when the
// text is not one.
std::optional<std::uint32_t> number(const std::u16string* text)
{
    if (text == nullptr || text->empty())
    {
        return std::nullopt;
    }
    const std::string narrowed = narrow(*text);
    char* end = nullptr;
    // Base 0 makes strtoul accept decimal, "0x" hexadecimal, and octal after a leading "0". The
    // whole text must be consumed, so "12 " or "1a" yields nothing.
    const unsigned long value = std::strtoul(narrowed.c_str(), &end, 0);
    return *end == '\0' ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(value)) : std::nullopt;
}

// Takes one or two hexadecimal digits: "ff" gives 255 and "7" gives 7. Empty text, three or more
// characters, or non-hex text gives nothing.
std::optional<std::uint8_t> hexByte(const std::u16string& text)
{
    if (text.empty() || text.size() > 2)
    {
        return std::nullopt;
    }
    const std::string narrowed = narrow(text);
    char* end = nullptr;
    const unsigned long value = std::strtoul(narrowed.c_str(), &end, 16);
    return *end == '\0' ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(value)) : std::nullopt;
}

// Appends UTF-16LE, low byte first, plus a two-byte terminator; "AB" becomes 41 00 42 00 00 00.
void appendText(std::vector<std::uint8_t>& data, const std::u16string& text)
{
    for (char16_t c : text)
    {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
}

// The key a line names: its root (field 1) and subkey (field 2).
std::optional<RegistryKeyName> lineKey(const InfLine& line, const RegistryKeyName& relative)
{
    const std::u16string root = lower(field(line, 1) ? *field(line, 1) : std::u16string());
    const std::u16string subKey = field(line, 2) ? *field(line, 2) : std::u16string();
    RegistryKeyName key;
    key.path = subKey;
    // HKR takes the machine and root from the relative key and appends the subkey. Relative
    // "Soft\App" with subkey "Params" gives "Soft\App\Params"; if either side is empty, the other
    // is used alone.
    if (root == u"hkr")
    {
        key = relative;
        key.path = relative.path.empty() ? subKey
                   : subKey.empty()      ? relative.path
                                         : relative.path + u"\\" + subKey;
    }
    else if (root == u"hklm" || root == u"hkey_local_machine")
    {
        key.root = RegistryRoot::LocalMachine;
    }
    else if (root == u"hkcu" || root == u"hkey_current_user")
    {
        key.root = RegistryRoot::CurrentUser;
    }
    else if (root == u"hkcr" || root == u"hkey_classes_root")
    {
        key.root = RegistryRoot::ClassesRoot;
    }
    else if (root == u"hku" || root == u"hkey_users")
    {
        key.root = RegistryRoot::Users;
    }
    else
    {
        // An absent field 1 gives an empty root, which matches no name, so the line is rejected
        // like any unknown root.
        return std::nullopt;
    }
    return key;
}

// The value a line gives (fields 5 on) as the flags type it.
std::optional<RegistryValue> lineValue(const InfLine& line, std::uint32_t flags)
{
    RegistryValue value;
    // The flags pick the type. 0 gives a string, 0x10000 a multi-string and 0x20000 an expandable
    // string. Adding the binary bit to these turns them into DWORD or no-type data. Bit 0 alone
    // has a high word of 0, so the data is plain binary.
    switch (flags & AddRegFlag::TypeMask)
    {
    case 0:
        value.type = RegistryType::String;
        break;
    case AddRegFlag::TypeMultiString:
        value.type = RegistryType::MultiString;
        break;
    case AddRegFlag::TypeExpandString:
        value.type = RegistryType::ExpandString;
        break;
    case AddRegFlag::TypeMultiString | AddRegFlag::BinaryValueType:
        value.type = RegistryType::Dword;
        break;
    case AddRegFlag::TypeExpandString | AddRegFlag::BinaryValueType:
        value.type = RegistryType::None;
        break;
    default:
        // Binary data of the type in the high word (binary itself when 0).
        value.type = (flags >> 16) != 0 ? flags >> 16 : RegistryType::Binary;
        break;
    }
    // A string uses only field 5. If that field is missing, the data is just the terminator.
    if (value.type == RegistryType::String || value.type == RegistryType::ExpandString)
    {
        appendText(value.data, field(line, 5) ? *field(line, 5) : std::u16string());
        return value;
    }
    if (value.type == RegistryType::MultiString)
    {
        // Each field from 5 on becomes one string, and a final terminator ends the list. Fields
        // "a" and "b" give 61 00 00 00 62 00 00 00 00 00.
        for (std::size_t at = 5; at < line.fields.size(); ++at)
        {
            appendText(value.data, line.fields[at]);
        }
        value.data.push_back(0);
        value.data.push_back(0);
        return value;
    }
    // A DWORD given as one number; otherwise (as for every other type) one
    // hexadecimal byte per field, in order.
    if (value.type == RegistryType::Dword && line.fields.size() <= 6)
    {
        // With field 5 missing the DWORD is 0. "0x12345678" is stored little-endian as 78 56 34
        // 12.
        const std::optional<std::uint32_t> dword = field(line, 5) ? number(field(line, 5)) : 0;
        if (!dword)
        {
            return std::nullopt;
        }
        for (int shift = 0; shift < 32; shift += 8)
        {
            value.data.push_back(static_cast<std::uint8_t>(*dword >> shift));
        }
        return value;
    }
    // This also covers a DWORD given in two or more fields. If any field is not a one- or
    // two-digit hex byte, the whole line is rejected and nothing is written.
    for (std::size_t at = 5; at < line.fields.size(); ++at)
    {
        const std::optional<std::uint8_t> byte = hexByte(line.fields[at]);
        if (!byte)
        {
            return std::nullopt;
        }
        value.data.push_back(*byte);
    }
    return value;
}

// Matches the name without regard to case and returns the first section that matches, or null.
const InfSection* findSection(const std::vector<InfSection>& sections, const std::u16string& name)
{
    for (const InfSection& section : sections)
    {
        if (lower(section.name) == lower(name))
        {
            return &section;
        }
    }
    return nullptr;
}

// The file's sections and the one named; the host's error when the file
// cannot be read or has no such section.
std::uint32_t readSection(const std::string& hostPath, const std::u16string& name,
                          std::vector<InfSection>& sections, const InfSection*& section)
{
    if (const std::uint32_t error = InfReader::read(hostPath, sections); error != SystemError::Success)
    {
        return error;
    }
    section = findSection(sections, name);
    // A missing section yields NoMoreItems, the same code installInfSection returns when a named
    // list section is missing.
    return section != nullptr ? SystemError::Success : SystemError::NoMoreItems;
}

// The fields from 1 on of every line of the section with the key; an empty
// field names nothing and is passed over, as the system passes it over.
std::vector<std::u16string> listed(const InfSection& section, const std::u16string& key)
{
    std::vector<std::u16string> names;
    for (const InfLine& line : section.lines)
    {
        // Collects from every matching line, not only the first. Lines "AddReg = A, ,B" and
        // "AddReg = C" give A, B, C, with the blank field dropped by copy_if.
        if (!line.fields.empty() && lower(line.fields.front()) == lower(key))
        {
            std::copy_if(line.fields.begin() + 1, line.fields.end(), std::back_inserter(names),
                         [](const std::u16string& name) { return !name.empty(); });
        }
    }
    return names;
}

// Returns field 1 of the first line whose key matches. Gives null when there is no section, no
// such line, or the line has no field 1.
const std::u16string* keyValue(const InfSection* section, const std::u16string& key)
{
    if (section == nullptr)
    {
        return nullptr;
    }
    for (const InfLine& line : section->lines)
    {
        if (!line.fields.empty() && lower(line.fields.front()) == lower(key))
        {
            return field(line, 1);
        }
    }
    return nullptr;
}

} // namespace

std::uint32_t SimSystemSetup::readInf(const std::string& hostPath, std::vector<InfSection>& sections)
{
    return InfReader::read(hostPath, sections);
}

// Returns the first field of every line in each manufacturer's models section, one entry per line
// and in file order; installRootDevice uses the last entry as the driver description.
std::uint32_t SimSystemSetup::classDrivers(const std::string& infPath, std::vector<std::u16string>& drivers)
{
    drivers.clear();
    std::vector<InfSection> sections;
    if (const std::uint32_t error = InfReader::read(infPath, sections); error != SystemError::Success)
    {
        return error;
    }
    const InfSection* manufacturers = findSection(sections, u"Manufacturer");
    // With no Manufacturer section the list stays empty and the call still succeeds.
    for (const InfLine& maker : manufacturers ? manufacturers->lines : std::vector<InfLine>())
    {
        const std::u16string* name = field(maker, 1);
        const std::u16string* decoration = field(maker, 2);
        // Field 2 exists only if field 1 does, so *name is valid here. Field 1 "Maker" with field
        // 2 "Plat" looks for section "Maker.Plat" first.
        const InfSection* models = decoration ? findSection(sections, *name + u"." + *decoration) : nullptr;
        // Falls back to the undecorated section when the decorated one is missing or the line has
        // no field 2. A line without field 1 contributes nothing.
        models = models != nullptr || name == nullptr ? models : findSection(sections, *name);
        for (const InfLine& model : models ? models->lines : std::vector<InfLine>())
        {
            // A model line with no fields adds an empty string, so the list keeps one entry per
            // line.
            drivers.push_back(model.fields.empty() ? std::u16string() : model.fields.front());
        }
    }
    return SystemError::Success;
}

std::uint32_t SimSystemSetup::addRegistryLine(const InfLine& line, const RegistryKeyName& root)
{
    const std::optional<RegistryKeyName> key = lineKey(line, root);
    // A missing flags field counts as 0, which is a plain string value.
    const std::optional<std::uint32_t> flags = field(line, 4) ? number(field(line, 4)) : 0;
    if (!key || !flags)
    {
        return InvalidData;
    }
    if ((*flags & ~AddRegFlag::Modelled) != 0)
    {
        return SystemError::NotSupported;
    }
    const std::u16string name = field(line, 3) ? *field(line, 3) : std::u16string();
    // DeleteValue is checked before any key is created. A value that is already absent counts as
    // deleted.
    if ((*flags & AddRegFlag::DeleteValue) != 0)
    {
        const std::uint32_t error = deleteValue(*key, name);
        return error == SystemError::FileNotFound ? SystemError::Success : error;
    }
    // The key is created, or kept, even when NoClobber or OverwriteOnly later skips the value.
    if (const std::uint32_t error = createKey(*key, false); error != SystemError::Success)
    {
        return error;
    }
    if ((*flags & AddRegFlag::KeyOnly) != 0)
    {
        return SystemError::Success;
    }
    RegistryValue existing;
    // Any query failure, not only a missing value, counts as no existing value.
    const bool exists = queryValue(*key, name, existing) == SystemError::Success;
    // NoClobber leaves an existing value as it is, and OverwriteOnly writes nothing when no value
    // exists. Both cases succeed.
    if ((exists && (*flags & AddRegFlag::NoClobber) != 0) ||
        (!exists && (*flags & AddRegFlag::OverwriteOnly) != 0))
    {
        return SystemError::Success;
    }
    // The value data is parsed only after the skip checks, so bad data on a skipped line does not
    // fail the install.
    const std::optional<RegistryValue> value = lineValue(line, *flags);
    return value ? setValue(*key, name, *value) : InvalidData;
}

std::uint32_t SimSystemSetup::deleteRegistryLine(const InfLine& line, const RegistryKeyName& root)
{
    const std::optional<RegistryKeyName> key = lineKey(line, root);
    if (!key)
    {
        return InvalidData;
    }
    // If field 3 is present, even empty, that value is deleted; otherwise the key itself is.
    // deleteKey refuses a key that has subkeys, and a missing target counts as success.
    const std::uint32_t error = field(line, 3) ? deleteValue(*key, *field(line, 3)) : deleteKey(*key);
    return error == SystemError::FileNotFound ? SystemError::Success : error;
}

std::uint32_t SimSystemSetup::installInfSection(const std::string& hostPath, const std::u16string& name,
                                                std::uint32_t flags, const RegistryKeyName& root,
                                                const std::string&)
{
    std::vector<InfSection> sections;
    const InfSection* section = nullptr;
    if (const std::uint32_t error = readSection(hostPath, name, sections, section);
        error != SystemError::Success)
    {
        return error;
    }
    // INF entries that cannot be applied here. If a requested flag covers one that the section
    // lists, the call returns NotSupported before any registry change.
    struct Unmodelled
    {
        std::uint32_t flag;
        const char16_t* key;
    };
    static constexpr Unmodelled UnmodelledEntries[] = {
        {InfInstall::LogConfig, u"LogConfig"},       {InfInstall::IniFiles, u"UpdateInis"},
        {InfInstall::IniFiles, u"UpdateIniFields"},  {InfInstall::IniToRegistry, u"Ini2Reg"},
        {InfInstall::ProfileItems, u"ProfileItems"},
    };
    for (const Unmodelled& entry : UnmodelledEntries)
    {
        if ((flags & entry.flag) != 0 && !listed(*section, entry.key).empty())
        {
            return SystemError::NotSupported;
        }
    }
    // Without the Registry flag nothing else is applied.
    if ((flags & InfInstall::Registry) == 0)
    {
        return SystemError::Success;
    }
    // The system stops at the first entry it cannot apply.
    for (const auto& [key, apply] : {std::pair{u"DelReg", &SimSystemSetup::deleteRegistryLine},
                                     std::pair{u"AddReg", &SimSystemSetup::addRegistryLine}})
    {
        for (const std::u16string& listName : listed(*section, key))
        {
            const InfSection* list = findSection(sections, listName);
            if (list == nullptr)
            {
                // A named list section that does not exist fails the install. Changes made by
                // earlier lines stay.
                return SystemError::NoMoreItems;
            }
            for (const InfLine& line : list->lines)
            {
                if (const std::uint32_t error = (this->*apply)(line, root); error != SystemError::Success)
                {
                    return error;
                }
            }
        }
    }
    return SystemError::Success;
}

std::uint32_t SimSystemSetup::installInfServices(const std::string& hostPath, const std::u16string& name)
{
    std::vector<InfSection> sections;
    const InfSection* section = nullptr;
    if (const std::uint32_t error = readSection(hostPath, name, sections, section);
        error != SystemError::Success)
    {
        return error;
    }
    for (const InfLine& line : section->lines)
    {
        const std::u16string key = line.fields.empty() ? std::u16string() : lower(line.fields.front());
        const std::u16string* service = field(line, 1);
        if (key == u"delservice" && service != nullptr)
        {
            // An empty machine name means the local machine. deleteService returns 1060 for an
            // unknown service, so deleting a service that is absent is not an error.
            const std::uint32_t error = deleteService(u"", *service);
            if (error != SystemError::Success && error != 1060)
            {
                return error;
            }
        }
        if (key != u"addservice")
        {
            continue;
        }
        // Field 3 names the section that describes the service; it must contain a ServiceBinary
        // line.
        const InfSection* install = field(line, 3) ? findSection(sections, *field(line, 3)) : nullptr;
        const std::u16string* binary = keyValue(install, u"ServiceBinary");
        if (service == nullptr || service->empty() || install == nullptr || binary == nullptr)
        {
            return InvalidData;
        }
        ServiceConfig config;
        config.name = *service;
        config.displayName = keyValue(install, u"DisplayName") ? *keyValue(install, u"DisplayName") : u"";
        config.executablePath = *binary;
        // The type defaults to 1 and the start type to 3 when their lines are absent or not
        // numbers.
        config.serviceType = number(keyValue(install, u"ServiceType")).value_or(1);
        config.startType = number(keyValue(install, u"StartType")).value_or(3);
        config.loadOrderGroup =
            keyValue(install, u"LoadOrderGroup") ? *keyValue(install, u"LoadOrderGroup") : u"";
        // If the service already exists, or is still marked for deletion, createService fails and
        // the remaining lines are not processed.
        if (const std::uint32_t error = createService(u"", config); error != SystemError::Success)
        {
            return error;
        }
    }
    return SystemError::Success;
}

} // namespace Platform::Sim
