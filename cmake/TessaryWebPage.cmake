# SPDX-License-Identifier: Zlib
# tessary_web_page(<target> [ASSETS <folder or file>...] [KEYS <text>...] [ICON <png>]): the page a
# program plays on in a browser. In a web build (emcmake cmake) it links the page's
# file system into the program, preloads the assets and writes index.html and
# tessary-pre.js beside the program's .js, .wasm and .data; in a desktop build it does
# nothing, so one CMakeLists.txt serves both.
#
# ASSETS: a folder is the game's asset folder, placed where an installed game's assets
# are (/assets/<program>/<folder's name>), where AssetFolder() finds it as on the
# desktop (and the game's saves then go to UserDataFolder(), kept in IndexedDB); a
# file goes beside the program, where a relative name such as "player.png" finds it.
# Relative names are from the calling CMakeLists.txt's folder.
# KEYS: the page's key list, one text (HTML) each, shown under the canvas.
# ICON: a PNG image, the page's icon (favicon.png beside the page); without one the
# page has none and the browser asks the server for none.
# The page's title is the program's name until the program sets its window title.
#
# Used in this tree as it is, and installed inside the Tessary package's
# TessaryConfig.cmake; the page files come from TESSARY_WEB_PAGE_FILES (a global
# property: the tree's web/ folder, or the kit's share/tessary/web).
function(tessary_web_page target)
  if(NOT EMSCRIPTEN)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 page "" "ICON" "ASSETS;KEYS")
  if(page_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tessary_web_page: unexpected arguments ${page_UNPARSED_ARGUMENTS}")
  endif()
  get_property(page_files GLOBAL PROPERTY TESSARY_WEB_PAGE_FILES)
  get_target_property(program ${target} OUTPUT_NAME)
  if(NOT program)
    set(program ${target})
  endif()
  get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out)
    set(out ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  foreach(asset ${page_ASSETS})
    get_filename_component(asset ${asset} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(name ${asset} NAME)
    if(IS_DIRECTORY ${asset})
      target_link_options(${target} PRIVATE "--preload-file=${asset}@/assets/${program}/${name}")
      file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${asset}/*)
    else()
      target_link_options(${target} PRIVATE "--preload-file=${asset}@/${name}")
      set(asset_files ${asset})
    endif()
    # A changed asset packs the .data again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${asset_files})
  endforeach()
  # The page's script: the saved files in IndexedDB, and its file system calls.
  target_link_options(${target} PRIVATE -lidbfs.js -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['addRunDependency','removeRunDependency','FS']")
  set(TESSARY_PAGE_PROGRAM ${program})
  set(TESSARY_PAGE_KEYS "")
  foreach(key ${page_KEYS})
    string(APPEND TESSARY_PAGE_KEYS "<span>${key}</span>")
  endforeach()
  if(page_ICON)
    get_filename_component(icon ${page_ICON} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    configure_file(${icon} ${out}/favicon.png COPYONLY)
    set(TESSARY_PAGE_ICON "<link rel=\"icon\" type=\"image/png\" href=\"favicon.png\">")
  else()
    set(TESSARY_PAGE_ICON "<link rel=\"icon\" href=\"data:,\">")
  endif()
  configure_file(${page_files}/index.html ${out}/index.html @ONLY)
  configure_file(${page_files}/tessary-pre.js ${out}/tessary-pre.js COPYONLY)
endfunction()
