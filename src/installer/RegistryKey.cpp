/*
 * Wraps one registry key for the installer: every public operation opens or creates the key
 * through the system-setup backend, makes one value or key call, closes again, and records any
 * host error code in m_lastError through fail(). m_open is only a flag; the backend is always
 * addressed by the key's name (root, machine and sub-key). Values travel as byte vectors: DWORDs
 * in four little-endian bytes and texts as little-endian UTF-16 units, each ended by a zero unit.
 * Deleting a key walks its subkeys depth-first, up to a fixed depth.
 */
#include "installer/RegistryKey.h"

namespace
{

constexpr std::uint32_t FileNotFound = 2;
constexpr std::uint32_t NoMoreItems = 259;
constexpr std::uint32_t MoreData = 234;
constexpr std::uint32_t InvalidParameter = 87;

// Writes each unit low byte first and then a zero terminator unit; "A" becomes 41 00 00 00.
void appendUnits(std::vector<std::uint8_t>& data, const std::u16string& text)
{
    for (char16_t c : text)
    {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
}

// The texts of little-endian UTF-16 data: each ends at a zero unit; an
// empty text (or the end of the data) ends the list.
std::vector<CStr> unitsTexts(const std::vector<std::uint8_t>& data)
{
    std::vector<CStr> texts;
    std::u16string current;
    // A trailing odd byte is ignored. The bytes for "a", 0, "b", 0, 0 give {"a", "b"}, and a last
    // text with no terminator is still kept.
    for (std::size_t at = 0; at + 1 < data.size(); at += 2)
    {
        const auto unit = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
        if (unit != 0)
        {
            current += unit;
            continue;
        }
        if (current.empty())
        {
            return texts;
        }
        texts.emplace_back(current);
        current.clear();
    }
    if (!current.empty())
    {
        texts.emplace_back(current);
    }
    return texts;
}

} // namespace

RegistryKey::RegistryKey(const CStr& subKey) : m_subKey(subKey) {}

RegistryKey::RegistryKey(const CStr& machine, const CStr& subKey) : m_machine(machine), m_subKey(subKey) {}

RegistryKey::RegistryKey(Root root, const CStr& subKey) : m_root(root), m_subKey(subKey) {}

RegistryKey::RegistryKey(Root root, const CStr& machine, const CStr& subKey)
    : m_root(root), m_machine(machine), m_subKey(subKey)
{
}

RegistryKey::~RegistryKey()
{
    close();
}

Platform::RegistryKeyName RegistryKey::name() const
{
    return nameOf(m_subKey);
}

Platform::RegistryKeyName RegistryKey::nameOf(const CStr& subKey) const
{
    return {m_root, m_machine, subKey};
}

int RegistryKey::fail(std::uint32_t error)
{
    m_lastError = error;
    return 0;
}

int RegistryKey::openWith(bool create, bool isVolatile)
{
    // Closing first means a failed open leaves the key marked as not open.
    close();
    if (m_subKey.empty())
    {
        // An empty sub-key is refused without reaching the backend.
        return fail(InvalidParameter);
    }
    const auto backend = Platform::SystemSetup::backend();
    const std::uint32_t error =
        create ? backend->createKey(name(), isVolatile) : backend->openKey(name(), m_access);
    if (error != 0)
    {
        return fail(error);
    }
    m_open = true;
    return 1;
}

int RegistryKey::open()
{
    return openWith(false, false);
}

int RegistryKey::create()
{
    return openWith(true, false);
}

int RegistryKey::createVolatile()
{
    return openWith(true, true);
}

void RegistryKey::close()
{
    m_open = false;
}

int RegistryKey::exists()
{
    // The result of the open is returned, and on failure m_lastError holds the host's reason,
    // which deleteKey reads.
    const int opened = open();
    close();
    return opened;
}

int RegistryKey::query(const CStr& valueName, Platform::RegistryValue& value)
{
    if (open() == 0)
    {
        return 0;
    }
    // The key is closed before the result is checked, so it is closed whether or not the query
    // succeeded.
    const std::uint32_t error = Platform::SystemSetup::backend()->queryValue(name(), valueName, value);
    close();
    return error == 0 ? 1 : fail(error);
}

int RegistryKey::readDword(const CStr& valueName, std::uint32_t& value)
{
    Platform::RegistryValue read;
    if (query(valueName, read) == 0 || read.type != Platform::RegistryType::Dword || read.data.size() != 4)
    {
        return 0;
    }
    // Assembles the DWORD low byte first; bytes 01 02 00 00 give 513. Any size other than 4 bytes
    // is rejected above.
    value = static_cast<std::uint32_t>(read.data[0] | (read.data[1] << 8) | (read.data[2] << 16)) |
            (static_cast<std::uint32_t>(read.data[3]) << 24);
    return 1;
}

int RegistryKey::readValue(const CStr& valueName, std::uint8_t* buffer, std::uint32_t& size)
{
    Platform::RegistryValue read;
    if (query(valueName, read) == 0)
    {
        return 0;
    }
    const auto needed = static_cast<std::uint32_t>(read.data.size());
    // A null or short buffer still reports the needed size and records MoreData, so a caller can
    // ask once for the size and then read with a large enough buffer. The value's type is not
    // checked here.
    if (buffer == nullptr || size < needed)
    {
        size = needed;
        return fail(MoreData);
    }
    std::copy(read.data.begin(), read.data.end(), buffer);
    size = needed;
    return 1;
}

int RegistryKey::readBytes(const CStr& valueName, std::uint8_t* buffer, std::uint32_t& size)
{
    Platform::RegistryValue read;
    if (query(valueName, read) == 0 || read.type != Platform::RegistryType::Binary)
    {
        return 0;
    }
    // The value is queried twice: once here to check its type, then again by readValue to copy it.
    return readValue(valueName, buffer, size);
}

int RegistryKey::readString(const CStr& valueName, CStr& value)
{
    // The value is read into a 260-byte buffer: longer ones fail.
    constexpr std::size_t BufferBytes = 260;
    Platform::RegistryValue read;
    if (query(valueName, read) == 0 || read.type != Platform::RegistryType::String)
    {
        return 0;
    }
    // 260 bytes hold 130 UTF-16 units, which is 129 characters and a terminator; exactly 260 bytes
    // is still accepted.
    if (read.data.size() > BufferBytes)
    {
        return fail(MoreData);
    }
    const std::vector<CStr> texts = unitsTexts(read.data);
    // Only the first text is kept; empty data gives an empty value.
    value = texts.empty() ? CStr() : texts.front();
    return 1;
}

int RegistryKey::readMultiString(const CStr& valueName, std::vector<CStr>& values)
{
    Platform::RegistryValue read;
    if (query(valueName, read) == 0 || read.type != Platform::RegistryType::MultiString)
    {
        return 0;
    }
    values = unitsTexts(read.data);
    return 1;
}

std::uint32_t RegistryKey::valueSize(const CStr& valueName)
{
    Platform::RegistryValue read;
    // Unlike the other reads, this neither opens nor closes the key, so it answers only after a
    // public open() has left m_open set.
    if (!m_open || Platform::SystemSetup::backend()->queryValue(name(), valueName, read) != 0)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(read.data.size());
}

int RegistryKey::setValue(const CStr& valueName, const Platform::RegistryValue& value)
{
    // create() opens an existing key or creates a missing one, so writing a value can also create
    // its key.
    if (create() == 0)
    {
        return 0;
    }
    const std::uint32_t error = Platform::SystemSetup::backend()->setValue(name(), valueName, value);
    close();
    return error == 0 ? 1 : fail(error);
}

int RegistryKey::writeDword(const CStr& valueName, std::uint32_t value)
{
    Platform::RegistryValue written{Platform::RegistryType::Dword, {}};
    for (int i = 0; i < 4; ++i)
    {
        written.data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return setValue(valueName, written);
}

int RegistryKey::writeValue(const CStr& valueName, const CStr& text, std::uint32_t type)
{
    // Other types are refused before the registry is touched.
    if (type != Platform::RegistryType::String && type != Platform::RegistryType::ExpandString)
    {
        return fail(InvalidParameter);
    }
    Platform::RegistryValue written{type, {}};
    appendUnits(written.data, text);
    return setValue(valueName, written);
}

int RegistryKey::writeMultiString(const CStr& valueName, const std::vector<CStr>& texts)
{
    Platform::RegistryValue written{Platform::RegistryType::MultiString, {}};
    for (const CStr& text : texts)
    {
        // An empty text is refused before anything is written, so a rejected list writes nothing.
        if (text.empty())
        {
            // An empty text would end the list early.
            return fail(InvalidParameter);
        }
        appendUnits(written.data, text);
    }
    // The extra terminator ends the list; an empty list is written as two zero bytes.
    appendUnits(written.data, std::u16string());
    return setValue(valueName, written);
}

int RegistryKey::writeBytes(const CStr& valueName, std::span<const std::uint8_t> data, std::uint32_t type)
{
    return setValue(valueName, Platform::RegistryValue{type, {data.begin(), data.end()}});
}

int RegistryKey::deleteValue(const CStr& valueName)
{
    if (open() == 0)
    {
        return 0;
    }
    const std::uint32_t error = Platform::SystemSetup::backend()->deleteValue(name(), valueName);
    close();
    return error == 0 ? 1 : fail(error);
}

int RegistryKey::deleteKey()
{
    const std::uint32_t access = m_access;
    // Existence is probed with read access only, so a read-only probe does not fail where the
    // stored mask would be refused; the mask is restored before the tree is deleted.
    m_access = Platform::RegistryAccess::Read;
    const bool present = exists() != 0;
    m_access = access;
    if (!present)
    {
        // A key that is already absent counts as deleted; any other failure to open answers 0.
        return m_lastError == FileNotFound ? 1 : 0;
    }
    return deleteTree(m_subKey);
}

int RegistryKey::deleteTree(const CStr& subKey)
{
    return deleteTree(subKey, 0);
}

int RegistryKey::deleteTree(const CStr& subKey, int depth)
{
    // Each level of subkeys adds one to the depth; a tree deeper than MaxTreeDepth, or an empty
    // sub-key, fails with InvalidParameter.
    if (depth > MaxTreeDepth || subKey.empty())
    {
        return fail(InvalidParameter);
    }
    const auto backend = Platform::SystemSetup::backend();
    const Platform::RegistryKeyName key = nameOf(subKey);
    const std::uint32_t opened = backend->openKey(key, m_access);
    if (opened != 0)
    {
        return fail(opened);
    }
    // Each pass deletes the first subkey; one that stays ends the walk, so
    // the loop runs at most once per subkey.
    for (;;)
    {
        std::u16string child;
        // Index 0 is asked for every time because the previous first child has just been deleted.
        // For A\B\C, the walk deletes C, then B, then A.
        const std::uint32_t error = backend->enumerateSubkey(key, 0, child);
        if (error == NoMoreItems)
        {
            break;
        }
        if (error != 0)
        {
            return fail(error);
        }
        if (deleteTree(CStr(subKey + u"\\" + child), depth + 1) == 0)
        {
            return 0;
        }
    }
    // The key itself is deleted only after its last subkey is gone.
    const std::uint32_t error = backend->deleteKey(key);
    return error == 0 ? 1 : fail(error);
}
