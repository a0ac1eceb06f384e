# Run at ctest time (from the include file that kelmio_add_tests writes):
# lists the test suites of one test program and writes one ctest case per
# suite into OUTPUT. Variables: EXE, EMULATOR, RUNNER (what starts a case's
# run: the emulator, with one more start when Wine never reached the
# program), OUTPUT, PROGRAM, WORKDIR,
# TIMEOUT, PASS_REGEX, FAIL_REGEX, SKIP_RETURN_CODE, ENVIRONMENT,
# SESSION_SUITES (suites whose case runs in a session of its own, started
# by SESSION_RUNNER before the runner). A case
# whose tests all skipped themselves (the suites that run for real inside
# their driver cases) is reported as skipped.

function(_kelmio_case_script name filter out_var)
  set(_s "add_test([==[${name}]==]")
  list(FIND SESSION_SUITES "${name}" _own)
  if(NOT _own EQUAL -1)
    string(APPEND _s " [==[${SESSION_RUNNER}]==]")
  endif()
  string(APPEND _s " [==[${RUNNER}]==] [==[${EXE}]==]")
  if(filter)
    string(APPEND _s " [==[--gtest_filter=${filter}]==]")
  endif()
  string(APPEND _s ")\n")
  string(APPEND _s "set_tests_properties([==[${name}]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT ${TIMEOUT}"
    " PASS_REGULAR_EXPRESSION [==[${PASS_REGEX}]==]"
    " FAIL_REGULAR_EXPRESSION [==[${FAIL_REGEX}]==]"
    " SKIP_RETURN_CODE ${SKIP_RETURN_CODE}"
    " LABELS [==[${PROGRAM}]==]")
  if(ENVIRONMENT)
    string(APPEND _s " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  string(APPEND _s ")\n")
  set(${out_var} "${_s}" PARENT_SCOPE)
endfunction()

set(_script "")
if(NOT EXISTS "${EXE}")
  # Not built: one case that fails with the program's path in its output.
  set(_script "add_test([==[${PROGRAM}]==] [==[${EXE}]==])\n")
else()
  execute_process(
    COMMAND ${EMULATOR} "${EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKDIR}"
    TIMEOUT 120
    RESULT_VARIABLE _rc
    OUTPUT_VARIABLE _out
    ERROR_VARIABLE _err)
  set(_suites "")
  if(_rc EQUAL 0)
    string(REPLACE "\r" "" _out "${_out}")
    string(REPLACE ";" "\\;" _out "${_out}")
    string(REPLACE "\n" ";" _lines "${_out}")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        list(APPEND _suites "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  if(_suites)
    foreach(_suite IN LISTS _suites)
      _kelmio_case_script("${_suite}" "${_suite}.*" _case)
      string(APPEND _script "${_case}")
    endforeach()
  else()
    # Listing failed: run the whole program, so that its output shows why.
    _kelmio_case_script("${PROGRAM}" "" _case)
    set(_script "${_case}")
  endif()
endif()
file(WRITE "${OUTPUT}" "${_script}")
