# SPDX-License-Identifier: Zlib
# The headers a game needs to compile against runtime/tessary.h: the header itself
# and every project header it reaches through #include "runtime/...", found by
# reading the files, so that a header added to the public surface is installed
# without a list to keep up to date.

function(tessary_public_headers out_var root_header)
    set(pending "${root_header}")
    set(found "")
    while(pending)
        list(POP_FRONT pending header)
        if(header IN_LIST found)
            continue()
        endif()
        list(APPEND found "${header}")
        file(STRINGS "${PROJECT_SOURCE_DIR}/${header}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"runtime/")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" included "${line}")
            list(APPEND pending "${included}")
        endforeach()
    endwhile()
    list(SORT found)
    set(${out_var} "${found}" PARENT_SCOPE)
endfunction()
