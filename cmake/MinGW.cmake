# Cross-compiles for Windows. KIV_ARCH is i686 or x86_64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KIV_ARCH})
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIV_ARCH)

set(CMAKE_CXX_COMPILER ${KIV_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${KIV_ARCH}-w64-mingw32-windres)
set(KIV_WIDL ${KIV_ARCH}-w64-mingw32-widl)

# Test programs get a second start where Wine failed to start them. 32-bit ones run in the root of tools/wine32.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run --again-if-unstarted)
if(KIV_ARCH STREQUAL i686)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --x86)
endif()
