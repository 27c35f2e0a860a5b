#pragma once

#include <cstdint>

// What the loader calls while it attaches the library to the process and
// detaches it again: on Windows the library's DllMain, elsewhere its start
// and end functions (one source per system below posix/ and windows/). Both
// hand the library's module handle and the reason (Zyr::EntryReason) to the
// entry point the library defines, and for a detach a reserved value that is
// set when the process ends rather than the library being unloaded. It runs
// inside the loader's call: it starts no thread, loads no library and waits
// for nothing.
std::int32_t libraryEntryPoint(void* module, std::uint32_t reason, void* reserved);
