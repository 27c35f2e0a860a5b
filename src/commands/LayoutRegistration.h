#pragma once

#include <cstdint>
#include <span>

// One row of a structure's layout, top to bottom: a named field with the type
// text it is registered with, or an unnamed gap (name and type null) whose
// bytes belong to the structure but are not registered.
struct LayoutRowDescription
{
    const char* name;
    std::uint64_t size;
    const char* type;
};

// One structure of the controller's data structures with its rows.
struct LayoutStructDescription
{
    const char* name;
    std::uint64_t size;
    std::span<const LayoutRowDescription> rows;
};

constexpr std::uint64_t layoutRowsTotal(std::span<const LayoutRowDescription> rows)
{
    std::uint64_t total = 0;
    for (const LayoutRowDescription& row : rows)
    {
        total += row.size;
    }
    return total;
}

// Every structure of the catalogue in registration order (nested structures
// before the structures that hold them).
std::span<const LayoutStructDescription> controllerStructureLayouts();

// Fills the layout catalogue once per process and, in the same first call,
// sets the command timing switch from *commandTimingLogEnabled (a null
// pointer counts as off). Every later call returns at once and changes
// nothing, the switch included.
void registerControllerStructureLayouts(const bool* commandTimingLogEnabled);
