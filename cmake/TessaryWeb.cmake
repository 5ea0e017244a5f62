# The web build (emcmake cmake; scripts/build-web drives it): the runtime on the
# browser's platform (runtime/platform/web) and the shader renderer, linked to
# WebAssembly with Asyncify so that the game's own loop yields to the page.
set(CMAKE_EXECUTABLE_SUFFIX ".js")

set(TESSARY_WEB_SOURCES
  runtime/platform/gl/gl_dispatch.cpp
  runtime/platform/gl/es2_program.cpp
  runtime/platform/gl/es2_state.cpp
  runtime/platform/gl/es2_frame.cpp)
file(GLOB TESSARY_WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS runtime/platform/web/*.cpp)
list(APPEND TESSARY_WEB_SOURCES ${TESSARY_WEB_PLATFORM_SOURCES})
add_library(tessary_web_platform STATIC ${TESSARY_WEB_SOURCES})
target_include_directories(tessary_web_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_features(tessary_web_platform PUBLIC cxx_std_20)

# Link settings every web program shares: WebGL 1 through the GLES2 entry points,
# Asyncify for sleeping inside the loop, a growing heap, and our own page.
set(TESSARY_WEB_LINK_OPTIONS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXIT_RUNTIME=1
  "-sEXPORTED_RUNTIME_METHODS=['callMain']")

# The platform probe the browser tests run beside its desktop build.
add_executable(probe tests/web/browser/probe.cpp)
target_link_libraries(probe PRIVATE tessary_web_platform)
target_link_options(probe PRIVATE ${TESSARY_WEB_LINK_OPTIONS})
add_custom_command(TARGET probe POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/probe.html ${CMAKE_BINARY_DIR}/probe.html)
