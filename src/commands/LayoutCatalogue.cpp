/*
 * Keeps the process-wide layout catalogue in a zero-initialised static and fills it through free
 * functions that forward to its methods. Fields find their structure by name, so a structure must
 * be added before its fields.
 */
#include "commands/LayoutCatalogue.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::size_t TextCapacity = 64;

// Clears the 64 characters and copies at most 63 of the text, so the stored
// text always ends in NUL.
void storeText(char (&target)[TextCapacity], std::string_view text)
{
    std::memset(target, 0, TextCapacity);
    // find returns npos when there is no NUL, so the cut falls at 63 characters: an 80-character
    // name keeps its first 63.
    text = text.substr(0, std::min(text.find('\0'), TextCapacity - 1));
    std::memcpy(target, text.data(), text.size());
}

std::string_view storedText(const char (&text)[TextCapacity])
{
    // Stops at the first NUL. storeText always leaves one within the first 64 characters, so a
    // stored text's length is at most 63.
    return std::string_view(text,
                            static_cast<std::size_t>(std::find(text, text + TextCapacity, '\0') - text));
}

// constinit makes the catalogue constant-initialised, so its tables are zero before any dynamic
// initialiser could register into them.
constinit LayoutCatalogue s_catalogue;

} // namespace

void LayoutCatalogue::addStruct(std::string_view name)
{
    if (m_structs.count >= LayoutStructTable::Capacity)
    {
        return;
    }
    LayoutStructRecord& record = m_structs.entries[m_structs.count];
    storeText(record.name, name);
    // The size stays 0 until setStructSize names this structure.
    record.size = 0;
    ++m_structs.count;
}

void LayoutCatalogue::addField(std::string_view structName, std::string_view fieldName, std::uint64_t offset,
                               std::uint64_t size, std::string_view typeText)
{
    const std::uint64_t index = find(structName);
    if (index == m_structs.count || m_fields.count >= LayoutFieldTable::Capacity)
    {
        return;
    }
    if (typeText.size() >= 3 && typeText.find("OA_") != std::string_view::npos)
    {
        typeText.remove_prefix(3);
    }
    LayoutFieldRecord& record = m_fields.entries[m_fields.count];
    // The index ties the field to its structure's record; records are never removed, so the index
    // stays valid.
    record.structIndex = index;
    storeText(record.name, fieldName);
    record.offset = offset;
    record.size = size;
    storeText(record.type, typeText);
    ++m_fields.count;
}

void LayoutCatalogue::setStructSize(std::string_view structName, std::uint64_t size)
{
    const std::uint64_t index = find(structName);
    if (index != m_structs.count)
    {
        m_structs.entries[index].size = size;
    }
}

std::uint64_t LayoutCatalogue::find(std::string_view name) const noexcept
{
    // A name is compared as a C text of at most 64 characters: a name longer
    // than 63 never equals a stored one, which is cut to 63.
    name = name.substr(0, std::min(name.find('\0'), TextCapacity));
    for (std::uint64_t i = 0; i < m_structs.count; ++i)
    {
        if (storedText(m_structs.entries[i].name) == name)
        {
            return i;
        }
    }
    // The count serves as the not-found marker, because it is never a valid index.
    return m_structs.count;
}

const LayoutStructTable& layoutStructTable() noexcept
{
    return s_catalogue.structTable();
}

const LayoutFieldTable& layoutFieldTable() noexcept
{
    return s_catalogue.fieldTable();
}

void addLayoutStruct(std::string_view name)
{
    s_catalogue.addStruct(name);
}

void addLayoutField(std::string_view structName, std::string_view fieldName, std::uint64_t offset,
                    std::uint64_t size, std::string_view typeText)
{
    s_catalogue.addField(structName, fieldName, offset, size, typeText);
}

void setLayoutStructSize(std::string_view structName, std::uint64_t size)
{
    s_catalogue.setStructSize(structName, size);
}
