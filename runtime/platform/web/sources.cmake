# SPDX-License-Identifier: Zlib
# The browser's platform: the page's canvas and its WebGL context, events and keys,
# Web Audio, the files kept in IndexedDB, and the browser's image decoders and
# compression streams.
# Every source of this folder.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND TESSARY_PLATFORM_SOURCES ${sources})
