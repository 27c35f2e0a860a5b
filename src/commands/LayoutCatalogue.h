#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// One structure of the layout catalogue: its name (at most 63 characters,
// NUL-terminated) and its total size in bytes.
struct LayoutStructRecord
{
    char name[64];
    std::uint64_t size;
};

// One field of the layout catalogue: the index of its structure in the
// structure table, its name, byte offset, size in bytes and type text (the
// texts at most 63 characters, NUL-terminated).
struct LayoutFieldRecord
{
    std::uint64_t structIndex;
    char name[64];
    std::uint64_t offset;
    std::uint64_t size;
    char type[64];
};

struct LayoutStructTable
{
    static constexpr std::size_t Capacity = 256;
    LayoutStructRecord entries[Capacity];
    std::uint64_t count;
};

struct LayoutFieldTable
{
    static constexpr std::size_t Capacity = 2560;
    LayoutFieldRecord entries[Capacity];
    std::uint64_t count;
};

// The two tables that describe the controller's data structures: structures
// and fields, appended in registration order and never removed. Fixed-size
// storage, no allocation per record. Records beyond a table's capacity are
// dropped. No lock: the tables are filled on one thread before any other
// uses the library.
class LayoutCatalogue
{
public:
    constexpr LayoutCatalogue() = default;

    // Appends a structure of size 0; a longer name is cut to 63 characters.
    // An existing entry of the same name is not looked for.
    void addStruct(std::string_view name);

    // Appends a field to the first structure of that name. A type text that
    // contains "OA_" loses its first three characters ("OA_BYTE []" is stored
    // as "BYTE []"); other type texts are stored as given. Nothing is added
    // when no structure has the name.
    void addField(std::string_view structName, std::string_view fieldName, std::uint64_t offset,
                  std::uint64_t size, std::string_view typeText);

    // Sets the total size of the first structure of that name, if any.
    void setStructSize(std::string_view structName, std::uint64_t size);

    const LayoutStructTable& structTable() const noexcept { return m_structs; }
    const LayoutFieldTable& fieldTable() const noexcept { return m_fields; }

private:
    // Index of the first structure whose stored name equals the given one in
    // its first 64 characters; the table's count when there is none.
    std::uint64_t find(std::string_view name) const noexcept;

    LayoutStructTable m_structs{};
    LayoutFieldTable m_fields{};
};

// The process-wide catalogue, zero at load, filled by
// registerControllerStructureLayouts.
const LayoutStructTable& layoutStructTable() noexcept;
const LayoutFieldTable& layoutFieldTable() noexcept;

void addLayoutStruct(std::string_view name);
void addLayoutField(std::string_view structName, std::string_view fieldName, std::uint64_t offset,
                    std::uint64_t size, std::string_view typeText);
void setLayoutStructSize(std::string_view structName, std::uint64_t size);
