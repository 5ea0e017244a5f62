# SPDX-License-Identifier: Zlib
# The runtime library, tessary, for the desktop and the web alike: every .cpp of the
# layers above the platform, and the platform's own, which
# runtime/platform/platform.cmake picks for the build. The process entry
# (runtime/frame/main_entry.cpp) is a library of its own, tessary_main.
set(TESSARY_SOURCES "")
foreach(layer core values files audio graphics services input journal frame)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/runtime/${layer}/*.cpp)
  list(APPEND TESSARY_SOURCES ${sources})
endforeach()
list(REMOVE_ITEM TESSARY_SOURCES ${PROJECT_SOURCE_DIR}/runtime/frame/main_entry.cpp)
include(${PROJECT_SOURCE_DIR}/runtime/platform/platform.cmake)
add_library(tessary STATIC ${TESSARY_SOURCES} ${TESSARY_PLATFORM_SOURCES})
target_include_directories(tessary PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tessary>)
target_compile_features(tessary PUBLIC cxx_std_20)
target_link_libraries(tessary PUBLIC ${TESSARY_PLATFORM_LIBRARIES})
# Journals name the runtime version that recorded them.
set_source_files_properties(${PROJECT_SOURCE_DIR}/runtime/journal/journal_session.cpp PROPERTIES
  COMPILE_DEFINITIONS TESSARY_RUNTIME_VERSION="${PROJECT_VERSION}")

# The process entry: main() computes the show mode and hands over to RuntimeMain.
add_library(tessary_main STATIC ${PROJECT_SOURCE_DIR}/runtime/frame/main_entry.cpp)
target_link_libraries(tessary_main PUBLIC tessary)
set_target_properties(tessary_main PROPERTIES EXPORT_NAME main)
# The names a game outside this tree links against, usable inside it as well.
add_library(Tessary::tessary ALIAS tessary)
add_library(Tessary::main ALIAS tessary_main)
