# SPDX-License-Identifier: Zlib
# Installation and packaging. Relative destinations throughout, so that
# `cmake --install <build> --prefix P`, DESTDIR and CPack all place the same tree:
#   component "game": the game, its assets, desktop entry, icons and metainfo;
#   component "dev":  the runtime library, its public headers, the CMake package
#                     and the archive packer.

include(CMakePackageConfigHelpers)
include(${PROJECT_SOURCE_DIR}/cmake/TessaryHeaders.cmake)

# --- the game ---------------------------------------------------------------
# Its folders (games/ and share/games/ under /usr) are chosen with the game's target.
install(TARGETS vexolids RUNTIME DESTINATION ${VEXOLIDS_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY Media/ DESTINATION ${VEXOLIDS_INSTALL_DATADIR}/Media COMPONENT game
    PATTERN "hiscore.bin" EXCLUDE)

configure_file(packaging/vexolids.desktop.in ${PROJECT_BINARY_DIR}/packaging/${VEXOLIDS_APP_ID}.desktop @ONLY)
configure_file(packaging/vexolids.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/packaging/${VEXOLIDS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${VEXOLIDS_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${VEXOLIDS_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size 48 64 128 256)
    install(FILES packaging/icons/vexolids-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${VEXOLIDS_APP_ID}.png COMPONENT game)
endforeach()

# --- the runtime as a package -------------------------------------------------
set(TESSARY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tessary)
install(TARGETS tessary tessary_main EXPORT TessaryTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
# The packer is in the package too (Tessary::pack), for build steps that append a
# game's assets to it.
set_target_properties(tessary-pack PROPERTIES EXPORT_NAME pack)
add_executable(Tessary::pack ALIAS tessary-pack)
install(TARGETS tessary-pack EXPORT TessaryTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dev)
# Headers keep their runtime/... paths below include/tessary, as game code names them.
tessary_public_headers(TESSARY_PUBLIC_HEADERS runtime/tessary.h)
foreach(header ${TESSARY_PUBLIC_HEADERS})
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tessary/${folder} COMPONENT dev)
endforeach()
# The examples, each a folder to copy and build against the installed runtime.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libtessary-dev/examples
    COMPONENT dev PATTERN "screenshot.png" EXCLUDE)
install(EXPORT TessaryTargets NAMESPACE Tessary:: DESTINATION ${TESSARY_CMAKE_DIR} COMPONENT dev)
# The package defines tessary_web_page too, which does nothing on the desktop.
file(READ ${PROJECT_SOURCE_DIR}/cmake/TessaryWebPage.cmake TESSARY_WEB_PAGE_FUNCTION)
set(TESSARY_WEB_FILES_DIR "")
configure_package_config_file(cmake/TessaryConfig.cmake.in
    ${PROJECT_BINARY_DIR}/cmake/TessaryConfig.cmake INSTALL_DESTINATION ${TESSARY_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/TessaryConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/TessaryConfig.cmake
    ${PROJECT_BINARY_DIR}/cmake/TessaryConfigVersion.cmake
    DESTINATION ${TESSARY_CMAKE_DIR} COMPONENT dev)

# --- manual pages, licence and changelog of each package ----------------------
# lintian reports no errors and no warnings on the packages; what it still says is
# information only: the programs and the library are built with the project's own
# flags (no -D_FORTIFY_SOURCE or -z now hardening, a .comment section), and the
# licence note Media/README sits with the game's data.
# Compressed as Debian wants them: gzip -9, without a time stamp, so that two builds
# of one source give the same bytes.
find_program(TESSARY_GZIP gzip REQUIRED)
function(tessary_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${TESSARY_GZIP} -9nc ${source} > ${output}
        DEPENDS ${source} VERBATIM)
endfunction()
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
tessary_gzip(${PROJECT_SOURCE_DIR}/packaging/vexolids.6 ${packaging_out}/vexolids.6.gz)
tessary_gzip(${PROJECT_SOURCE_DIR}/packaging/tessary-pack.1 ${packaging_out}/tessary-pack.1.gz)
set(TESSARY_PACKAGE_DOCS ${packaging_out}/vexolids.6.gz ${packaging_out}/tessary-pack.1.gz)
foreach(component game dev)
    set(PACKAGE vexolids)
    if(component STREQUAL "dev")
        set(PACKAGE libtessary-dev)
    endif()
    configure_file(packaging/debian/changelog.in ${packaging_out}/${PACKAGE}/changelog.Debian @ONLY)
    tessary_gzip(${packaging_out}/${PACKAGE}/changelog.Debian
        ${packaging_out}/${PACKAGE}/changelog.Debian.gz)
    list(APPEND TESSARY_PACKAGE_DOCS ${packaging_out}/${PACKAGE}/changelog.Debian.gz)
    # The packages are native (this project makes them itself; no Debian revision),
    # and a native package's changelog is named changelog.gz.
    install(FILES packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PACKAGE} COMPONENT ${component})
    install(FILES ${packaging_out}/${PACKAGE}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PACKAGE} RENAME changelog.gz
        COMPONENT ${component})
endforeach()
add_custom_target(tessary_package_docs ALL DEPENDS ${TESSARY_PACKAGE_DOCS})
install(FILES ${packaging_out}/vexolids.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${packaging_out}/tessary-pack.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT dev)

# --- Debian packages: `cpack -G DEB` in the build folder -----------------------
set(CPACK_PACKAGE_NAME vexolids)
set(CPACK_PACKAGE_VENDOR "The Tessary developers")
set(CPACK_PACKAGE_CONTACT "The Tessary developers <maintainers@tessary.org>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vexolids)
# The prefix the build was configured for: the game looks for its data there.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for a distribution's package.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_COMPONENTS_ALL game dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program and the packer go in stripped (the static libraries keep their symbols,
# which a game links against).
set(CPACK_STRIP_FILES ON)
# Each package has its own synopsis: with no project-wide summary set, CPack takes a
# component's description as the whole field, its first line the synopsis. CPack
# indents the other lines itself (an empty line becomes " ."), so they are written
# without indentation here.
set(CPACK_COMPONENT_GAME_DESCRIPTION "vertical arcade shooter
Steer a ship along the bottom of the screen and shoot down the waves of
enemies coming down at it. The game can also play by itself (--demo).

Vexolids is the game that ships with the Tessary runtime.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "C++20 game runtime over SDL2 and OpenGL (development files)
Tessary is a small game runtime for Linux desktops: window, frame pacing,
input, sprites and bitmap fonts, sound and music, files and a packed
archive, and grid path-finding.

This package holds the static library, its headers, the CMake package
(find_package(Tessary)), the tessary-pack archive packer and the examples.")
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vexolids)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtessary-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# What a game built on the runtime needs to compile and link.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "cmake, pkg-config, libsdl2-dev, libsdl2-mixer-dev, libgl-dev, libpng-dev, libjpeg-dev, zlib1g-dev, liblzo2-dev, libxkbcommon-dev, libxkbcommon-x11-dev")
include(CPack)
