# SPDX-License-Identifier: Zlib
# The web build (emcmake cmake; scripts/build-web drives it): the runtime on the
# browser's platform (runtime/platform/web) and the shader renderer, the game and
# the examples linked to WebAssembly with Asyncify, so that each program's own
# loop yields to the page once a frame.
set(CMAKE_EXECUTABLE_SUFFIX ".js")

# The runtime on the browser's platform (runtime/platform/platform.cmake picks it).
include(${PROJECT_SOURCE_DIR}/cmake/TessaryRuntime.cmake)
# Installed games' data: /assets/<game>/<asset folder> in the page's files.
target_compile_definitions(tessary PRIVATE TESSARY_DATA_DIR="/assets")

# Link settings every web program shares: WebGL 1 through the GLES2 entry points,
# Asyncify for sleeping inside the loop, a growing heap.
set(TESSARY_WEB_BASE_LINK_OPTIONS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sOFFSCREEN_FRAMEBUFFER=1
  -sEXIT_RUNTIME=1)
# Games add IndexedDB for saves, and the file system for the page's script
# (web/tessary-pre.js) and the browser tests.
set(TESSARY_WEB_LINK_OPTIONS ${TESSARY_WEB_BASE_LINK_OPTIONS}
  -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['addRunDependency','removeRunDependency','FS']")

# A web program: its sources with the runtime's entry and the page (the caller
# preloads its assets).
function(tessary_web_program name page)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tessary_main tessary)
  target_link_options(${name} PRIVATE ${TESSARY_WEB_LINK_OPTIONS})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${PROJECT_BINARY_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/tessary-pre.js
      ${PROJECT_BINARY_DIR}/tessary-pre.js)
endfunction()

file(GLOB VEXOLIDS_SOURCES CONFIGURE_DEPENDS game/*.cpp)
tessary_web_program(vexolids ${PROJECT_SOURCE_DIR}/web/index.html ${VEXOLIDS_SOURCES})
# The game's Media where an installed game's data is (/assets/vexolids/Media), so
# that its best score goes to the user's data folder, kept in IndexedDB.
target_link_options(vexolids PRIVATE
  "--preload-file=${PROJECT_SOURCE_DIR}/Media@/assets/vexolids/Media" "--exclude-file=*hiscore.bin")

# The examples, each in build-web/examples/<name>/: <name>.js, .wasm, .data (the
# files of its folder but its sources and screenshot, at the file system's root,
# where a program without a folder of its own starts) and its page.
file(GLOB TESSARY_WEB_EXAMPLES LIST_DIRECTORIES true CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/examples/*)
foreach(folder ${TESSARY_WEB_EXAMPLES})
  if(NOT EXISTS ${folder}/main.cpp)
    continue()
  endif()
  get_filename_component(example ${folder} NAME)
  set(out ${PROJECT_BINARY_DIR}/examples/${example})
  add_executable(example_${example} ${folder}/main.cpp)
  set_target_properties(example_${example} PROPERTIES
    OUTPUT_NAME ${example} RUNTIME_OUTPUT_DIRECTORY ${out})
  target_link_libraries(example_${example} PRIVATE tessary_main tessary)
  target_link_options(example_${example} PRIVATE ${TESSARY_WEB_LINK_OPTIONS}
    "--preload-file=${folder}@/" "--exclude-file=*.cpp" "--exclude-file=CMakeLists.txt"
    "--exclude-file=screenshot.png")
  set(TESSARY_EXAMPLE ${example})
  configure_file(${PROJECT_SOURCE_DIR}/web/example.html ${out}/index.html @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/web/tessary-pre.js ${out}/tessary-pre.js COPYONLY)
endforeach()

# The platform probe the browser tests run beside its desktop build.
add_executable(probe tests/web/browser/probe.cpp)
target_link_libraries(probe PRIVATE tessary)
target_link_options(probe PRIVATE ${TESSARY_WEB_BASE_LINK_OPTIONS})
add_custom_command(TARGET probe POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/probe.html ${PROJECT_BINARY_DIR}/probe.html)

# The image probe: the game's PNGs through the browser's decoding, compared by the
# browser tests with the desktop's libpng.
add_executable(image_probe tests/web/browser/image_probe.cpp)
target_link_libraries(image_probe PRIVATE tessary)
target_link_options(image_probe PRIVATE ${TESSARY_WEB_BASE_LINK_OPTIONS}
  "--preload-file=${PROJECT_SOURCE_DIR}/Media@/assets/Media" "--exclude-file=*hiscore.bin")
