#pragma once

#include "platform/SystemSetup.h"

#include <cstdint>
#include <vector>

namespace TestSupport
{

// A registry line of an INF's AddReg section, without its root and subkey
// (each test puts its own key in front), and the value the system's setup
// functions leave: before each case the key holds "Old", the DWORD 7.
struct InfRegistryCase
{
    const char* name;
    const char* entry;
    const char16_t* value;
    bool present;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
};

inline const std::vector<InfRegistryCase>& infRegistryCases()
{
    static const std::vector<InfRegistryCase> Cases = {
        {"NoOverwriteKeepsTheValue",
         "Old,0x2,new",
         u"Old",
         true,
         Platform::RegistryType::Dword,
         {7, 0, 0, 0}},
        {"OverwriteOnlySkipsAMissingValue", "New,0x20,new", u"New", false, 0, {}},
        {"DeleteValueDeletes", "Old,0x4", u"Old", false, 0, {}},
        {"DwordAsBytesIsLittleEndian",
         "N,0x10001,78,0,0,0",
         u"N",
         true,
         Platform::RegistryType::Dword,
         {120, 0, 0, 0}},
        {"DwordAsNumber", "N,0x10001,120", u"N", true, Platform::RegistryType::Dword, {120, 0, 0, 0}},
        {"TypeInTheHighWord",
         "Q,0x000B0001,01,02,03,04,05,06,07,08",
         u"Q",
         true,
         0x0B,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"MultiString",
         "M,0x10000,a,b",
         u"M",
         true,
         Platform::RegistryType::MultiString,
         {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
    };
    return Cases;
}

} // namespace TestSupport
