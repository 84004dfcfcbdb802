# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DKOBLI_WX_PREFIX=<toolkit folder>
# scripts/build-wx-mingw.sh builds that toolkit and prints its folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOBLI_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOBLI_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOBLI_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${KOBLI_MINGW_HOST}-windres)

# Libraries and headers come from the MinGW sysroot (and the toolkit prefix);
# programs that run during the build are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${KOBLI_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(KOBLI_WX_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KOBLI_WX_PREFIX})
  # Forced, so that a rebuilt toolkit in a new cache folder replaces the old one.
  set(wxWidgets_CONFIG_EXECUTABLE ${KOBLI_WX_PREFIX}/bin/wx-config CACHE FILEPATH "The toolkit's wx-config" FORCE)
endif()

# One self-contained program: the compiler's runtime is linked in, so nothing
# but Windows' own DLLs has to sit beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables run under Wine (scripts/wine-run.sh starts it).
get_filename_component(KOBLI_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KOBLI_SOURCE_ROOT}/scripts/wine-run.sh)
