# GoogleTest from the distribution's sources, built with the cross compiler.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(KELMIO_GTEST_DIR ${CMAKE_CURRENT_LIST_DIR}/gtest)
set(KELMIO_TEST_OPTIMISATION -O0)
set(KELMIO_TEST_UNITY_BATCH 8 CACHE STRING "Test sources per translation unit of a test program (0: each on its own)")
include(${CMAKE_CURRENT_LIST_DIR}/CaseCosts.cmake)
# Starts a Windows test program under Wine for a ctest case of its own.
set(KELMIO_WINE_RUN ${KELMIO_GTEST_DIR}/wine-run.sh)
# Put before a case's command: the case runs in a session of its own (an
# Xvfb display, a copy of the build's Wine prefix and its own wineserver),
# so that cases with real input, screenshots, the clipboard, printers or
# the prefix's registry run side by side instead of alone.
set(KELMIO_OWN_SESSION ${KELMIO_GTEST_DIR}/own-session.sh)

# A test program passes only when its entry point printed this line: at
# least one test ran, every test that ran passed and GoogleTest returned. A
# crash, an exit in the middle of the run and a program that does not end
# after its run print the other one. A run whose tests all skipped
# themselves prints a finish line of its own and ends with the skip code.
set(KELMIO_GTEST_PASS_REGEX "\\[ FINISHED \\] all tests passed, the program ended its run cleanly")
# A failed test's line fails the case even where the pass line shows up too:
# a test that starts the program a second time (a clipboard reader, say)
# passes that run's output on, with its own finish line.
set(KELMIO_GTEST_FAIL_REGEX "\\[  (CRASHED \\]|FAILED  \\])")
set(KELMIO_GTEST_SKIP_RETURN_CODE 77)
# That line: where tests must run (a suite's case, a case that starts the
# program itself) it fails the case.
set(KELMIO_GTEST_ALL_SKIPPED_REGEX "\\[ FINISHED \\] every test skipped itself")

# kelmio_gtest_cases(<case>... [NO_SKIPS]): cases that start a test program
# themselves (add_test, directly or through a script that passes its output
# on and ends with its exit code) pass only on its clean-finish line: a
# failure, a crash, an exit in the middle and a run whose tests all skipped
# themselves fail the case. NO_SKIPS: a single skipped test fails it too
# (what the tests need, a peer, a server or a fixture, was missing).
# A script that judges more than the test program's run checks the finish
# line itself (cmake/gtest/kelmio_testprogram.py) and is judged by its exit
# code alone.
function(kelmio_gtest_cases)
  cmake_parse_arguments(K "NO_SKIPS" "" "" ${ARGN})
  set(_fail "${KELMIO_GTEST_FAIL_REGEX}")
  if(K_NO_SKIPS)
    list(APPEND _fail "\\[  SKIPPED \\]")
  endif()
  set_tests_properties(${K_UNPARSED_ARGUMENTS} PROPERTIES
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${_fail}")
endfunction()

add_library(kelmio_gtest_main STATIC ${KELMIO_GTEST_DIR}/KelmioTestMain.cpp)
target_link_libraries(kelmio_gtest_main PUBLIC gtest)

# kelmio_add_test_program(<name> SOURCES ... LIBS ... [PCH <header>...]): a
# test program built like the others, whose cases the caller registers
# itself. PCH: headers of the libraries that go into the precompiled header
# besides GoogleTest's and the platform's.
function(kelmio_add_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PCH" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock kelmio_gtest_main)
  target_compile_definitions(${name} PRIVATE KELMIO_TESTDATA="${KELMIO_TESTDATA}")
  # The test code itself is not optimised: half of a test source's compile
  # time went to optimising it, and the tests wait on the program, not on
  # their own code. The libraries and the program under test keep theirs.
  target_compile_options(${name} PRIVATE ${KELMIO_TEST_OPTIMISATION})
  # The test sources compile in batches, each batch one translation unit:
  # a test source alone spent most of its time loading the precompiled
  # header and instantiating the same templates as its neighbours. File-local
  # names (anonymous namespaces, statics, macros) must therefore differ
  # between the sources of one program. KELMIO_TEST_UNITY_BATCH=0 compiles
  # every source on its own.
  if(KELMIO_TEST_UNITY_BATCH GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KELMIO_TEST_UNITY_BATCH})
    # A test derived from a fixture of its source's anonymous namespace is
    # flagged once that source is included into the batch; it is the same
    # translation unit, so nothing leaks.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  add_dependencies(${name} runtime_dlls)
  # The test programs on the same libraries compile with the same flags and
  # share one precompiled header. A small target of its own makes it, so that
  # no test program waits for another one to be built.
  string(MAKE_C_IDENTIFIER "kelmio_test_pch_${T_LIBS}_${T_PCH}" _pch)
  string(MD5 _pch "${_pch}")
  set(_pch kelmio_test_pch_${_pch})
  if(NOT TARGET ${_pch})
    set(_pch_src ${CMAKE_BINARY_DIR}/${_pch}.cpp)
    if(NOT EXISTS ${_pch_src})
      file(WRITE ${_pch_src} "// Makes the test programs' precompiled header.\n")
    endif()
    add_library(${_pch} OBJECT EXCLUDE_FROM_ALL ${_pch_src})
    target_link_libraries(${_pch} PRIVATE ${T_LIBS} gmock)
    target_compile_definitions(${_pch} PRIVATE KELMIO_TESTDATA="${KELMIO_TESTDATA}")
    target_compile_options(${_pch} PRIVATE ${KELMIO_TEST_OPTIMISATION})
    target_precompile_headers(${_pch} PRIVATE <gtest/gtest.h> <Afx.h> ${KELMIO_GTEST_DIR}/KelmioTestPrinters.h ${T_PCH})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${_pch})
