# zo_library(name [UNITY] SOURCES dirs... [EXCLUDE dirs-or-files...] [FILES files...]
#            INCLUDES dirs... LIBS libs...)
# A static library of every .cpp under the source folders; an interface
# library while a family has no sources yet. With UNITY (and ZO_UNITY_LIBS)
# its files are compiled a few to a unit, so names at a file's namespace
# scope, its anonymous namespace and static functions too, must be unique
# within the library.
function(zo_library name)
    cmake_parse_arguments(L "UNITY" "" "SOURCES;EXCLUDE;FILES;INCLUDES;LIBS" ${ARGN})
    set(srcs)
    foreach(file IN LISTS L_FILES)
        if(EXISTS ${CMAKE_SOURCE_DIR}/${file})
            list(APPEND srcs ${CMAKE_SOURCE_DIR}/${file})
        endif()
    endforeach()
    foreach(dir IN LISTS L_SOURCES)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
        list(APPEND srcs ${found})
    endforeach()
    foreach(dir IN LISTS L_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}(/|$)")
    endforeach()
    set(incs)
    foreach(dir IN LISTS L_INCLUDES)
        list(APPEND incs ${CMAKE_SOURCE_DIR}/${dir})
    endforeach()
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${incs})
        target_link_libraries(${name} PUBLIC ${L_LIBS})
        if(L_UNITY AND ZO_UNITY_LIBS)
            set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${incs})
        target_link_libraries(${name} INTERFACE ${L_LIBS})
    endif()
endfunction()

set(ZO_ALL_LIBS zo-ui zo-game zo3d zo-framework zo-engine zo-img zo-surface zo-core)
set(ZO_TEST_ENVIRONMENT
    "LIBGL_ALWAYS_SOFTWARE=1"
    "LP_NUM_THREADS=2"
    "EGL_PLATFORM=surfaceless"
    "ALSOFT_DRIVERS=null"
    "ZO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    "ZO_BUNDLE=${ZO_BUNDLE_DIR}")

include(SuiteTests)

# zo_test_suite(name DIRS dirs...): one GoogleTest executable of every .cpp
# under the given folders of tests/, registered with CTest suite by suite
# (cmake/SuiteTests.cmake).
function(zo_test_suite name)
    cmake_parse_arguments(S "" "" "DIRS" ${ARGN})
    set(srcs)
    foreach(dir IN LISTS S_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
        list(APPEND srcs ${found})
    endforeach()
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/LeakCheckAtExit.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE ZO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        ZO_BUNDLE_DIR="${ZO_BUNDLE_DIR}" ZO_SOLUTION_DIR="${ZO_SOLUTION_DIR}")
    # Test files are built without optimisation (the code under test keeps
    # the build's own): optimising GoogleTest's instrumented templates took
    # three quarters of a test file's compile time. GoogleTest's and
    # GoogleMock's headers are parsed once per program.
    target_compile_options(${name} PRIVATE -O0)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    # Test files are compiled a few to a unit: each unit parses GoogleTest
    # and the game's headers once. Names at a test file's namespace scope
    # (its anonymous namespace too) are therefore unique within the program:
    # helpers that several files use live in the support headers. GCC takes
    # a unit's files for headers and warns of every fixture in an anonymous
    # namespace that a test derives from; in a unit that is the only place
    # the fixture is seen, so the warning is off for these programs.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    # Tests read the built data folder.
    add_dependencies(${name} bundle)
    target_link_libraries(${name} PRIVATE ${ZO_ALL_LIBS} GTest::gtest GTest::gmock)
    # The environment comes from tests/support/test_main.cpp.
    zo_suite_tests(${name})
endfunction()

# zo_fuzz_target(name): tests/fuzz/<name>.cpp defines LLVMFuzzerTestOneInput.
# With clang and ZO_BUILD_FUZZ it becomes a libFuzzer binary; otherwise it is
# linked with a replay driver and CTest runs it over tests/data/fuzz/<name>/.
function(zo_fuzz_target name)
    set(src ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.cpp)
    set(corpus ${CMAKE_SOURCE_DIR}/tests/data/fuzz/${name})
    if(ZO_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_executable(fuzz_${name} ${src})
        target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(fuzz_${name} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
        add_test(NAME fuzz_replay.${name} COMMAND fuzz_${name} ${corpus})
        set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "${ZO_TEST_ENVIRONMENT}" TIMEOUT 300)
        # The replay itself must fail, naming the path, when its corpus is
        # missing: a lost seed folder may not pass as a clean run.
        set(missing ${CMAKE_CURRENT_BINARY_DIR}/fuzz-corpus-that-does-not-exist/${name})
        add_test(NAME fuzz_replay_missing_corpus.${name}
                 COMMAND ${CMAKE_COMMAND} -DREPLAY=$<TARGET_FILE:fuzz_${name}> -DCORPUS=${missing}
                         -P ${CMAKE_SOURCE_DIR}/cmake/ExpectReplayFailure.cmake)
        set_tests_properties(fuzz_replay_missing_corpus.${name} PROPERTIES ENVIRONMENT "${ZO_TEST_ENVIRONMENT}"
                             TIMEOUT 60)
    endif()
    target_compile_options(fuzz_${name} PRIVATE -O0)
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${name} PRIVATE ${ZO_ALL_LIBS})
endfunction()
