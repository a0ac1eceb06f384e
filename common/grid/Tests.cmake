# The cell bitmap of the grid tests comes from testdata/window.
if(TARGET grid_tests)
  target_include_directories(grid_tests PRIVATE ${CMAKE_SOURCE_DIR}/testdata/window)
endif()
# Keys and the picture on the display: in a session of its own.
if(TARGET grid_tests)
  kelmio_driver_filter(grid_tests _driver_filter "Screen*")
  add_test(NAME GridScreenTests.Serial
           COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:grid_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(GridScreenTests.Serial PROPERTIES
    ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
    TIMEOUT 300)
endif()
# A press on the info box reaches the window that lies under the pointer on
# the display; another case's window there would take it: in a session of
# its own.
if(TARGET grid_tests)
  kelmio_own_session_suites(grid_tests InfoBoxClosing)
endif()
# Dragging on a whole display of 16 bits per pixel: a session of its own
# with a screen of that depth.
if(TARGET grid_tests)
  kelmio_driver_filter(grid_tests _driver_filter "Depth16*")
  add_test(NAME GridDepth16Screen.Drag
           COMMAND ${KELMIO_OWN_SESSION} --screen 1024x768x16 ${KELMIO_WINE_RUN}
                   $<TARGET_FILE:grid_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(GridDepth16Screen.Drag PROPERTIES
    ENVIRONMENT "KELMIO_DEPTH16_SCREEN=1"
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
    TIMEOUT 300)
endif()
# The database viewer's template, compiled and decompiled by windres, against
# its table of ids, rectangles and styles.
add_test(NAME DBViewerTemplate.Windres
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/grid/check_dbviewer_template.py
                 ${CMAKE_RC_COMPILER} ${CMAKE_SOURCE_DIR}/common/res/PevrinCmnClasses.rc)
set_tests_properties(DBViewerTemplate.Windres PROPERTIES TIMEOUT 120)
# The form grid's update statements run by the sqlite3 shell on a scratch
# database: the test program writes them, the script runs and checks them.
if(TARGET grid_tests)
  set(_formsql_dir ${CMAKE_BINARY_DIR}/formsql)
  add_test(NAME FormularSql.Prepare COMMAND ${CMAKE_COMMAND} -E make_directory ${_formsql_dir})
  set_tests_properties(FormularSql.Prepare PROPERTIES FIXTURES_SETUP FormSqlDir)
  kelmio_driver_filter(grid_tests _driver_filter "FormularSqlFile.*")
  add_test(NAME FormularSql.Write
           COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:grid_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(FormularSql.Write PROPERTIES
    ENVIRONMENT "KELMIO_FORMSQL_DIR=Z:${_formsql_dir}"
    FIXTURES_REQUIRED FormSqlDir
    FIXTURES_SETUP FormSqlFile
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
    TIMEOUT 300)
  add_test(NAME FormularSql.Sqlite3
           COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/grid/check_formsql.py ${_formsql_dir})
  set_tests_properties(FormularSql.Sqlite3 PROPERTIES FIXTURES_REQUIRED FormSqlFile)
endif()
# Grid printing and CSV export read back on the Linux side.
if(TARGET grid_tests)
  # The standard print job into the cups-pdf queue of the print check's
  # private CUPS daemon, in a session of its own.
  kelmio_driven_tests(grid_tests "LiveGridPrint.*")
  add_test(NAME GridPrint.CupsPdf
    COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/common/core/print_check.py
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:grid_tests> ${CMAKE_CURRENT_BINARY_DIR}/gridprint_check
            --filter LiveGridPrint.* --job grid=Gitter:a4 --job dialog=Dialog:a4 --absent cancel --layout yes
            --pages grid=${CMAKE_SOURCE_DIR}/testdata/grid/grid_print_pages.txt
            --pages dialog=${CMAKE_SOURCE_DIR}/testdata/grid/grid_print_pages.txt)
  set_tests_properties(GridPrint.CupsPdf PROPERTIES TIMEOUT 300)
  # The CSV sample, then Python's csv module (after iconv) and LibreOffice.
  set(_grid_csv_dir ${CMAKE_BINARY_DIR}/gridcsvcheck)
  file(MAKE_DIRECTORY ${_grid_csv_dir})
  string(REPLACE "/" "\\" _grid_csv_sample "Z:${_grid_csv_dir}/sample.csv")
  kelmio_driver_filter(grid_tests _driver_filter "GridCsvSample.Write")
  add_test(NAME GridCsv.WriteSample
           COMMAND ${CMAKE_COMMAND} -E env KELMIO_GRID_CSV=${_grid_csv_sample}
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:grid_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(GridCsv.WriteSample PROPERTIES FIXTURES_SETUP GridCsvSample TIMEOUT 300)
  kelmio_gtest_cases(GridCsv.WriteSample NO_SKIPS)
  foreach(mode python libreoffice)
    add_test(NAME GridCsv.Check.${mode}
             COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/grid_csv_check.py ${mode}
                     ${_grid_csv_dir}/sample.csv ${_grid_csv_dir}/${mode})
    set_tests_properties(GridCsv.Check.${mode} PROPERTIES FIXTURES_REQUIRED GridCsvSample TIMEOUT 300)
  endforeach()
endif()
# German amounts sorted as numbers in both grid families, checked against
# Python's locale.atof under de_DE.UTF-8.
if(TARGET grid_tests)
  set(_grid_amounts_dir ${CMAKE_BINARY_DIR}/gridamountscheck)
  file(MAKE_DIRECTORY ${_grid_amounts_dir})
  set(_grid_amounts ${CMAKE_SOURCE_DIR}/testdata/grid/german_amounts.txt)
  string(REPLACE "/" "\\" _grid_amounts_in "Z:${_grid_amounts}")
  string(REPLACE "/" "\\" _grid_amounts_out "Z:${_grid_amounts_dir}/sorted.txt")
  kelmio_driver_filter(grid_tests _driver_filter "GermanAmountsSample.Write")
  add_test(NAME GridAmounts.WriteSorted
           COMMAND ${CMAKE_COMMAND} -E env KELMIO_GRID_AMOUNTS=${_grid_amounts_in}
                   KELMIO_GRID_AMOUNTS_OUT=${_grid_amounts_out}
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:grid_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(GridAmounts.WriteSorted PROPERTIES FIXTURES_SETUP GridAmountsSorted TIMEOUT 300)
  kelmio_gtest_cases(GridAmounts.WriteSorted NO_SKIPS)
  add_test(NAME GridAmounts.Check
           COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/grid_amounts_check.py ${_grid_amounts}
                   ${_grid_amounts_dir}/sorted.txt)
  set_tests_properties(GridAmounts.Check PROPERTIES FIXTURES_REQUIRED GridAmountsSorted TIMEOUT 300)
endif()

# Tests that another test starts in a second run of the program, as its
# child process; run alone they skip.
kelmio_driven_tests(grid_tests "GridTreeFirstRecord.WriteId" "ClipboardReader.WriteText")
