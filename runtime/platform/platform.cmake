# SPDX-License-Identifier: Zlib
# Picks the platform a build runs on, once: the browser's for an emscripten build,
# SDL's with the desktop's libraries otherwise. Each folder's sources.cmake adds its
# sources to TESSARY_PLATFORM_SOURCES and what they link to TESSARY_PLATFORM_LIBRARIES.
set(TESSARY_PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/current_platform.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/fixed_deflate.cpp)
set(TESSARY_PLATFORM_LIBRARIES "")
if(EMSCRIPTEN)
  # posix: files and processes (emscripten's C library); gl: the shader renderer over
  # WebGL; web: the page's canvas, events, Web Audio and the browser's decoders.
  set(TESSARY_PLATFORM_FOLDERS posix gl web)
else()
  # sdl: windows, events, audio; desktop: libpng, libjpeg, LZO and zlib.
  set(TESSARY_PLATFORM_FOLDERS posix gl sdl desktop)
endif()
foreach(folder ${TESSARY_PLATFORM_FOLDERS})
  include(${CMAKE_CURRENT_LIST_DIR}/${folder}/sources.cmake)
endforeach()
