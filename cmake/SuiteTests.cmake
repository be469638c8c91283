# Registers one CTest test per GoogleTest suite of a test executable.
#
# Included twice: by the project (zo_suite_tests() below) and, at CTest time,
# as a script with ZO_SUITE_EXE, ZO_SUITE_FILE, ZO_SUITE_TIMEOUT and
# ZO_SUITE_WORKDIR set (mode "discover"). The executable lists its tests; each
# suite becomes a test named after the suite that runs the suite's tests in
# one process, so a suite that boots the game once in SetUpTestSuite shares
# it between its tests. A suite's cost is its number of tests, so that CTest
# starts the long suites first. The list is made again whenever the
# executable is newer than it.

if(ZO_SUITE_EXE)
    if(NOT EXISTS "${ZO_SUITE_EXE}")
        # Not built (a build of some programs only): a test that says so.
        get_filename_component(program "${ZO_SUITE_EXE}" NAME)
        add_test([==[${program}_NOT_BUILT]==] "${ZO_SUITE_EXE}")
        return()
    endif()
    if(NOT EXISTS "${ZO_SUITE_FILE}" OR "${ZO_SUITE_EXE}" IS_NEWER_THAN "${ZO_SUITE_FILE}")
        execute_process(COMMAND "${ZO_SUITE_EXE}" --gtest_list_tests
                        OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc
                        TIMEOUT 120)
        if(NOT rc EQUAL 0)
            # A test that fails names the broken listing instead of a run
            # that quietly holds no tests.
            file(WRITE "${ZO_SUITE_FILE}"
                 "add_test([==[${ZO_SUITE_EXE}.listing]==] \"${ZO_SUITE_EXE}\" --gtest_list_tests)\n")
        else()
            string(REPLACE ";" "\\;" listing "${listing}")
            string(REPLACE "\n" ";" lines "${listing}")
            set(suites)
            set(suite "")
            foreach(line IN LISTS lines)
                if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
                    set(suite "${CMAKE_MATCH_1}")
                    list(APPEND suites "${suite}")
                    set(count_${suite} 0)
                elseif(line MATCHES "^  [^ ]" AND suite)
                    math(EXPR count_${suite} "${count_${suite}} + 1")
                endif()
            endforeach()
            set(script "")
            foreach(suite IN LISTS suites)
                string(APPEND script
                    "add_test([==[${suite}]==] \"${ZO_SUITE_EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
                    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY \"${ZO_SUITE_WORKDIR}\""
                    " TIMEOUT ${ZO_SUITE_TIMEOUT} COST ${count_${suite}})\n")
            endforeach()
            file(WRITE "${ZO_SUITE_FILE}" "${script}")
        endif()
    endif()
    include("${ZO_SUITE_FILE}")
    return()
endif()

set(ZO_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# zo_suite_tests(target [TIMEOUT seconds]): the target's suites as CTest tests.
function(zo_suite_tests target)
    cmake_parse_arguments(D "" "TIMEOUT" "" ${ARGN})
    if(NOT D_TIMEOUT)
        set(D_TIMEOUT 900)
    endif()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    file(WRITE ${include_file}.in
        "set(ZO_SUITE_EXE [==[$<TARGET_FILE:${target}>]==])\n"
        "set(ZO_SUITE_FILE [==[${list_file}]==])\n"
        "set(ZO_SUITE_TIMEOUT ${D_TIMEOUT})\n"
        "set(ZO_SUITE_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "include([==[${ZO_SUITE_TESTS_SCRIPT}]==])\n")
    file(GENERATE OUTPUT ${include_file} INPUT ${include_file}.in)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