endfunction()

# kelmio_add_tests(<name> SOURCES ... LIBS ...): one test program per
# subsystem. Its suites are listed at test time; each suite is one ctest
# case (named after the suite, labelled with the program) that runs in one
# process, so that Wine starts once per suite and not once per test. The
# tests that skip themselves when run alone and run for real in cases of
# their own (kelmio_driven_tests) are left out of their suite's case, and a
# suite of nothing else gets none. A suite case whose tests all skipped
# themselves fails.
function(kelmio_add_tests name)
  kelmio_add_test_program(${name} ${ARGN})
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  set(_sessions ${CMAKE_CURRENT_BINARY_DIR}/${name}_sessions.cmake)
  set(_driven ${CMAKE_CURRENT_BINARY_DIR}/${name}_driven.cmake)
  if(NOT EXISTS ${_sessions})
    file(WRITE ${_sessions} "set(SESSION_SUITES \"\")\n")
  endif()
  # The declarations follow the program's own: written once all are made.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==] CALL _kelmio_write_driven [==[${name}]==] [==[${_driven}]==])")
  file(GENERATE OUTPUT ${_include} CONTENT
"set(_exe [==[$<TARGET_FILE:${name}>]==])
include([==[${_sessions}]==])
include([==[${_driven}]==])
if(NOT EXISTS [==[${_list}]==] OR NOT EXISTS \"\${_exe}\" OR \"\${_exe}\" IS_NEWER_THAN [==[${_list}]==]
   OR [==[${_sessions}]==] IS_NEWER_THAN [==[${_list}]==] OR [==[${_driven}]==] IS_NEWER_THAN [==[${_list}]==])
  set(EXE \"\${_exe}\")
  set(EMULATOR [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
  set(RUNNER [==[${KELMIO_GTEST_DIR}/wine-run.sh]==])
  set(SESSION_RUNNER [==[${KELMIO_OWN_SESSION}]==])
  set(OUTPUT [==[${_list}]==])
  set(PROGRAM [==[${name}]==])
  set(WORKDIR [==[${KELMIO_BIN}]==])
  set(TIMEOUT 300)
  set(PASS_REGEX [==[${KELMIO_GTEST_PASS_REGEX}]==])
  set(FAIL_REGEX [==[${KELMIO_GTEST_FAIL_REGEX};${KELMIO_GTEST_ALL_SKIPPED_REGEX}]==])
  set(ENVIRONMENT \"\")
  include([==[${KELMIO_GTEST_DIR}/KelmioDiscoverTests.cmake]==])
endif()
include([==[${_list}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()

# kelmio_driven_tests(<program> <filter>...): tests of a test program that
# skip themselves when run alone and run for real in cases of their own (a
# screen case, beside a simulator or a server, with a fixture folder, ...),
# started with these --gtest_filter texts. Their suites' cases leave them
# out (kelmio_add_tests).
function(kelmio_driven_tests name)
  set_property(GLOBAL APPEND PROPERTY KELMIO_DRIVEN_${name} ${ARGN})
endfunction()

# kelmio_driver_filter(<program> <var> <filter>): <var> becomes the
# --gtest_filter argument of a case that runs those tests of the program
# for real, which are declared as driven tests (kelmio_driven_tests).
function(kelmio_driver_filter name var filter)
  kelmio_driven_tests(${name} "${filter}")
  set(${var} "--gtest_filter=${filter}" PARENT_SCOPE)
endfunction()

function(_kelmio_write_driven name file)
  get_property(_filters GLOBAL PROPERTY KELMIO_DRIVEN_${name})
  list(REMOVE_DUPLICATES _filters)
  set(_content "set(DRIVEN_FILTERS [==[${_filters}]==])\n")
  set(_old "")
  if(EXISTS ${file})
    file(READ ${file} _old)
  endif()
  if(NOT _old STREQUAL _content)
    file(WRITE ${file} "${_content}")
  endif()
endfunction()

# kelmio_own_session_suites(<program> <suite>...): those suites of a test
# program (each one ctest case) run in a session of their own
# (KELMIO_OWN_SESSION).
function(kelmio_own_session_suites name)
  set(_sessions ${CMAKE_CURRENT_BINARY_DIR}/${name}_sessions.cmake)
  set(_content "set(SESSION_SUITES \"${ARGN}\")\n")
  set(_old "")
  if(EXISTS ${_sessions})
    file(READ ${_sessions} _old)
  endif()
  if(NOT _old STREQUAL _content)
    file(WRITE ${_sessions} "${_content}")
  endif()
endfunction()

# The harness's own tests: a crash, a stack overflow, an abort, an early exit
# and a failed expectation each count as failed, at once (well within the
# short time-out, which only leaves room for Wine ending a process on a loaded
# machine), and a crash names the test that crashed. A crash in a static
# destructor after the last test ends the program within seconds of its last
# line; a run whose tests all skipped ends with the skip code, one with a
# passed test beside skipped ones passes.
kelmio_add_test_program(harness_tests SOURCES ${KELMIO_GTEST_DIR}/HarnessSelfTest.cpp LIBS Platform)
function(_kelmio_harness_case name filter)
  add_test(NAME Harness.${name} COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:harness_tests> --gtest_filter=${filter} WORKING_DIRECTORY ${KELMIO_BIN})
  kelmio_gtest_cases(Harness.${name})
  set_tests_properties(Harness.${name} PROPERTIES TIMEOUT 120 LABELS harness_tests ${ARGN})
endfunction()
_kelmio_harness_case(Printers "Printers.*")
_kelmio_harness_case(PassingTestPasses "Crash.Passes")
_kelmio_harness_case(SomeSkippedPasses "Skips.*")
foreach(_case FailedExpectation FailedAfterAChildsFinishLine AccessViolation StackOverflow Abort ExitsWithZeroInTheMiddle AtExitAfterAllPassed)
  _kelmio_harness_case(${_case}Fails "Crash.${_case}" WILL_FAIL TRUE)
endforeach()
_kelmio_harness_case(AllSkippedFailsWhereTestsMustRun "Skips.SkipsItself*" WILL_FAIL TRUE)
_kelmio_harness_case(NoTestMatchedFails "NoSuchSuite.*" WILL_FAIL TRUE)
add_test(NAME Harness.CrashNamesTheTest COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:harness_tests> --gtest_filter=Crash.AccessViolation WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(Harness.CrashNamesTheTest PROPERTIES TIMEOUT 120 LABELS harness_tests
  PASS_REGULAR_EXPRESSION "\\[  CRASHED \\] Crash\\.AccessViolation: access violation")
add_test(NAME Harness.ExitInTheMiddleNamesTheTest COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:harness_tests> --gtest_filter=Crash.ExitsWithZeroInTheMiddle
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(Harness.ExitInTheMiddleNamesTheTest PROPERTIES TIMEOUT 120 LABELS harness_tests
  PASS_REGULAR_EXPRESSION "\\[  CRASHED \\] Crash\\.ExitsWithZeroInTheMiddle: the program ended in the middle of its run")
find_program(KELMIO_PYTHON3 python3 REQUIRED)
foreach(_check exit-time all-skipped)
  add_test(NAME Harness.Check.${_check}
           COMMAND ${KELMIO_PYTHON3} ${KELMIO_GTEST_DIR}/harness_check.py ${_check}
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:harness_tests>)
  set_tests_properties(Harness.Check.${_check} PROPERTIES TIMEOUT 120 LABELS harness_tests)
endforeach()
add_test(NAME Harness.Check.discovery
         COMMAND ${CMAKE_COMMAND} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -DEXE=$<TARGET_FILE:harness_tests>
                 -DWORK=${CMAKE_BINARY_DIR}/harnessdiscovery -P ${KELMIO_GTEST_DIR}/DiscoverySelfCheck.cmake)
set_tests_properties(Harness.Check.discovery PROPERTIES TIMEOUT 120 LABELS harness_tests
                     PASS_REGULAR_EXPRESSION "CHECK OK: discovery")
add_test(NAME Harness.Check.wine-run
         COMMAND ${KELMIO_PYTHON3} ${KELMIO_GTEST_DIR}/harness_check.py wine-run
                 ${KELMIO_GTEST_DIR}/wine-run.sh $<TARGET_FILE:harness_tests>)
set_tests_properties(Harness.Check.wine-run PROPERTIES TIMEOUT 120 LABELS harness_tests)
add_test(NAME Harness.Check.wine-exec
         COMMAND ${KELMIO_PYTHON3} ${KELMIO_GTEST_DIR}/harness_check.py wine-exec
                 ${KELMIO_GTEST_DIR}/wine-exec.sh $<TARGET_FILE:harness_tests>)
set_tests_properties(Harness.Check.wine-exec PROPERTIES TIMEOUT 120 LABELS harness_tests)
