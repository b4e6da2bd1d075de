# SPDX-License-Identifier: MIT
# Renders the manual page SOURCE as the web page PAGE with MANDOC. mandoc
# writes to its standard output; this script sends that to the page,
# whatever shell the generator runs commands in.
execute_process(COMMAND "${MANDOC}" -T html "${SOURCE}"
    OUTPUT_FILE "${PAGE}" RESULT_VARIABLE failed)
if(failed)
    file(REMOVE "${PAGE}")
    message(FATAL_ERROR "mandoc could not render ${SOURCE}")
endif()
