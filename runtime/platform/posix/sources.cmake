# SPDX-License-Identifier: Zlib
# Files, folders and processes over POSIX, in every build.
find_package(Threads REQUIRED)
# Every source of this folder.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND TESSARY_PLATFORM_SOURCES ${sources})
list(APPEND TESSARY_PLATFORM_LIBRARIES Threads::Threads ${CMAKE_DL_LIBS})
