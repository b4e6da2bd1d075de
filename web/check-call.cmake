# SPDX-License-Identifier: MIT
# Fails unless the WebAssembly module WASM calls from within itself the
# function that it exports as NAME: that is, unless the function is still a
# function of its own, which no optimiser has inlined into its caller (the
# exported copy stays in the module either way). The module keeps its export
# names (web/CMakeLists.txt); WASM_DIS is binaryen's disassembler, which
# prints the module in WebAssembly's text format.
#
# usage: cmake -DWASM_DIS=wasm-dis -DWASM=program.wasm -DNAME=function -P check-call.cmake

execute_process(COMMAND "${WASM_DIS}" "${WASM}"
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${WASM_DIS} cannot read ${WASM}: ${errors}")
endif()
string(REGEX MATCH "\\(export \"${NAME}\" \\(func ([^ )]+)\\)\\)" export "${text}")
if(NOT export)
    message(FATAL_ERROR "${WASM} exports no function named ${NAME}")
endif()
set(function "${CMAKE_MATCH_1}")

# A call to it, with arguments or without, in the folded form or the flat.
foreach(end "\n" " " ")")
    string(FIND "${text}" "call ${function}${end}" at)
    if(NOT at EQUAL -1)
        return()
    endif()
endforeach()
message(FATAL_ERROR "${WASM}: nothing calls ${NAME} (${function}): it has been inlined into its caller")
