# SPDX-License-Identifier: MIT
# Writes the site's service worker from its source (site/service-worker.js):
# the release, a hash of every other file of the site, and the names of the
# files it keeps for use offline: all of them.
#
#   cmake -DSOURCE=site/service-worker.js -DSITE=DIR "-DFILES=NAME NAME ..." -P service-worker.cmake
#
# writes DIR/service-worker.js; FILES are the paths of files in DIR, such as
# page.js or view/alignment-view.js.
cmake_minimum_required(VERSION 3.18)

foreach(variable IN ITEMS SOURCE SITE FILES)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "service-worker.cmake needs -D${variable}=...")
    endif()
endforeach()

string(REPLACE " " ";" names "${FILES}")
list(SORT names)
set(listing "")
foreach(name IN LISTS names)
    # Written into a string of the script: a path within the site, each of
    # its folders and its file a plain name.
    if(NOT name MATCHES "^([A-Za-z0-9][A-Za-z0-9._-]*/)*[A-Za-z0-9][A-Za-z0-9._-]*$" OR name STREQUAL "service-worker.js")
        message(FATAL_ERROR "not a name for the service worker's list: '${name}'")
    endif()
    file(SHA256 "${SITE}/${name}" hash)
    string(APPEND listing "${hash}  ${name}\n")
endforeach()
string(SHA256 hash "${listing}")
string(SUBSTRING "${hash}" 0 16 RELEASE)
list(JOIN names " " FILES)

file(READ "${SOURCE}" source)
foreach(placeholder IN ITEMS "'@RELEASE@'" "'@FILES@'")
    string(FIND "${source}" "${placeholder}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${SOURCE} has no ${placeholder} to write in")
    endif()
endforeach()
string(CONFIGURE "${source}" worker @ONLY)
file(WRITE "${SITE}/service-worker.js" "${worker}")
