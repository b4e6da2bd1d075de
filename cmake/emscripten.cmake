# SPDX-License-Identifier: MIT
# The web preset's toolchain: emscripten's own toolchain file, from wherever
# emscripten is installed, so that the preset needs no editing:
#   the emsdk that EMSDK names (emsdk_env.sh sets it);
#   else the emscripten folder that EMSCRIPTEN names, as emscripten's own
#     toolchain file reads it;
#   else the emcc found on PATH (Debian's /usr/bin/emcc is a link into
#     /usr/share/emscripten, an emsdk's emcc lies in its emscripten folder);
#   else Debian's package, in /usr/share/emscripten.
# A preset's toolchain comes before one given on the command line, so
# emcmake cmake --preset web comes here too.
set(roots)
if(DEFINED ENV{EMSDK})
    list(APPEND roots "$ENV{EMSDK}/upstream/emscripten")
endif()
if(DEFINED ENV{EMSCRIPTEN})
    list(APPEND roots "$ENV{EMSCRIPTEN}")
endif()
find_program(BRUTE_SEARCH_EMCC emcc NO_CMAKE_FIND_ROOT_PATH)
if(BRUTE_SEARCH_EMCC)
    get_filename_component(emcc "${BRUTE_SEARCH_EMCC}" REALPATH)
    get_filename_component(emcc "${emcc}" DIRECTORY)
    list(APPEND roots "${emcc}")
endif()
list(APPEND roots /usr/share/emscripten)
foreach(root IN LISTS roots)
    set(toolchain "${root}/cmake/Modules/Platform/Emscripten.cmake")
    if(EXISTS "${toolchain}")
        include("${toolchain}")
        return()
    endif()
endforeach()
message(FATAL_ERROR "No emscripten found (looked in: ${roots}). Install Debian's package emscripten, "
    "or an emsdk and source its emsdk_env.sh, or run the configure through emcmake.")
