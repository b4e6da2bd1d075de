# SPDX-License-Identifier: MIT
# Settings for the targets that ship: the program, and the benchmarks' C
# baseline, which must be built as the program is for the figures to compare
# the two loops. Tests, the fuzz target and the benchmarks of the core are
# built without them.

# Link-time optimisation: search() is compiled apart from main(), so without
# it the comparison loop stores compareCount to memory on every comparison,
# and the compare-heavy input (1.8 billion comparisons) takes 1.37 s rather
# than 1.14 s. With it the counter stays in a register. Only the optimised
# configurations get it.
set(brute_search_ipo OFF)
if(BRUTE_SEARCH_IPO)
    include(CheckIPOSupported)
    check_ipo_supported(RESULT brute_search_ipo OUTPUT ipo_output LANGUAGES CXX)
    if(NOT brute_search_ipo)
        message(STATUS "Interprocedural optimisation not supported: ${ipo_output}")
    endif()
endif()

# The comparison loop is a handful of instructions and runs at the speed of
# instruction fetch: when it straddles a 64-byte block of code it runs up to
# 1.7 times slower, so an unrelated edit elsewhere could change the figures
# by that much. Starting it on a 32-byte boundary keeps it inside one block
# wherever it lands. GCC aligns loops only by its own estimate of their trip
# count, and ignores -falign-loops for this one, so it aligns every branch
# target; clang drops its loop alignment in link-time optimisation, so its
# functions are aligned to 64 bytes as well.
set(BRUTE_SEARCH_LOOP_ALIGNMENT "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(BRUTE_SEARCH_LOOP_ALIGNMENT -falign-labels=32)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    include(CheckCXXCompilerFlag)
    check_cxx_compiler_flag(-falign-loops=32 BRUTE_SEARCH_HAS_ALIGN_LOOPS)
    set(BRUTE_SEARCH_LOOP_ALIGNMENT -falign-functions=64 $<$<BOOL:${BRUTE_SEARCH_HAS_ALIGN_LOOPS}>:-falign-loops=32>)
endif()

# Gives TARGET the settings above.
function(brute_search_shipping target)
    target_compile_options(${target} PRIVATE ${BRUTE_SEARCH_LOOP_ALIGNMENT})
    if(brute_search_ipo)
        set_target_properties(${target} PROPERTIES
            INTERPROCEDURAL_OPTIMIZATION_RELEASE ON
            INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO ON
            INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
    endif()
endfunction()
