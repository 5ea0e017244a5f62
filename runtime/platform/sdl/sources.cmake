# SPDX-License-Identifier: Zlib
# The desktop's platform over SDL2: windows and GL contexts, events, input devices
# with the keyboard layout (libxkbcommon), sound and music (SDL2_mixer).
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon xkbcommon-x11 xcb)
# Every source of this folder.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND TESSARY_PLATFORM_SOURCES ${sources})
list(APPEND TESSARY_PLATFORM_LIBRARIES SDL2::SDL2 PkgConfig::SDL2_MIXER PkgConfig::XKBCOMMON)
