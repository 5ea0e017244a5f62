# SPDX-License-Identifier: Zlib
# The web kit (scripts/build-web --install DIR): the runtime built for the browser,
# its public headers, the CMake package (find_package(Tessary) in an emcmake build,
# with tessary_web_page) and the page files, so that a game outside this tree builds
# for the browser from its desktop CMakeLists.txt.
include(CMakePackageConfigHelpers)
include(${PROJECT_SOURCE_DIR}/cmake/TessaryHeaders.cmake)

set(TESSARY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tessary)
install(TARGETS tessary tessary_main EXPORT TessaryTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
tessary_public_headers(TESSARY_PUBLIC_HEADERS runtime/tessary.h)
foreach(header ${TESSARY_PUBLIC_HEADERS})
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tessary/${folder})
endforeach()
# The page template and its script, which tessary_web_page writes beside a program.
set(TESSARY_WEB_FILES_DIR ${CMAKE_INSTALL_DATADIR}/tessary/web)
install(FILES web/index.html web/tessary-pre.js DESTINATION ${TESSARY_WEB_FILES_DIR})
install(EXPORT TessaryTargets NAMESPACE Tessary:: DESTINATION ${TESSARY_CMAKE_DIR})
file(READ ${PROJECT_SOURCE_DIR}/cmake/TessaryWebPage.cmake TESSARY_WEB_PAGE_FUNCTION)
configure_package_config_file(cmake/TessaryConfig.cmake.in
    ${PROJECT_BINARY_DIR}/cmake/TessaryConfig.cmake INSTALL_DESTINATION ${TESSARY_CMAKE_DIR}
    PATH_VARS TESSARY_WEB_FILES_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/TessaryConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/TessaryConfig.cmake
    ${PROJECT_BINARY_DIR}/cmake/TessaryConfigVersion.cmake
    DESTINATION ${TESSARY_CMAKE_DIR})
