# SPDX-License-Identifier: Zlib
# The API reference: Doxygen over the public headers (the ones installed), built
# with the project when Doxygen is there and installed with the -dev package.

find_program(TESSARY_DOXYGEN doxygen)
set(TESSARY_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
set(TESSARY_DOC_FILES "")
foreach(header ${TESSARY_PUBLIC_HEADERS})
  list(APPEND TESSARY_DOC_FILES ${PROJECT_SOURCE_DIR}/${header})
endforeach()
list(JOIN TESSARY_DOC_FILES " " TESSARY_DOC_INPUT)
string(APPEND TESSARY_DOC_INPUT " ${PROJECT_SOURCE_DIR}/docs/reference.md")
configure_file(docs/Doxyfile.in ${TESSARY_DOCS_DIR}/Doxyfile @ONLY)

if(TESSARY_DOXYGEN)
  add_custom_command(OUTPUT ${TESSARY_DOCS_DIR}/html/index.html
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/docs ${PROJECT_BINARY_DIR}
    DEPENDS ${TESSARY_DOC_FILES} ${PROJECT_SOURCE_DIR}/docs/reference.md
      ${PROJECT_SOURCE_DIR}/scripts/doc-filter ${TESSARY_DOCS_DIR}/Doxyfile
    COMMENT "API reference")
  add_custom_target(docs ALL DEPENDS ${TESSARY_DOCS_DIR}/html/index.html)
  install(DIRECTORY ${TESSARY_DOCS_DIR}/html/
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libtessary-dev/reference COMPONENT dev)
endif()
