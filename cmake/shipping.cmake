# SPDX-License-Identifier: MIT
# Settings for the target that ships, the program: brute_search_shipping()
# at the end gives them to it. The benchmarks' C baseline links its loop
# alignment, brute_search_loop_alignment, so that the figures compare the two
# loops where they would otherwise compare where each happened to land; the
# hardening it does not take, as its cost is the program's to show. Tests,
# the fuzz target and the benchmarks of the core are built without them.

include(CheckCXXCompilerFlag)
# Whether the compiler takes GCC's options, as g++ and clang++ (not clang-cl)
# do: the hardening and the file-name mapping below are written in them.
set(brute_search_gnu_options OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND NOT CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    set(brute_search_gnu_options ON)
endif()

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
# functions are aligned to 64 bytes as well. The options are those of the
# C++ compiler; a C target compiled by the same kind of compiler can take
# them too.
add_library(brute_search_loop_alignment INTERFACE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(brute_search_loop_alignment INTERFACE -falign-labels=32)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    check_cxx_compiler_flag(-falign-loops=32 BRUTE_SEARCH_HAS_ALIGN_LOOPS)
    target_compile_options(brute_search_loop_alignment INTERFACE
        -falign-functions=64 $<$<BOOL:${BRUTE_SEARCH_HAS_ALIGN_LOOPS}>:-falign-loops=32>)
endif()

# Hardening, as Debian builds its packages, for ELF programs built by g++ or
# clang: position-independent code; stack protector for functions with
# arrays or address-taken locals; fortified libc calls (_FORTIFY_SOURCE=2,
# which takes effect only when optimising, hence the optimised
# configurations only, and is undefined first where the compiler predefines
# it); probes of large stack frames against stack clash; and full RELRO with
# immediate binding, so that the GOT is read-only once the program starts.
# Each flag is checked, so that an older compiler or linker builds without it.
set(brute_search_hardening_compile "")
set(brute_search_hardening_link "")
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND brute_search_gnu_options)
    include(CheckLinkerFlag)
    include(CheckPIESupported)
    check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
    if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
        message(STATUS "The program cannot be linked as a position-independent executable: ${pie_output}")
    endif()
    check_cxx_compiler_flag(-fstack-protector-strong BRUTE_SEARCH_HAS_STACK_PROTECTOR)
    if(BRUTE_SEARCH_HAS_STACK_PROTECTOR)
        list(APPEND brute_search_hardening_compile -fstack-protector-strong)
    endif()
    list(APPEND brute_search_hardening_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    check_cxx_compiler_flag(-fstack-clash-protection BRUTE_SEARCH_HAS_STACK_CLASH_PROTECTION)
    if(BRUTE_SEARCH_HAS_STACK_CLASH_PROTECTION)
        list(APPEND brute_search_hardening_compile -fstack-clash-protection)
    endif()
    check_linker_flag(CXX "LINKER:-z,relro,-z,now" BRUTE_SEARCH_HAS_RELRO_NOW)
    if(BRUTE_SEARCH_HAS_RELRO_NOW)
        list(APPEND brute_search_hardening_link LINKER:-z,relro LINKER:-z,now)
    endif()
endif()

# Reproducible builds: the source and build directories are written into
# the program as "." (in file names kept for assertions and debugging
# information), so that two checkouts in different places build the same
# bytes. The build directory comes last, as it may lie inside the source
# tree and the compilers take the most specific mapping that way.
set(brute_search_prefix_map "")
if(brute_search_gnu_options)
    check_cxx_compiler_flag(-ffile-prefix-map=a=b BRUTE_SEARCH_HAS_FILE_PREFIX_MAP)
    if(BRUTE_SEARCH_HAS_FILE_PREFIX_MAP)
        set(brute_search_prefix_map "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
    endif()
endif()

# The optimised configurations, which are the ones that ship.
set(brute_search_optimised "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")

# Gives TARGET the settings above.
function(brute_search_shipping target)
    target_link_libraries(${target} PRIVATE brute_search_loop_alignment)
    target_compile_options(${target} PRIVATE ${brute_search_prefix_map})
    if(brute_search_ipo)
        set_target_properties(${target} PROPERTIES
            INTERPROCEDURAL_OPTIMIZATION_RELEASE ON
            INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO ON
            INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
    endif()
    # The flags are set exactly where the hardening applies.
    if(brute_search_hardening_compile)
        # Position independence cannot be set by configuration; it is
        # Debian's compilers' default in every build anyway.
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_compile_options(${target} PRIVATE
            "$<${brute_search_optimised}:${brute_search_hardening_compile}>")
        target_link_options(${target} PRIVATE
            "$<${brute_search_optimised}:${brute_search_hardening_link}>")
        # The compiler's and the start files' version strings (.comment)
        # serve nothing in a program, and strip leaves them: Debian removes
        # them from its packages, and so does the build, from every
        # configuration's program alike.
        if(CMAKE_OBJCOPY)
            add_custom_command(TARGET ${target} POST_BUILD
                COMMAND "${CMAKE_OBJCOPY}" --remove-section=.comment "$<TARGET_FILE:${target}>"
                VERBATIM)
        endif()
    endif()
endfunction()
