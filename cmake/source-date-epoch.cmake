# SPDX-License-Identifier: MIT
# Sets the environment's SOURCE_DATE_EPOCH, where it is not set, to the time
# of the source tree's last commit, or, in a tree unpacked from the source
# tarball, whose files all bear that commit's time, to the time stamp of its
# CMakeLists.txt: the time stamp of every release file made from one commit.
#
# usage, in a script: set(SOURCE source-tree) and set(GIT git-or-empty), then
#   include(source-date-epoch.cmake)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    get_filename_component(source "${SOURCE}" REALPATH)
    set(top "")
    if(GIT)
        execute_process(COMMAND "${GIT}" -C "${source}" rev-parse --show-toplevel
            OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(top AND top STREQUAL source)
        execute_process(COMMAND "${GIT}" -C "${source}" log -1 --format=%ct
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
        if(failed OR NOT epoch MATCHES "^[0-9]+$")
            message(FATAL_ERROR "Cannot read the time of the last commit in ${source}")
        endif()
    else()
        file(TIMESTAMP "${source}/CMakeLists.txt" epoch "%s" UTC)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
