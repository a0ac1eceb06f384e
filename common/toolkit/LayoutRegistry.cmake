# Run by ctest (cmake -P) in the environment of test.sh: WINEPREFIX names the
# test prefix and its server is running. The layout key is the pane
# manager's own; the value L1 is removed again afterwards.
# WINE is the way the test programs are started (the build's emulator).
if(NOT WINE)
  set(WINE wine)
endif()
set(_key "HKEY_CURRENT_USER\\Software\\QorPaneManager")
set(_out "${WORK_DIR}/layout_query.txt")
file(REMOVE "${_out}")
execute_process(COMMAND "${WINE}" reg delete "${_key}" /v L1 /f OUTPUT_QUIET ERROR_QUIET)

execute_process(COMMAND winepath -w "${_out}" OUTPUT_VARIABLE _wout OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ENV{KELMIO_LAYOUT_OUT} "${_wout}")
execute_process(COMMAND "${WINE}" "${TEST_PROGRAM}" "--gtest_filter=LayoutTest.RegistryRecordForQuery"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
message("${_log}")
if(NOT _rc EQUAL 0 OR NOT _log MATCHES "\\[ FINISHED \\] all tests passed" OR _log MATCHES "SKIPPED")
  execute_process(COMMAND "${WINE}" reg delete "${_key}" /v L1 /f OUTPUT_QUIET ERROR_QUIET)
  message(FATAL_ERROR "toolkit_tests did not save the layout cleanly (${_rc})")
endif()
file(READ "${_out}" _expected)

execute_process(COMMAND "${WINE}" reg query "${_key}" /v L1 RESULT_VARIABLE _rc OUTPUT_VARIABLE _query ERROR_VARIABLE _err)
execute_process(COMMAND "${WINE}" reg delete "${_key}" /v L1 /f OUTPUT_QUIET ERROR_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "wine reg query found no layout: ${_err}")
endif()
string(REPLACE "\r" "" _query "${_query}")
# The text holds tabs itself: the value runs to the end of its line.
if(NOT _query MATCHES "L1[ \t]+REG_SZ[ \t]+([^\n]*)")
  message(FATAL_ERROR "no REG_SZ value L1:\n${_query}")
endif()
set(_text "${CMAKE_MATCH_1}")
if(NOT _text STREQUAL _expected)
  message(FATAL_ERROR "registry:\n${_text}\nGetLayoutData:\n${_expected}")
endif()
string(LENGTH "${_text}" _length)
message("layout in the registry: ${_length} characters, equal to the text of the pane manager")
