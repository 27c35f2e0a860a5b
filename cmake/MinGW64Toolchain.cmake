# Cross build for 64-bit Windows with Debian's mingw-w64 tool chain (the
# POSIX thread model, for std::thread and std::mutex). Libraries built for
# Windows (Expat, GoogleTest, the JSON headers) are found below
# EF_WINDOWS_PREFIX; nothing of the build machine's own is. Programs built
# here run under Wine at configure time (try_run) and in CTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(EF_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${EF_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EF_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${EF_MINGW_TRIPLET}-windres)

if(NOT EF_WINDOWS_PREFIX)
  set(EF_WINDOWS_PREFIX "$ENV{EF_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${EF_MINGW_TRIPLET} ${EF_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${EF_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(EF_WINE NAMES wine wine64)
if(EF_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${EF_WINE})
endif()

# The C and C++ runtimes and the thread library go into each program and
# DLL: what is built here needs no DLL but the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# zlib (libz-mingw-w64-dev) as its static library, not zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
