# Run by ctest (cmake -P) in the environment of test.sh: the words of the
# fixture's list that the spell checker rejects (written by draw_tests)
# must be the words that hunspell rejects with the same dictionary.
# WINE is the way the test programs are started (the build's emulator).
if(NOT WINE)
  set(WINE wine)
endif()
set(_out "${WORK_DIR}/spell_rejected.txt")
file(REMOVE "${_out}")
execute_process(COMMAND winepath -w "${_out}" OUTPUT_VARIABLE _wout OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ENV{KELMIO_SPELL_OUT} "${_wout}")
execute_process(COMMAND "${WINE}" "${TEST_PROGRAM}" "--gtest_filter=SpellFixture.WriteRejectedWords"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
message("${_log}")
if(NOT _rc EQUAL 0 OR NOT _log MATCHES "\\[ FINISHED \\] all tests passed" OR _log MATCHES "SKIPPED")
  message(FATAL_ERROR "draw_tests did not write the rejected words cleanly (${_rc})")
endif()
file(READ "${_out}" _ours)

execute_process(COMMAND hunspell -d "${DATA_DIR}/spell_fixture" -l
                INPUT_FILE "${DATA_DIR}/spell_words.txt"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _theirs ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "hunspell failed (${_rc}): ${_err}")
endif()
string(STRIP "${_ours}" _ours)
string(STRIP "${_theirs}" _theirs)
if(_theirs STREQUAL "")
  message(FATAL_ERROR "hunspell rejected nothing: the comparison would show nothing")
endif()
if(NOT _ours STREQUAL _theirs)
  message(FATAL_ERROR "rejected by the spell checker:\n${_ours}\nrejected by hunspell:\n${_theirs}")
endif()
message("both rejected:\n${_ours}")
