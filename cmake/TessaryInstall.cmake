# Installation and packaging. Relative destinations throughout, so that
# `cmake --install <build> --prefix P`, DESTDIR and CPack all place the same tree:
#   component "game": the game, its assets, desktop entry, icons and metainfo;
#   component "dev":  the runtime library, its public headers, the CMake package
#                     and the archive packer.

include(CMakePackageConfigHelpers)
include(cmake/TessaryHeaders.cmake)

# --- the game ---------------------------------------------------------------
install(TARGETS vexolids RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY Media/ DESTINATION ${TESSARY_GAME_DATADIR}/vexolids/Media COMPONENT game
    PATTERN "hiscore.bin" EXCLUDE)

configure_file(packaging/vexolids.desktop.in ${CMAKE_BINARY_DIR}/packaging/${VEXOLIDS_APP_ID}.desktop @ONLY)
configure_file(packaging/vexolids.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/packaging/${VEXOLIDS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VEXOLIDS_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VEXOLIDS_APP_ID}.metainfo.xml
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
install(TARGETS tessary-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dev)
# Headers keep their runtime/... paths below include/tessary, as game code names them.
tessary_public_headers(TESSARY_PUBLIC_HEADERS runtime/tessary.h)
foreach(header ${TESSARY_PUBLIC_HEADERS})
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tessary/${folder} COMPONENT dev)
endforeach()
install(EXPORT TessaryTargets NAMESPACE Tessary:: DESTINATION ${TESSARY_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(cmake/TessaryConfig.cmake.in
    ${CMAKE_BINARY_DIR}/cmake/TessaryConfig.cmake INSTALL_DESTINATION ${TESSARY_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/TessaryConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/TessaryConfig.cmake
    ${CMAKE_BINARY_DIR}/cmake/TessaryConfigVersion.cmake
    DESTINATION ${TESSARY_CMAKE_DIR} COMPONENT dev)

# --- Debian packages: `cpack -G DEB` in the build folder -----------------------
set(CPACK_PACKAGE_NAME vexolids)
set(CPACK_PACKAGE_VENDOR "The Tessary developers")
set(CPACK_PACKAGE_CONTACT "The Tessary developers <maintainers@tessary.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vertical arcade shooter")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vexolids)
# The prefix the build was configured for: the game looks for its data there.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for a distribution's package.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_COMPONENTS_ALL game dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vexolids)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DESCRIPTION "Vertical arcade shooter
 Steer a ship along the bottom of the screen and shoot down the waves of
 enemies coming down at it. The game can also play by itself (--demo).")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtessary-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# What a game built on the runtime needs to compile and link.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "cmake, pkg-config, libsdl2-dev, libsdl2-mixer-dev, libgl-dev, libpng-dev, libjpeg-dev, zlib1g-dev, liblzo2-dev, libxkbcommon-dev, libxkbcommon-x11-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Tessary game runtime (static library, headers, CMake package)
 A small C++20 game runtime over SDL2, SDL2_mixer and OpenGL: window, frame
 pacing, input, sprites and bitmap fonts, sound and music, files and a packed
 archive, and grid path-finding. Includes the tessary-pack archive packer.")
include(CPack)
