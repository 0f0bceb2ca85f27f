# Cross-building the Windows program with Debian's MinGW-w64. The preset sets
# VERNISSO_MINGW_ARCH: i686 for the product, x86_64 for its twin.
if(NOT VERNISSO_MINGW_ARCH MATCHES "^(i686|x86_64)$")
    message(FATAL_ERROR "VERNISSO_MINGW_ARCH must be i686 or x86_64")
endif()
# The compiler checks' scratch projects read this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VERNISSO_MINGW_ARCH)
set(triplet ${VERNISSO_MINGW_ARCH}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${VERNISSO_MINGW_ARCH})
set(CMAKE_C_COMPILER ${triplet}-gcc)
# The posix thread model: the tests' framework needs std::mutex.
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The programs run here under Wine, each test on its own virtual display.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/wine-run)
