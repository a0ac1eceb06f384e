# Run at ctest time (from the include file that kelmio_add_tests writes):
# lists the test suites of one test program and writes one ctest case per
# suite into OUTPUT. Variables: EXE, EMULATOR, RUNNER (what starts a case's
# run: the emulator, with one more start when Wine never reached the
# program), OUTPUT, PROGRAM, WORKDIR,
# TIMEOUT, PASS_REGEX, FAIL_REGEX, ENVIRONMENT,
# SESSION_SUITES (suites whose case runs in a session of its own, started
# by SESSION_RUNNER before the runner), DRIVEN_FILTERS (the --gtest_filter
# texts of the cases that run tests of the program for real which skip
# themselves when run alone: kelmio_driven_tests). A suite's case leaves
# those tests out, and a suite that holds nothing else gets no case; so no
# suite case is one that only skips. FAIL_REGEX fails a case whose tests
# all skipped themselves all the same.

# A --gtest_filter text as GoogleTest reads it: patterns with * and ?,
# separated by ':', and after a '-' the patterns of the tests left out.
function(_kelmio_filter_regexes filter pos_var neg_var)
  string(FIND "${filter}" "-" _dash)
  if(_dash EQUAL -1)
    set(_pos "${filter}")
    set(_neg "")
  else()
    string(SUBSTRING "${filter}" 0 ${_dash} _pos)
    math(EXPR _after "${_dash} + 1")
    string(SUBSTRING "${filter}" ${_after} -1 _neg)
  endif()
  if(_pos STREQUAL "")
    set(_pos "*")
  endif()
  foreach(_part pos neg)
    set(_res "")
    string(REPLACE ":" ";" _patterns "${_${_part}}")
    foreach(_p IN LISTS _patterns)
      if(_p STREQUAL "")
        continue()
      endif()
      string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" _re "${_p}")
      string(REPLACE "*" ".*" _re "${_re}")
      string(REPLACE "?" "." _re "${_re}")
      list(APPEND _res "^${_re}$")
    endforeach()
    if(_res)
      string(JOIN "|" _joined ${_res})
    else()
      # No pattern: matches no test (a test's name is never empty).
      set(_joined "^$")
    endif()
    set(_${_part}_re "${_joined}")
  endforeach()
  set(${pos_var} "${_pos_re}" PARENT_SCOPE)
  set(${neg_var} "${_neg_re}" PARENT_SCOPE)
endfunction()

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
    set(_suite "")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(_suite "${CMAKE_MATCH_1}")
        list(APPEND _suites "${_suite}")
        set(_tests_${_suite} "")
        set(_driven_${_suite} "")
      elseif(NOT _suite STREQUAL "" AND _line MATCHES "^  ([^ #][^ ]*)( .*)?$")
        list(APPEND _tests_${_suite} "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(_driven_res "")
  foreach(_filter IN LISTS DRIVEN_FILTERS)
    _kelmio_filter_regexes("${_filter}" _pos _neg)
    list(APPEND _driven_res "${_pos}" "${_neg}")
  endforeach()
  if(_suites)
    foreach(_suite IN LISTS _suites)
      set(_left "")
      set(_driven "")
      foreach(_test IN LISTS _tests_${_suite})
        set(_full "${_suite}.${_test}")
        set(_is_driven FALSE)
        set(_res "${_driven_res}")
        while(_res AND NOT _is_driven)
          list(POP_FRONT _res _pos _neg)
          if(_full MATCHES "${_pos}" AND NOT _full MATCHES "${_neg}")
            set(_is_driven TRUE)
          endif()
        endwhile()
        if(_is_driven)
          list(APPEND _driven "${_full}")
        else()
          list(APPEND _left "${_full}")
        endif()
      endforeach()
      if(_driven AND NOT _left)
        # Every test of the suite runs for real in a case of its own.
        continue()
      endif()
      set(_filter "${_suite}.*")
      if(_driven)
        string(JOIN ":" _out_list ${_driven})
        string(APPEND _filter "-${_out_list}")
      endif()
      _kelmio_case_script("${_suite}" "${_filter}" _case)
      string(APPEND _script "${_case}")
    endforeach()
  else()
    # Listing failed: run the whole program, so that its output shows why.
    _kelmio_case_script("${PROGRAM}" "" _case)
    set(_script "${_case}")
  endif()
endif()
file(WRITE "${OUTPUT}" "${_script}")
