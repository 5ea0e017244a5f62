# SPDX-License-Identifier: Zlib
# The desktop's codecs: PNG over libpng, JPEG over libjpeg, the archive's LZO1X over
# liblzo2 and the journal's compression over zlib.
find_package(PkgConfig REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(LZO2 REQUIRED IMPORTED_TARGET lzo2)
# Every source of this folder.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND TESSARY_PLATFORM_SOURCES ${sources})
list(APPEND TESSARY_PLATFORM_LIBRARIES PNG::PNG JPEG::JPEG PkgConfig::LZO2 ZLIB::ZLIB)
