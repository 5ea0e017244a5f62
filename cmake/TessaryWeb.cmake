# SPDX-License-Identifier: Zlib
# The web build (emcmake cmake; scripts/build-web drives it): the runtime on the
# browser's platform (runtime/platform/web) and the shader renderer, the game and
# the examples linked to WebAssembly with Asyncify, so that each program's own
# loop yields to the page once a frame.
set(CMAKE_EXECUTABLE_SUFFIX ".js")

# The runtime without the desktop's libraries: no SDL, no GL 1.x, no libpng,
# libjpeg, LZO or zlib (the browser decodes images and journals; web builds carry
# no archive).
file(GLOB_RECURSE TESSARY_WEB_SOURCES CONFIGURE_DEPENDS runtime/*.cpp)
list(FILTER TESSARY_WEB_SOURCES EXCLUDE REGEX "runtime/platform/(sdl|fake)/")
list(FILTER TESSARY_WEB_SOURCES EXCLUDE REGEX "runtime/platform/(gl/gl1_|posix/zlib_)")
list(FILTER TESSARY_WEB_SOURCES EXCLUDE REGEX
  "runtime/(graphics/(png_reader|jpeg_reader|png_writer)|files/archive_format|frame/main_entry)\\.cpp$")
add_library(tessary STATIC ${TESSARY_WEB_SOURCES})
target_include_directories(tessary PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_features(tessary PUBLIC cxx_std_20)
# Journals name the runtime version that recorded them, in the browser too.
set_source_files_properties(runtime/journal/journal_session.cpp PROPERTIES
  COMPILE_DEFINITIONS TESSARY_RUNTIME_VERSION="${PROJECT_VERSION}")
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
  add_executable(${name} ${ARGN} runtime/frame/main_entry.cpp)
  target_link_libraries(${name} PRIVATE tessary)
  target_link_options(${name} PRIVATE ${TESSARY_WEB_LINK_OPTIONS})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${CMAKE_BINARY_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/tessary-pre.js
      ${CMAKE_BINARY_DIR}/tessary-pre.js)
endfunction()

file(GLOB VEXOLIDS_SOURCES CONFIGURE_DEPENDS game/*.cpp)
tessary_web_program(vexolids ${CMAKE_SOURCE_DIR}/web/index.html ${VEXOLIDS_SOURCES})
# The game's Media where an installed game's data is (/assets/vexolids/Media), so
# that its best score goes to the user's data folder, kept in IndexedDB.
target_link_options(vexolids PRIVATE
  "--preload-file=${CMAKE_SOURCE_DIR}/Media@/assets/vexolids/Media" "--exclude-file=*hiscore.bin")

# The examples, each in build-web/examples/<name>/: <name>.js, .wasm, .data (the
# files of its folder but its sources and screenshot, at the file system's root,
# where a program without a folder of its own starts) and its page.
file(GLOB TESSARY_WEB_EXAMPLES LIST_DIRECTORIES true CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/examples/*)
foreach(folder ${TESSARY_WEB_EXAMPLES})
  if(NOT EXISTS ${folder}/main.cpp)
    continue()
  endif()
  get_filename_component(example ${folder} NAME)
  set(out ${CMAKE_BINARY_DIR}/examples/${example})
  add_executable(example_${example} ${folder}/main.cpp runtime/frame/main_entry.cpp)
  set_target_properties(example_${example} PROPERTIES
    OUTPUT_NAME ${example} RUNTIME_OUTPUT_DIRECTORY ${out})
  target_link_libraries(example_${example} PRIVATE tessary)
  target_link_options(example_${example} PRIVATE ${TESSARY_WEB_LINK_OPTIONS}
    "--preload-file=${folder}@/" "--exclude-file=*.cpp" "--exclude-file=CMakeLists.txt"
    "--exclude-file=screenshot.png")
  set(TESSARY_EXAMPLE ${example})
  configure_file(${CMAKE_SOURCE_DIR}/web/example.html ${out}/index.html @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/web/tessary-pre.js ${out}/tessary-pre.js COPYONLY)
endforeach()

# The platform probe the browser tests run beside its desktop build.
add_executable(probe tests/web/browser/probe.cpp)
target_link_libraries(probe PRIVATE tessary)
target_link_options(probe PRIVATE ${TESSARY_WEB_BASE_LINK_OPTIONS})
add_custom_command(TARGET probe POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/probe.html ${CMAKE_BINARY_DIR}/probe.html)

# The image probe: the game's PNGs through the browser's decoding, compared by the
# browser tests with the desktop's libpng.
add_executable(image_probe tests/web/browser/image_probe.cpp)
target_link_libraries(image_probe PRIVATE tessary)
target_link_options(image_probe PRIVATE ${TESSARY_WEB_BASE_LINK_OPTIONS}
  "--preload-file=${CMAKE_SOURCE_DIR}/Media@/assets/Media" "--exclude-file=*hiscore.bin")
