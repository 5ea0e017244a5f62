# SPDX-License-Identifier: Zlib
# The web build (emcmake cmake; scripts/build-web drives it): the runtime on the
# browser's platform (runtime/platform/web) and the shader renderer, linked to
# WebAssembly with Asyncify, so that each program's own loop yields to the page once
# a frame. The game and the examples build as on the desktop, each with its page
# (tessary_web_page).
set(CMAKE_EXECUTABLE_SUFFIX ".js")

# Installed games' data: /assets/<game>/<asset folder> in the page's files.
target_compile_definitions(tessary PRIVATE TESSARY_DATA_DIR="/assets")

# Link settings every program on the runtime needs, carried by the library (and so
# by the installed kit's Tessary::tessary): WebGL 1 through the GLES2 entry points,
# Asyncify for sleeping inside the loop, a growing heap.
target_link_options(tessary INTERFACE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sOFFSCREEN_FRAMEBUFFER=1
  -sEXIT_RUNTIME=1)

if(PROJECT_IS_TOP_LEVEL)
  # The platform probe the browser tests run beside its desktop build.
  add_executable(probe ${PROJECT_SOURCE_DIR}/tests/web/browser/probe.cpp)
  target_link_libraries(probe PRIVATE tessary)
  add_custom_command(TARGET probe POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/probe.html
      ${PROJECT_BINARY_DIR}/probe.html)

  # The image probe: the game's PNGs through the browser's decoding, compared by the
  # browser tests with the desktop's libpng.
  add_executable(image_probe ${PROJECT_SOURCE_DIR}/tests/web/browser/image_probe.cpp)
  target_link_libraries(image_probe PRIVATE tessary)
  target_link_options(image_probe PRIVATE
    "--preload-file=${PROJECT_SOURCE_DIR}/Media@/assets/Media" "--exclude-file=*hiscore.bin")
endif()
