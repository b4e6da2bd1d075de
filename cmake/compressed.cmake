# SPDX-License-Identifier: MIT
# Sets VAR to the file to install for SOURCE: a copy compressed as Debian
# asks (gzip -9n: no name, no time stamp). The installed names end in .gz,
# so a build without gzip stops here rather than install other files.
function(brute_search_compressed var source)
    get_filename_component(name "${source}" NAME)
    find_program(GZIP_EXECUTABLE gzip)
    if(NOT GZIP_EXECUTABLE)
        message(FATAL_ERROR "gzip was not found, and ${name} is installed compressed by it (Debian package gzip)")
    endif()
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/${name}")
    add_custom_command(OUTPUT "${copy}.gz"
        COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${copy}"
        COMMAND "${GZIP_EXECUTABLE}" -9nf "${copy}"
        DEPENDS "${source}"
        COMMENT "Compressing ${name}")
    add_custom_target("compress-${name}" ALL DEPENDS "${copy}.gz")
    set(${var} "${copy}.gz" PARENT_SCOPE)
endfunction()
