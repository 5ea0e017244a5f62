# SPDX-License-Identifier: Zlib
# Files, folders and processes over POSIX, in every build; the desktop's threads (the
# journal's writer) and dynamic loading come from the system's libraries.
# Every source of this folder.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND TESSARY_PLATFORM_SOURCES ${sources})
if(NOT EMSCRIPTEN)
  find_package(Threads REQUIRED)
  list(APPEND TESSARY_PLATFORM_LIBRARIES Threads::Threads ${CMAKE_DL_LIBS})
endif()
