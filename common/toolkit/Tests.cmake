# Keys, clicks and windows at screen points: in a session of its own.
kelmio_driver_filter(toolkit_tests _driver_filter "Screen*")
add_test(NAME ToolkitScreenTests.Serial
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:toolkit_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ToolkitScreenTests.Serial PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)

# A saved pane layout as the registry holds it: the test program saves the
# layout L1 and writes its text, `wine reg query` reads the value back.
kelmio_driven_tests(toolkit_tests "LayoutTest.RegistryRecordForQuery")
add_test(NAME PaneLayout.RegistryQuery
         COMMAND ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:toolkit_tests>
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}
                 -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/LayoutRegistry.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(PaneLayout.RegistryQuery PROPERTIES TIMEOUT 300)

# The stock dialogs' templates: compiled with windres, decompiled and
# compared with their tables on the Linux side.
add_test(NAME StockDialogTemplates.MatchTheirTables
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/toolkit/check_dialog_templates.py
                 ${CMAKE_RC_COMPILER} ${CMAKE_SOURCE_DIR}/common/res/PevrinCmnClasses.rc ${CMAKE_SOURCE_DIR}/common/res)

# The help window's placement as the registry holds it: saved when the
# window closes, read back with `wine reg query`.
kelmio_driven_tests(toolkit_tests "HelpWindow.PlacementRecordForQuery")
add_test(NAME HelpWindow.PlacementRegistryQuery
         COMMAND ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:toolkit_tests>
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}
                 -DSECTION=QOR-Helpsystem -DENTRY=MainWindow
                 -DFILTER=HelpWindow.PlacementRecordForQuery
                 -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${CMAKE_SOURCE_DIR}/common/draw/PlacementRegistry.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(HelpWindow.PlacementRegistryQuery PROPERTIES TIMEOUT 300)

# The table selection's CSV export, read back by python's csv module after
# iconv from code page 1252.
set(_tablecsv_dir ${CMAKE_BINARY_DIR}/tablecsvcheck)
file(MAKE_DIRECTORY ${_tablecsv_dir})
kelmio_driver_filter(toolkit_tests _driver_filter "TableCsvSample.Write")
add_test(NAME TableCsvSample.Write
         COMMAND toolkit_tests ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(TableCsvSample.Write PROPERTIES
  ENVIRONMENT "KELMIO_TABLECSV_SAMPLE=Z:${_tablecsv_dir}"
  FIXTURES_SETUP TableCsvSample TIMEOUT 300)
kelmio_gtest_cases(TableCsvSample.Write NO_SKIPS)
add_test(NAME TableCsvSample.PythonReadsFields
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/toolkit/check_table_csv.py ${_tablecsv_dir})
set_tests_properties(TableCsvSample.PythonReadsFields PROPERTIES FIXTURES_REQUIRED TableCsvSample)

# The handler of a file type registered by the mail dialog's test: it writes
# the argument the shell started it with, beside toolkit_tests.
add_executable(open_recorder WIN32 ${CMAKE_SOURCE_DIR}/testdata/toolkit/open_recorder/main.cpp)
target_link_options(open_recorder PRIVATE -municode -static)
target_link_libraries(open_recorder PRIVATE shell32)
set_target_properties(open_recorder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELMIO_BIN})
add_dependencies(toolkit_tests open_recorder)

# Tests that another test starts in a second run of the program, as its
# child process; run alone they skip.
kelmio_driven_tests(toolkit_tests "ClipboardReader.WriteText")
