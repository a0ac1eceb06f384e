# cmake -DEMULATOR=... -DEXE=<harness_tests.exe> -DWORK=<folder> -P DiscoverySelfCheck.cmake
# The suite discovery on the harness's own program, with tests declared as
# run by cases of their own: a suite of only such tests gets no case, one
# with others beside them a case that leaves them out, the rest a case of
# the whole suite; no suite case takes the skip code (one whose tests all
# skipped misses the pass line and fails).
set(OUTPUT "${WORK}/discovered.cmake")
file(MAKE_DIRECTORY "${WORK}")
file(REMOVE "${OUTPUT}")
set(RUNNER "runner")
set(SESSION_RUNNER "session")
set(SESSION_SUITES "Printers")
set(PROGRAM "harness_tests")
set(WORKDIR "${WORK}")
set(TIMEOUT 120)
set(PASS_REGEX "pass")
set(FAIL_REGEX "fail;\\[ FINISHED \\] every test skipped itself")
set(ENVIRONMENT "")
set(DRIVEN_FILTERS "Cr?sh.*-Crash.Passes:Crash.Abort" "Crash.Abort:NoSuchSuite.*" "Crash.P*"
                   "Skips.*-Skips.Passes" "Printers.C*String*-Printers.*")
include("${CMAKE_CURRENT_LIST_DIR}/KelmioDiscoverTests.cmake")
file(READ "${OUTPUT}" _script)
message("${_script}")

set(_errors "")
function(_expect what regex)
  if(NOT _script MATCHES "${regex}")
    list(APPEND _errors "${what}")
    set(_errors "${_errors}" PARENT_SCOPE)
  endif()
endfunction()
function(_expect_not what regex)
  if(_script MATCHES "${regex}")
    list(APPEND _errors "${what}")
    set(_errors "${_errors}" PARENT_SCOPE)
  endif()
endfunction()
_expect_not("a suite of only declared tests has no case" "\\[==\\[Crash\\]==\\]|Crash\\.")
_expect("a suite with declared tests beside others has a case without them"
        "add_test\\(\\[==\\[Skips\\]==\\] \\[==\\[runner\\]==\\] \\[==\\[[^]]*\\]==\\] \\[==\\[--gtest_filter=Skips\\.\\*-Skips\\.SkipsItself:Skips\\.SkipsItselfToo\\]==\\]\\)")
_expect("a suite without declared tests has its whole case, in its session"
        "add_test\\(\\[==\\[Printers\\]==\\] \\[==\\[session\\]==\\] \\[==\\[runner\\]==\\] \\[==\\[[^]]*\\]==\\] \\[==\\[--gtest_filter=Printers\\.\\*\\]==\\]\\)")
_expect_not("no suite case is reported as skipped: one whose tests all skipped fails" "SKIP_RETURN_CODE")
if(_errors)
  string(JOIN "\n  " _text ${_errors})
  message(FATAL_ERROR "discovery:\n  ${_text}")
endif()
message("CHECK OK: discovery")
