# The kinds of test program of the tree, each added one way.
#
#   zerval_gtest(TARGET PREFIX prefix SOURCES ... [LIBRARIES ...]
#                [PROPERTIES ...] [DISCOVERY_TIMEOUT seconds])
# A GoogleTest program linked with the libraries it tests: the warnings,
# GoogleTest's main, and each case registered as "<prefix><suite>.<case>". A
# case that cannot run here says so and counts as skipped, not passed.
#
#   zerval_companion_gtest(TARGET [CALC path] ...same...)
# The same for a program that runs zerval-calc, named by ZERVAL_CALC (the one
# built here unless CALC names another, such as an emulator's wrapper), with
# the shared helpers of tests/support.
#
#   zerval_qt_test(NAME SOURCES ... [LIBRARIES ...])
# A Qt Test program of the window, registered as "ui.<name>" on the offscreen
# platform; each fixture pins the decimal separator itself.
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
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CALC" "")
    if(NOT arg_CALC)
        set(arg_CALC "$<TARGET_FILE:zerval-calc>")
    endif()
    zerval_gtest(${target} ${arg_UNPARSED_ARGUMENTS})
    target_compile_definitions(${target} PRIVATE ZERVAL_CALC="${arg_CALC}")
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_dependencies(${target} zerval-calc)
endfunction()

function(zerval_qt_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE zerval_warnings Qt6::Test ${arg_LIBRARIES})
    add_test(NAME ui.${name} COMMAND ${name})
    set_tests_properties(ui.${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 120)
endfunction()
