# SPDX-License-Identifier: MIT
# Writes OUTPUT, a zip of the site as built in SITE, for a static host: the
# files of SITE named in FILES, at the top of the zip, so that the zip
# unpacked into a host's folder serves the page from there. The zip is the
# same bytes wherever and whenever it is made from one commit: its members
# in the byte order of their paths, with no entries for folders; every one
# rw-r--r--, stamped with the commit's time (SOURCE_DATE_EPOCH where it is
# set, else the last commit's time in SOURCE, or in a tree unpacked from the
# source tarball the time stamp of its CMakeLists.txt), in UTC; and zip -X
# leaves out the owner and every other extra field. The files are laid out
# with those modes and times in STAGE, which is made anew.
#
# usage: cmake -DSITE=dir "-DFILES=name name ..." -DSTAGE=dir -DOUTPUT=file.zip -DSOURCE=dir
#            [-DGIT=git] -P site-zip.cmake
cmake_minimum_required(VERSION 3.21)

foreach(tool zip touch)
    find_program(${tool}_program ${tool})
    if(NOT ${tool}_program)
        message(FATAL_ERROR "Making ${OUTPUT} needs ${tool}")
    endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/../cmake/source-date-epoch.cmake")
# string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time; touch -d takes it so.
string(TIMESTAMP stamp "%Y-%m-%dT%H:%M:%SZ" UTC)

string(REPLACE " " ";" files "${FILES}")
list(SORT files)
foreach(file IN LISTS files)
    if(NOT EXISTS "${SITE}/${file}")
        message(FATAL_ERROR "${SITE} holds no ${file}: build the site first")
    endif()
endforeach()
if(NOT "index.html" IN_LIST files)
    message(FATAL_ERROR "The site's files (FILES) do not include index.html")
endif()

file(REMOVE_RECURSE "${STAGE}")
foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    file(COPY "${SITE}/${file}" DESTINATION "${STAGE}/${folder}"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
execute_process(COMMAND "${touch_program}" -d "${stamp}" ${files} WORKING_DIRECTORY "${STAGE}"
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Cannot set the time stamps of the files in ${STAGE}")
endif()

# zip adds to a zip that is there already, and writes the time in its
# entries as local time.
list(JOIN files "\n" list)
file(WRITE "${STAGE}.list" "${list}\n")
file(REMOVE "${OUTPUT}" "${OUTPUT}.new")
set(ENV{TZ} UTC0)
execute_process(COMMAND "${zip_program}" -X -D -9 -q "${OUTPUT}.new" -@
    INPUT_FILE "${STAGE}.list" WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "zip failed to write ${OUTPUT}")
endif()
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
