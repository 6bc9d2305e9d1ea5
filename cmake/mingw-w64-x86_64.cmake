# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which gives
# std::thread and std::mutex through winpthreads). Test executables run under wine.
# The whole program's build names the Qt for Windows it builds against (scripts/build-qt-windows)
# as -DCMAKE_FIND_ROOT_PATH=<its prefix>, searched before mingw-w64's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Qt-free core's executables are fully static: they run under wine (or on any Windows)
# without the compiler's DLLs. The program uses Qt's DLLs, and so the compiler's runtime as DLLs
# too, one copy for all of them; they go with it in its folder.
if(QUOVERA_CORE_ONLY)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# Test discovery and CTest run the executables through wine, with its diagnostics silenced.
find_program(QUOVERA_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEDEBUG=-all ${QUOVERA_WINE})
