# SPDX-License-Identifier: Zlib
# Every OpenGL call: the shader renderer (OpenGL ES 2.0, WebGL) in every build, the
# GL 1.x renderer on the desktop, where the GL library comes from the system (the
# browser's WebGL needs no library).
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gl_*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/es2_*.cpp)
list(APPEND TESSARY_PLATFORM_SOURCES ${sources})
if(NOT EMSCRIPTEN)
  find_package(OpenGL REQUIRED)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gl1_*.cpp)
  list(APPEND TESSARY_PLATFORM_SOURCES ${sources})
  list(APPEND TESSARY_PLATFORM_LIBRARIES OpenGL::GL)
endif()
