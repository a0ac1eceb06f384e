# GoogleTest from the distribution's sources, built with the cross compiler.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(KELMIO_GTEST_DIR ${CMAKE_CURRENT_LIST_DIR}/gtest)

# A test program passes only when its entry point printed this line: every
# test ran and passed and GoogleTest returned. A crash prints the other one.
# Cases that run a test program by hand (add_test) take both properties too:
#   set_tests_properties(<case> PROPERTIES
#     PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
#     FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX}")
set(KELMIO_GTEST_PASS_REGEX "\\[ FINISHED \\] all tests passed, the program ended its run cleanly")
set(KELMIO_GTEST_FAIL_REGEX "\\[  CRASHED \\]")

add_library(kelmio_gtest_main STATIC ${KELMIO_GTEST_DIR}/KelmioTestMain.cpp)
target_link_libraries(kelmio_gtest_main PUBLIC gtest)

# kelmio_add_test_program(<name> SOURCES ... LIBS ...): a test program built
# like the others, whose cases the caller registers itself.
function(kelmio_add_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock kelmio_gtest_main)
  target_compile_definitions(${name} PRIVATE KELMIO_TESTDATA="${KELMIO_TESTDATA}")
  add_dependencies(${name} runtime_dlls)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <Afx.h> ${KELMIO_GTEST_DIR}/KelmioTestPrinters.h)
endfunction()

# kelmio_add_tests(<name> SOURCES ... LIBS ...): one test program per
# subsystem. Its suites are listed at test time; each suite is one ctest
# case (named after the suite, labelled with the program) that runs in one
# process, so that Wine starts once per suite and not once per test.
function(kelmio_add_tests name)
  kelmio_add_test_program(${name} ${ARGN})
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"set(_exe [==[$<TARGET_FILE:${name}>]==])
if(NOT EXISTS [==[${_list}]==] OR NOT EXISTS \"\${_exe}\" OR \"\${_exe}\" IS_NEWER_THAN [==[${_list}]==])
  set(EXE \"\${_exe}\")
  set(EMULATOR [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
  set(OUTPUT [==[${_list}]==])
  set(PROGRAM [==[${name}]==])
  set(WORKDIR [==[${KELMIO_BIN}]==])
  set(TIMEOUT 300)
  set(PASS_REGEX [==[${KELMIO_GTEST_PASS_REGEX}]==])
  set(FAIL_REGEX [==[${KELMIO_GTEST_FAIL_REGEX}]==])
  set(ENVIRONMENT \"\")
  include([==[${KELMIO_GTEST_DIR}/KelmioDiscoverTests.cmake]==])
endif()
include([==[${_list}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()

# The harness's own tests: a crash, a stack overflow, an abort, an early exit
# and a failed expectation each count as failed, at once (well within the
# short time-out, which only leaves room for Wine ending a process on a loaded
# machine), and a crash names the test that crashed.
kelmio_add_test_program(harness_tests SOURCES ${KELMIO_GTEST_DIR}/HarnessSelfTest.cpp LIBS Platform)
function(_kelmio_harness_case name filter)
  add_test(NAME Harness.${name} COMMAND harness_tests --gtest_filter=${filter} WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(Harness.${name} PROPERTIES TIMEOUT 120 LABELS harness_tests
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX}" ${ARGN})
endfunction()
_kelmio_harness_case(Printers "Printers.*")
_kelmio_harness_case(PassingTestPasses "Crash.Passes")
foreach(_case FailedExpectation AccessViolation StackOverflow Abort ExitsWithZeroInTheMiddle AtExitAfterAllPassed)
  _kelmio_harness_case(${_case}Fails "Crash.${_case}" WILL_FAIL TRUE)
endforeach()
add_test(NAME Harness.CrashNamesTheTest COMMAND harness_tests --gtest_filter=Crash.AccessViolation WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(Harness.CrashNamesTheTest PROPERTIES TIMEOUT 120 LABELS harness_tests
  PASS_REGULAR_EXPRESSION "\\[  CRASHED \\] Crash\\.AccessViolation: access violation")
