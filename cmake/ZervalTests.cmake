# The two kinds of GoogleTest executable of the tree, each added one way.
#
#   zerval_gtest(TARGET PREFIX prefix SOURCES ... [LIBRARIES ...]
#                [PROPERTIES ...] [DISCOVERY_TIMEOUT seconds])
# A test program linked with the libraries it tests: the warnings, GoogleTest's
# main, and each case registered as "<prefix><suite>.<case>". A case that
# cannot run here says so and counts as skipped, not passed.
#
#   zerval_companion_gtest(TARGET ...same...)
# The same for a program that runs the real zerval-calc, named by ZERVAL_CALC,
# with the shared helpers of tests/support.
include(GoogleTest)

function(zerval_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;DISCOVERY_TIMEOUT"
        "SOURCES;LIBRARIES;PROPERTIES")
    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE zerval_warnings GTest::gtest_main ${arg_LIBRARIES})
    if(NOT arg_DISCOVERY_TIMEOUT)
        set(arg_DISCOVERY_TIMEOUT 5)
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${arg_PREFIX}"
        DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT}
        PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${arg_PROPERTIES})
endfunction()

function(zerval_companion_gtest target)
    zerval_gtest(${target} ${ARGN})
    target_compile_definitions(${target} PRIVATE ZERVAL_CALC="$<TARGET_FILE:zerval-calc>")
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_dependencies(${target} zerval-calc)
endfunction()
