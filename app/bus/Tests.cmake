# Keys, clicks, the clipboard and windows at screen points: the Screen...
# suites (in files named *Screen_test.cpp) run in a session of their own.
file(GLOB _bus_screen_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Screen_test.cpp)
if(_bus_screen_tests)
  kelmio_driver_filter(bus_tests _driver_filter "Screen*")
  add_test(NAME BusScreenTests.Serial
           COMMAND ${KELMIO_OWN_SESSION} --keep ${CMAKE_BINARY_DIR}/sessions-kept/busscreen
                   ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(BusScreenTests.Serial PROPERTIES
    ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
    TIMEOUT 600)
endif()

# The exchange-file fixtures are what their script writes from the
# hand-written XML files, and those files are well-formed XML.
find_program(KELMIO_XMLLINT xmllint REQUIRED)
add_test(NAME CanExfFixtures.MatchTheirScript
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/bus/make_exf_fixtures.py' '${CMAKE_BINARY_DIR}/canexfcheck' && for f in '${CMAKE_SOURCE_DIR}/testdata/bus/'*.exf; do cmp \"$f\" '${CMAKE_BINARY_DIR}/canexfcheck/'\"$(basename \"$f\")\" || exit 1; done")
add_test(NAME CanExfFixtures.WellFormed
         COMMAND sh -c "for f in '${CMAKE_SOURCE_DIR}/testdata/bus/'*.xml; do '${KELMIO_XMLLINT}' --noout \"$f\" || exit 1; done")

# A CAN library written by bus_tests, read back on the Linux side by an
# independent reader of the database file image.
set(_canlib_sample_dir ${CMAKE_BINARY_DIR}/canlibcheck)
file(MAKE_DIRECTORY ${_canlib_sample_dir})
kelmio_driver_filter(bus_tests _driver_filter "CanLibrarySample.Write")
add_test(NAME CanLibrary.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanLibrary.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANLIB_SAMPLE=Z:${_canlib_sample_dir}/sample.kcl"
  FIXTURES_SETUP CanLibrarySample
  TIMEOUT 300)
kelmio_gtest_cases(CanLibrary.WriteSample NO_SKIPS)
add_test(NAME CanLibrary.PythonReadsRows
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/bus/read_can_library.py ${_canlib_sample_dir}/sample.kcl)
set_tests_properties(CanLibrary.PythonReadsRows PROPERTIES FIXTURES_REQUIRED CanLibrarySample)
# A saved CAN monitor log, checked on the Linux side: no zero byte (od -c),
# valid code page 1252 text (iconv) and every line in its form, the last
# 1000 frames oldest first (testdata/bus/check_can_log.py).
set(_canlog_sample ${CMAKE_BINARY_DIR}/canlogcheck/can_log.txt)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/canlogcheck)
kelmio_driver_filter(bus_tests _driver_filter "CanMonitorLogSample.Write")
add_test(NAME CanMonitor.WriteLogSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanMonitor.WriteLogSample PROPERTIES
  ENVIRONMENT "KELMIO_CANLOG_SAMPLE=Z:${_canlog_sample}"
  FIXTURES_SETUP CanLogSample
  TIMEOUT 300)
kelmio_gtest_cases(CanMonitor.WriteLogSample NO_SKIPS)
add_test(NAME CanMonitor.LogOnLinux
         COMMAND sh -c "! od -c '${_canlog_sample}' | grep -q '\\\\0' && iconv -f CP1252 -t UTF-8 '${_canlog_sample}' >/dev/null && '${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/bus/check_can_log.py' '${_canlog_sample}'")
set_tests_properties(CanMonitor.LogOnLinux PROPERTIES FIXTURES_REQUIRED CanLogSample)

# The CAN monitor on a running bus: the bus of sim/canbus beside bus_tests,
# python-can sending from the Linux side (canmon_live.py). A Live case that
# skipped found no bus: a failure here. The stress case runs with Wine's
# heap checks on. Each runs in a session of its own: its window timers and
# its receive thread then wait on no other case's wineserver requests.
find_program(KELMIO_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
kelmio_driven_tests(bus_tests "LiveCanMonitor.FullSpeedNoFrameLost" "LiveCanMonitor.StressResetResizeSave"
                    "LiveCanMonitorTx.SendsOnceCyclicallyAndStops" "LiveCanMonitorTx.RefusedSendShowsErr"
                    "LiveCanMonitorRx.ReceivesWhatPythonCanSends" "LiveCanMonitorExport.EveryFrameInItsFileAndOneSampleEach")
add_test(NAME CanMonitor.LiveFullSpeed
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/canmon_live.py full --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bus_tests>
         WORKING_DIRECTORY ${KELMIO_BIN})
add_test(NAME CanMonitor.LiveStress
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/canmon_live.py stress --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bus_tests>
         WORKING_DIRECTORY ${KELMIO_BIN})
add_test(NAME CanMonitor.LiveTransmit
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/canmon_live.py tx --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bus_tests>
         WORKING_DIRECTORY ${KELMIO_BIN})
add_test(NAME CanMonitor.LiveReceive
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/canmon_live.py --seconds 10 rx --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bus_tests>
         WORKING_DIRECTORY ${KELMIO_BIN})
add_test(NAME CanMonitor.LiveTransmitRefused
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/canmon_live.py txerr --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bus_tests>
         WORKING_DIRECTORY ${KELMIO_BIN})
add_test(NAME CanMonitor.LiveExport
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/canmon_live.py --seconds 10 --rate 8000 export --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bus_tests>
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanMonitor.LiveFullSpeed CanMonitor.LiveStress CanMonitor.LiveTransmit
                     CanMonitor.LiveTransmitRefused CanMonitor.LiveReceive CanMonitor.LiveExport PROPERTIES TIMEOUT 400
                     FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]|\\[  CRASHED \\]")
set_tests_properties(CanMonitor.LiveStress PROPERTIES ENVIRONMENT "WINEDEBUG=warn+heap")
# The placement that the screen case saved on closing, read back from the
# registry of its session's prefix on the Linux side.
if(_bus_screen_tests)
  set_tests_properties(BusScreenTests.Serial PROPERTIES FIXTURES_SETUP BusScreenRun)
  add_test(NAME CanMonitor.PlacementInRegistry
           COMMAND sh -c "'${CMAKE_CROSSCOMPILING_EMULATOR}' reg query 'HKCU\\Software\\KelmioBusTests\\BusTests' /s | grep -q 'Kelmio2_CanViewer'")
  set_tests_properties(CanMonitor.PlacementInRegistry PROPERTIES FIXTURES_REQUIRED BusScreenRun
                       ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/sessions-kept/busscreen" TIMEOUT 120)
  add_test(NAME VarTracking.PlacementInRegistry
           COMMAND sh -c "'${CMAKE_CROSSCOMPILING_EMULATOR}' reg query 'HKCU\\Software\\KelmioBusTests\\BusTests' /s | grep -q 'Kelmio_TrackVarWnd'")
  set_tests_properties(VarTracking.PlacementInRegistry PROPERTIES FIXTURES_REQUIRED BusScreenRun
                       ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/sessions-kept/busscreen" TIMEOUT 120)
endif()
# The plot fed from a second thread while it is replaced, with Wine's heap
# checks on: a heap warning fails the case.
kelmio_driver_filter(bus_tests _driver_filter "StressVarTracking.*")
add_test(NAME VarTracking.StressHeapChecked
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(VarTracking.StressHeapChecked PROPERTIES ENVIRONMENT "WINEDEBUG=warn+heap;KELMIO_VARTRACK_STRESS=1" TIMEOUT 900
                     PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
                     FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\];warn:heap;err:heap")
add_dependencies(bus_tests PcanStandin)

# The CAN message editor's rows on the main road: the standard CAN page and
# the generated C of a project whose messages the test entered, written by
# bus_tests; the page read back on the Linux side, the C through the host
# compiler's syntax check against the runtime's stand-in headers.
set(_canmsg_sample_dir ${CMAKE_BINARY_DIR}/canmsgcheck)
file(MAKE_DIRECTORY ${_canmsg_sample_dir})
kelmio_driver_filter(bus_tests _driver_filter "CanMessageMainRoadSample.Write:J1939MainRoadSample.Write")
add_test(NAME CanMessageEditor.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanMessageEditor.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANMSG_SAMPLE=Z:${_canmsg_sample_dir}"
  FIXTURES_SETUP CanMessageEditorSample
  TIMEOUT 300)
kelmio_gtest_cases(CanMessageEditor.WriteSample NO_SKIPS)
add_test(NAME CanMessageEditor.PythonReadsPage
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/bus/check_canmsg_page.py ${_canmsg_sample_dir})
find_program(KELMIO_HOST_GCC gcc REQUIRED)
add_test(NAME CanMessageEditor.GeneratedCSyntax
         COMMAND ${KELMIO_HOST_GCC} -fsyntax-only -Wall -Werror -Wno-main
                 -I${CMAKE_SOURCE_DIR}/testdata/project/codegen/stubs -x c ${_canmsg_sample_dir}/canmsg_editor.c)
# The J1939 editor's accepted list: its pages, written by the same case.
add_test(NAME J1939Editor.PythonReadsPages
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/bus/check_j1939_pages.py ${_canmsg_sample_dir})
set_tests_properties(CanMessageEditor.PythonReadsPage CanMessageEditor.GeneratedCSyntax J1939Editor.PythonReadsPages
  PROPERTIES FIXTURES_REQUIRED CanMessageEditorSample)

# The J1939 hand-over with Wine's heap checks on: records moved, freed and
# refused in alternating runs, no block freed twice or written after its end.
add_test(NAME J1939Config.HeapChecked
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> --gtest_filter=J1939Config.*
         WORKING_DIRECTORY ${KELMIO_BIN})
kelmio_gtest_cases(J1939Config.HeapChecked NO_SKIPS)
set_tests_properties(J1939Config.HeapChecked PROPERTIES
  ENVIRONMENT "WINEDEBUG=warn+heap"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\];err:heap;warn:heap"
  TIMEOUT 300)
# The default communication objects of a slave and a master, written as EDS
# by bus_tests, against a table of the CANopen application layer written by
# hand; the master file also passes the EDS checker.
set(_canopen_defaults_dir ${CMAKE_BINARY_DIR}/canopendefaults)
file(MAKE_DIRECTORY ${_canopen_defaults_dir})
kelmio_driver_filter(bus_tests _driver_filter "CanOpenDefaultsSample.Write")
add_test(NAME CanOpenDefaults.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanOpenDefaults.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANOPEN_DEFAULTS=Z:${_canopen_defaults_dir}"
  FIXTURES_SETUP CanOpenDefaultsSample
  TIMEOUT 300)
kelmio_gtest_cases(CanOpenDefaults.WriteSample NO_SKIPS)
add_test(NAME CanOpenDefaults.PythonChecksObjects
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/bus/check_default_objects.py' '${_canopen_defaults_dir}' && '${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/project/check_eds.py' '${_canopen_defaults_dir}/slave.eds' '${_canopen_defaults_dir}/master.eds'")
set_tests_properties(CanOpenDefaults.PythonChecksObjects PROPERTIES FIXTURES_REQUIRED CanOpenDefaultsSample)

# An edited default master dictionary with a user object, saved, loaded and
# turned into the CAN configuration pages by bus_tests, decoded on the Linux
# side by the page decoder of testdata/project.
set(_canopen_pages_dir ${CMAKE_BINARY_DIR}/canopenpages)
file(MAKE_DIRECTORY ${_canopen_pages_dir})
kelmio_driver_filter(bus_tests _driver_filter "CanOpenPagesSample.Write")
add_test(NAME CanOpenPages.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanOpenPages.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANOPEN_PAGES=Z:${_canopen_pages_dir}"
  FIXTURES_SETUP CanOpenPagesSample
  TIMEOUT 300)
kelmio_gtest_cases(CanOpenPages.WriteSample NO_SKIPS)
add_test(NAME CanOpenPages.PythonDecodesPages
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/bus/read_canopen_pages.py ${_canopen_pages_dir})
set_tests_properties(CanOpenPages.PythonDecodesPages PROPERTIES FIXTURES_REQUIRED CanOpenPagesSample)

# The CANopen editor's EDS export for three bit-rate codes, read by the EDS
# checker of testdata/project and by the export's own checks.
set(_canopen_export_dir ${CMAKE_BINARY_DIR}/canopenexport)
file(MAKE_DIRECTORY ${_canopen_export_dir})
kelmio_driver_filter(bus_tests _driver_filter "CanOpenEditEdsSample.Write")
add_test(NAME CanOpenExport.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanOpenExport.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANOPEN_EXPORT=Z:${_canopen_export_dir}"
  FIXTURES_SETUP CanOpenExportSample
  TIMEOUT 300)
kelmio_gtest_cases(CanOpenExport.WriteSample NO_SKIPS)
add_test(NAME CanOpenExport.PythonChecksFiles
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/project/check_eds.py' '${_canopen_export_dir}/code2.eds' '${_canopen_export_dir}/code3.eds' '${_canopen_export_dir}/code5.eds' && '${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/bus/check_canopen_export.py' '${_canopen_export_dir}'")
set_tests_properties(CanOpenExport.PythonChecksFiles PROPERTIES FIXTURES_REQUIRED CanOpenExportSample)

# Device files imported by the CANopen editor and exported again: the
# fixtures are what their script writes, and two files of a public CANopen
# stack are kept as published (eds/public); python's configparser finds
# every listed object of the original in the export, the import's message
# names every object it did not take over, and the exports hold what an EDS
# must.
set(_canopen_import_dir ${CMAKE_BINARY_DIR}/canopenimport)
file(MAKE_DIRECTORY ${_canopen_import_dir}/fixtures)
add_test(NAME EdsFixtures.MatchTheirScript
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/bus/eds/make_eds_fixtures.py' '${_canopen_import_dir}/fixtures' && for f in '${CMAKE_SOURCE_DIR}/testdata/bus/eds/'*.eds; do cmp \"$f\" '${_canopen_import_dir}/fixtures/'\"$(basename \"$f\")\" || exit 1; done")
kelmio_driver_filter(bus_tests _driver_filter "CanOpenEditEdsSample.WriteImported")
add_test(NAME CanOpenImport.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanOpenImport.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANOPEN_IMPORT=Z:${_canopen_import_dir}"
  FIXTURES_SETUP CanOpenImportSample
  TIMEOUT 300)
kelmio_gtest_cases(CanOpenImport.WriteSample NO_SKIPS)
add_test(NAME CanOpenImport.PythonComparesFiles
         COMMAND sh -c "set -e; d='${CMAKE_SOURCE_DIR}/testdata/bus/eds'; o='${_canopen_import_dir}'; '${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/bus/check_eds_import.py' \"$d/stack_test.eds\" \"$o/stack_test.eds\" \"$d/drive.eds\" \"$o/drive.eds\" \"$d/io_device.eds\" \"$o/io_device.eds\" \"$d/public/sample.eds\" \"$o/sample.eds\" \"$d/public/all_datatypes.eds\" \"$o/all_datatypes.eds\"; '${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/project/check_eds.py' \"$o/stack_test.eds\" \"$o/drive.eds\" \"$o/io_device.eds\" \"$o/sample.eds\" \"$o/all_datatypes.eds\"")
set_tests_properties(CanOpenImport.PythonComparesFiles PROPERTIES FIXTURES_REQUIRED CanOpenImportSample)

# The C templates of the CANopen bus symbols, written by bus_tests, built
# and run with the Linux side's compiler: 16-bit ports, a 32-bit pointer
# table, the service records of the runtime's stand-in headers.
set(_canopen_templates_dir ${CMAKE_BINARY_DIR}/canopentemplates)
file(MAKE_DIRECTORY ${_canopen_templates_dir})
kelmio_driver_filter(bus_tests _driver_filter "CanOpenTemplatesSample.Write")
add_test(NAME CanOpenTemplates.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanOpenTemplates.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANOPEN_TEMPLATES=Z:${_canopen_templates_dir}"
  FIXTURES_SETUP CanOpenTemplatesSample
  TIMEOUT 300)
kelmio_gtest_cases(CanOpenTemplates.WriteSample NO_SKIPS)
add_test(NAME CanOpenTemplates.RunOnLinux
         COMMAND sh -c "'${KELMIO_HOST_GCC}' -std=c99 -Wall -Werror -I'${_canopen_templates_dir}' -I'${CMAKE_SOURCE_DIR}/testdata/project/codegen/stubs' -o '${_canopen_templates_dir}/templates' '${CMAKE_SOURCE_DIR}/testdata/bus/canopen_templates.c' && '${_canopen_templates_dir}/templates'")
set_tests_properties(CanOpenTemplates.RunOnLinux PROPERTIES FIXTURES_REQUIRED CanOpenTemplatesSample)

# A CANopen object symbol placed, saved, reloaded, kept through the editor
# and generated: its slot on the CANopen page (read by the page reader of
# testdata/project) is the one its C addresses, and the C passes the host
# compiler's syntax check against the runtime's stand-in headers.
set(_canopen_symbol_dir ${CMAKE_BINARY_DIR}/canopensymbol)
file(MAKE_DIRECTORY ${_canopen_symbol_dir})
kelmio_driver_filter(bus_tests _driver_filter "CanOpenSymbolProjectSample.Write")
add_test(NAME CanOpenSymbolProject.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanOpenSymbolProject.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANOPEN_SYMBOL=Z:${_canopen_symbol_dir}"
  FIXTURES_SETUP CanOpenSymbolSample
  TIMEOUT 300)
kelmio_gtest_cases(CanOpenSymbolProject.WriteSample NO_SKIPS)
add_test(NAME CanOpenSymbolProject.PageAndCodeAgree
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/bus/check_canopen_symbol.py ${_canopen_symbol_dir})
add_test(NAME CanOpenSymbolProject.GeneratedCSyntax
         COMMAND ${KELMIO_HOST_GCC} -fsyntax-only -Wall -Werror -Wno-main
                 -I${CMAKE_SOURCE_DIR}/testdata/project/codegen/stubs -x c ${_canopen_symbol_dir}/canopen_symbol.c)
set_tests_properties(CanOpenSymbolProject.PageAndCodeAgree CanOpenSymbolProject.GeneratedCSyntax
  PROPERTIES FIXTURES_REQUIRED CanOpenSymbolSample)

# The CAN pane's generated bus symbols: every body as a C function over its
# ports (16-bit ints as on the unit) through the host compiler against the
# runtime's stand-in headers; a project with the pane's transmit symbol in
# its second transmitted message, generated, its trigger index checked
# against the standard CAN page on the Linux side.
set(_canpane_sample_dir ${CMAKE_BINARY_DIR}/canpanecheck)
file(MAKE_DIRECTORY ${_canpane_sample_dir})
kelmio_driver_filter(bus_tests _driver_filter "PaneCanLibSample.Write")
add_test(NAME CanPane.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:bus_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanPane.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANPANE_SAMPLE=Z:${_canpane_sample_dir}"
  FIXTURES_SETUP CanPaneSample
  TIMEOUT 300)
kelmio_gtest_cases(CanPane.WriteSample NO_SKIPS)
add_test(NAME CanPane.BodiesCompile
         COMMAND ${KELMIO_HOST_GCC} -std=c99 -fsyntax-only -Wall -Werror
                 -I${CMAKE_SOURCE_DIR}/testdata/project/codegen/stubs -x c ${_canpane_sample_dir}/canpane_bodies.c)
add_test(NAME CanPane.GeneratedTriggerCompiles
         COMMAND ${KELMIO_HOST_GCC} -fsyntax-only -Wall -Werror -Wno-main
                 -I${CMAKE_SOURCE_DIR}/testdata/project/codegen/stubs -x c ${_canpane_sample_dir}/canpane_trigger.c)
add_test(NAME CanPane.TriggerIndexOnThePage
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/bus/check_canpane_trigger.py ${_canpane_sample_dir})
set_tests_properties(CanPane.BodiesCompile CanPane.GeneratedTriggerCompiles CanPane.TriggerIndexOnThePage
  PROPERTIES FIXTURES_REQUIRED CanPaneSample)
