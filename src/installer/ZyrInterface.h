#pragma once

#include <cstdint>

// The installer host's interface to a component library: four exported
// functions, each answering a 32-bit integer, and the library's entry point,
// which the loader calls when it attaches the library to the process and
// detaches it. Texts are UTF-16.
//
// The library exports the four under the names in ExportNames; the functions
// below are their bodies and the entry point's. The component is made at
// attach and started (package files, present devices, engine options) at the
// first export call, outside the loader's call. WrapUp runs alone: a call
// under way on another thread (an Install still flashing) returns first.
// When WrapUp has returned the library holds no reference on itself and runs
// no thread, so that the host's unload detaches it at once. A detach because
// the process ends (the reserved value set) waits for nothing and deletes
// nothing: the component log gets its closing lines when it can.

namespace Zyr
{

// Reasons of the entry point.
enum EntryReason : std::uint32_t
{
    ProcessDetach = 0,
    ProcessAttach = 1,
    ThreadAttach = 2,
    ThreadDetach = 3,
};

// Property ids of GetProperty.
enum PropertyId : std::uint32_t
{
    PropertyName = 1,
    PropertyDescription = 2,
    PropertyVersionCurrent = 3,
    PropertyVersionNew = 4,
    PropertyInstallState = 5,
    PropertySupportSilentInstall = 6,
    PropertySupportSilentUpdate = 7,
    PropertySupportDowngrade = 8,
};

// The interface version GetInterfaceVersion answers.
constexpr std::int32_t InterfaceVersion = 100;
// The install-state record: a 32-bit state code, then 1024 UTF-16 units.
constexpr std::uint32_t InstallStateRecordSize = 2052;

using MessageCallback = void (*)(const char16_t* text);

using GetInterfaceVersionFunction = std::int32_t (*)(std::int32_t* version);
using GetPropertyFunction = std::int32_t (*)(std::uint32_t id, void* out, std::uint32_t size,
                                             const char16_t* language);
using InstallFunction = std::int32_t (*)(std::uint32_t first, MessageCallback callback, char16_t* text,
                                         std::uint32_t length, const char16_t* language);
using WrapUpFunction = std::int32_t (*)();

namespace ExportNames
{
constexpr const char* GetInterfaceVersion = "GetInterfaceVersion";
constexpr const char* GetProperty = "GetProperty";
constexpr const char* Install = "Install";
constexpr const char* WrapUp = "WrapUp";
} // namespace ExportNames

std::int32_t entryPoint(void* module, std::uint32_t reason, void* reserved);
std::int32_t getInterfaceVersion(std::int32_t* version);
std::int32_t getProperty(std::uint32_t id, void* out, std::uint32_t size, const char16_t* language);
std::int32_t install(std::uint32_t first, MessageCallback callback, char16_t* text, std::uint32_t length,
                     const char16_t* language);
std::int32_t wrapUp();

} // namespace Zyr
