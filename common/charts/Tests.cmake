# The chart on the screen and on the clipboard: in a session of its own.
kelmio_driver_filter(charts_tests _driver_filter "Screen*")
add_test(NAME ChartScreenTests.Serial
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:charts_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ChartScreenTests.Serial PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)
# The chart's time helpers against python's datetime, over a table of time
# stamps that the test program writes.
kelmio_driven_tests(charts_tests "ChartTimeTable.Write")
add_test(NAME ChartTimeCheck.Datetime
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/chart_time_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:charts_tests> ${CMAKE_CURRENT_BINARY_DIR}/chart_time_check)
set_tests_properties(ChartTimeCheck.Datetime PROPERTIES TIMEOUT 300)
# The chart classes' members exported from the library under their own
# spellings, read on the Linux side.
add_test(NAME ChartExports.Nm
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/chart_exports_check.py
          $<TARGET_FILE:PevrinCmnClasses>)
# The project Gantt window's members exported from the library under their
# own spellings.
add_test(NAME ProjectGantExports.Nm
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/gantt_exports_check.py
          $<TARGET_FILE:PevrinCmnClasses>)
# The pie's turn and tilt of its points against python's math, over a table
# that the test program writes.
kelmio_driven_tests(charts_tests "ChartPieVertexTable.Write")
add_test(NAME ChartPieVertexCheck.Python
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/chart_vertex_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:charts_tests> ${CMAKE_CURRENT_BINARY_DIR}/chart_vertex_check)
set_tests_properties(ChartPieVertexCheck.Python PROPERTIES TIMEOUT 300)

# Tests that another test starts in a second run of the program, as its
# child process; run alone they skip.
kelmio_driven_tests(charts_tests "ChartClipboardReader.WritesWhatItReads")
