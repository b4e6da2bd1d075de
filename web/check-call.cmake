# SPDX-License-Identifier: MIT
# Fails unless the program built by emscripten as JS (its runtime's script)
# and the module beside it, WASM, calls from within the C function NAME that
# the module exports: that is, unless the function is still a function of its
# own, which no optimiser has inlined into its caller (the exported copy stays
# in the module either way). WASM_DIS is binaryen's disassembler.
#
# usage: cmake -DWASM_DIS=wasm-dis -DJS=program.js -DWASM=program.wasm -DNAME=function -P check-call.cmake

# The optimised build renames the module's exports; the runtime's script
# holds each function under its C name as Module["_NAME"].
file(READ "${JS}" script)
string(REGEX MATCH "Module\\[\"_${NAME}\"\\]=Module\\[\"asm\"\\]\\[\"([^\"]+)\"\\]" binding "${script}")
if(NOT binding)
    message(FATAL_ERROR "${JS} exports no function ${NAME} from its module")
endif()
set(exportName "${CMAKE_MATCH_1}")

execute_process(COMMAND "${WASM_DIS}" "${WASM}"
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${WASM_DIS} cannot read ${WASM}: ${errors}")
endif()
string(REGEX MATCH "\\(export \"${exportName}\" \\(func ([^ )]+)\\)\\)" export "${text}")
if(NOT export)
    message(FATAL_ERROR "${WASM} exports no function named ${exportName}, which is ${NAME}")
endif()
set(function "${CMAKE_MATCH_1}")

# A call to it, with arguments or without.
string(FIND "${text}" "(call ${function}\n" withArguments)
string(FIND "${text}" "(call ${function})" withoutArguments)
if(withArguments EQUAL -1 AND withoutArguments EQUAL -1)
    message(FATAL_ERROR "${WASM}: nothing calls ${NAME} (${function}): it has been inlined into its caller")
endif()
