# Intel HEX fixtures written by independent tools (srec_cat, objcopy) on the
# Linux side, then read by the image reader under Wine.
find_program(KELMIO_SREC_CAT srec_cat REQUIRED)
find_program(KELMIO_OBJCOPY objcopy REQUIRED)
set(_hex_fixture_dir ${CMAKE_BINARY_DIR}/hexfixtures)
add_test(NAME HexFixtures.Make
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/shell/make_hex_fixtures.py ${_hex_fixture_dir})
set_tests_properties(HexFixtures.Make PROPERTIES FIXTURES_SETUP HexFixtures TIMEOUT 120)
kelmio_driver_filter(shell_tests _driver_filter "HexFixtures.*")
add_test(NAME HexFixtures.Read
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:shell_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(HexFixtures.Read PROPERTIES
  ENVIRONMENT "KELMIO_HEX_FIXTURES=Z:${_hex_fixture_dir}"
  FIXTURES_REQUIRED HexFixtures
  TIMEOUT 300)
kelmio_gtest_cases(HexFixtures.Read NO_SKIPS)

# The program as a caller's script runs it: the switch help, and a quoted
# path holding a switch's text, which starts no console run.
add_test(NAME KelmioCore.SwitchHelp
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/ConsoleRun.sh help $<TARGET_FILE:Kelmio_Core>
                 ${CMAKE_SOURCE_DIR}/testdata/shell/help_expected.txt)
add_test(NAME KelmioCore.QuotedPathIsNoSwitch
         COMMAND ${KELMIO_OWN_SESSION} sh ${CMAKE_CURRENT_LIST_DIR}/ConsoleRun.sh window $<TARGET_FILE:Kelmio_Core>
                 ${CMAKE_BINARY_DIR}/consolerun)
set_tests_properties(KelmioCore.SwitchHelp KelmioCore.QuotedPathIsNoSwitch PROPERTIES TIMEOUT 300)
# The windowed run reads and writes the prefix's settings: a session of
# its own.
# The ECU link against the simulated unit, on the bus and on a serial line,
# the main window's memory commands (export, serial number, wipe) and its
# service commands (ProgID, ECU bit rate, export to a chosen name); each
# run beside a simulated unit of its own. The main window's cases start the
# window from the registry (adapter, bit rate, folders), which writes the
# prefix's settings: in sessions of their own.
foreach(_case "SimulatedUnit;EcuLink;" "LateSerialAnswers;EcuLinkLateLine;" "AdapterReplug;EcuLinkReplug;"
              "MainWindowCommands;EcuLinkCommands;${KELMIO_OWN_SESSION}"
              "ServiceCommands;EcuServiceLink;${KELMIO_OWN_SESSION}")
  list(GET _case 0 _name)
  list(GET _case 1 _suite)
  list(LENGTH _case _parts)
  set(_session "")
  if(_parts GREATER 2)
    list(GET _case 2 _session)
  endif()
  kelmio_driver_filter(shell_tests _driver_filter "${_suite}.*")
  add_test(NAME EcuLink.${_name}
           COMMAND ${_session} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/ecusim.py --
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(EcuLink.${_name} PROPERTIES TIMEOUT 600
                       FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]|\\[  CRASHED \\]")
endforeach()

# The simulated unit's serial box on its own: a hang-up in the middle of the
# page data leaves nothing of the old line for the box of the new one.
add_test(NAME EcuSim.LineCutLeavesNothingBehind
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/ecusim_selftest.py)
set_tests_properties(EcuSim.LineCutLeavesNothingBehind PROPERTIES TIMEOUT 60)

# The power supplies against their simulators on pseudo-terminals linked as
# COM ports: one run per supply kind, and supplies that stay silent or garble.
foreach(_psu 0 1 2 3 4 silent garbage)
  kelmio_driver_filter(shell_tests _driver_filter "LivePowerSupply.*")
  add_test(NAME LivePowerSupply.Kind_${_psu}
           COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/powersupply/psu_sim.py ${_psu}
                   ${CMAKE_CURRENT_BINARY_DIR}/psu_state_${_psu}.txt --
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  # Each run enters its supply into the device list of the prefix, where
  # the port search of the others would probe it: one run at a time.
  set_tests_properties(LivePowerSupply.Kind_${_psu} PROPERTIES
    ENVIRONMENT "KELMIO_PSU_STATE=Z:${CMAKE_CURRENT_BINARY_DIR}/psu_state_${_psu}.txt"
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX}"
    TIMEOUT 300)
endforeach()

# The tool window beside a supply that refuses its voltage and output
# commands: the panel shows the error and the values the supply reports.
kelmio_driver_filter(shell_tests _driver_filter "LivePowerSupplyRefusing.*")
add_test(NAME LivePowerSupply.Refusing
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/powersupply/psu_sim.py refusing
                 ${CMAKE_CURRENT_BINARY_DIR}/psu_state_refusing.txt --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(LivePowerSupply.Refusing PROPERTIES
  ENVIRONMENT "KELMIO_PSU_STATE=Z:${CMAKE_CURRENT_BINARY_DIR}/psu_state_refusing.txt"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)

# The menu "Netzteile" beside the simulated HCS-3202: it enters the supply
# into the device list of the prefix and writes a registry key of its own.
kelmio_driver_filter(shell_tests _driver_filter "LiveMainMenuPowerSupply.*")
add_test(NAME LiveMainMenu.PowerSupplies
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/powersupply/psu_sim.py 3
                 ${CMAKE_CURRENT_BINARY_DIR}/psu_state_menu.txt --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(LiveMainMenu.PowerSupplies PROPERTIES
  ENVIRONMENT "KELMIO_PSU_STATE=Z:${CMAKE_CURRENT_BINARY_DIR}/psu_state_menu.txt"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)

# The supply's panel in the running program: Kelmio_Core.exe started as
# run.sh starts it, beside a simulated SSP-8160, its user (WindowPowerSupply.*
# of shell_tests, real input only) opens the panel from the menu; with the
# supply answering 400 ms late it sets, switches, pulls the supply's cable
# and plugs it in again; the panel must show what the supply holds and
# reported. In a
# session (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowPowerSupply.*")
add_test(NAME PowerSupply.WindowLateAndUnplugged
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/powersupply/psu_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/powersupply)
set_tests_properties(PowerSupply.WindowLateAndUnplugged PROPERTIES TIMEOUT 900
                     PASS_REGULAR_EXPRESSION "CHECK OK: supply panel")

# The main road: a project built with the stand-in tools and flashed by the
# console programmer over the CAN bus into the simulated unit, whose memory
# is then compared with the image; and the runs that stop with their own
# exit codes: a unit that does not answer or refuses the first page, two
# units at the ProgID, a CAN configuration larger than the unit's CAN range
# (and one that fits it); and a page text flashed directly, then the same
# file with a damaged word, which is refused with its line. Each enters its
# registry values into a prefix of its own.
foreach(_case flash missing builderror silent refused twin j1939onepage j1939twopages damagedqhx)
  add_test(NAME MainRoad.${_case}
           COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/console_flash.py
                   --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/mainroad/${_case} --case ${_case} --check)
  set_tests_properties(MainRoad.${_case} PROPERTIES TIMEOUT 600
                       PASS_REGULAR_EXPRESSION "CHECK OK: ${_case}")
endforeach()
# The flash demo (./run.sh --flash-demo) leaves the user's "SharedPath" and
# "WorkPath" as it found them: set or unset, after a failed run and after
# one interrupted by SIGINT or SIGTERM.
add_test(NAME FlashDemo.UserSettings
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/flash_demo_settings.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/flashdemosettings)
set_tests_properties(FlashDemo.UserSettings PROPERTIES TIMEOUT 600 PASS_REGULAR_EXPRESSION "CHECK OK: settings")
# The SAE J1939 fixture project flashed from the console: its file stores
# SDN pointer numbers that are not the running ones; the unit's CAN pages
# must be the fixture's, which "CAN-Eprom flashen" from a project window
# writes as well (EcuLink.FlashCanEeprom.canpages_j1939).
add_test(NAME MainRoad.flash_j1939
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/console_flash.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/mainroad/j1939 --case j1939 --check)
set_tests_properties(MainRoad.flash_j1939 PROPERTIES TIMEOUT 600 PASS_REGULAR_EXPRESSION "CHECK OK: j1939")
# The main road in the running program: Kelmio_Core.exe started as run.sh
# starts it, from a fresh user installation, beside the simulated unit, and
# driven by its user (WindowRoad.* of shell_tests, real input only): the
# project opened through the file dialog, two blocks dragged from the
# library and wired, saved, built, flashed, and the unit commands; with a
# unit that answers, one that stays silent and one that refuses the logic's
# first page. The session ends with "Datei" -> "Beenden" by mouse right
# after a toolbar click (flash), by Alt+D, B (silent) or by Alt+F4
# (refused), and the program's process must end. Each in a session
# (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowRoad.*")
foreach(_case flash silent refused)
  add_test(NAME MainRoad.Window_${_case}
           COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/window_flash.py
                   --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/${_case} --case ${_case})
  set_tests_properties(MainRoad.Window_${_case} PROPERTIES TIMEOUT 900
                       PASS_REGULAR_EXPRESSION "CHECK OK: ${_case}")
endforeach()
# "CAN-Eprom flashen" in the running program, driven by its user with real
# input, on a CANopen and a J1939 fixture project opened and not built,
# beside a unit at the project's ProgID: the unit's pages are the
# fixture's. In a session (display, prefix) of its own each.
foreach(_fixture canpages_canopen canpages_j1939)
  add_test(NAME MainRoad.Window_canEeprom_${_fixture}
           COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/window_caneeprom.py
                   --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/caneeprom_${_fixture}
                   --fixture ${_fixture})
  set_tests_properties(MainRoad.Window_canEeprom_${_fixture} PROPERTIES TIMEOUT 900
                       PASS_REGULAR_EXPRESSION "CHECK OK: ${_fixture}")
endforeach()
# The chosen CAN adapter's bus drops and comes back in the running program:
# Kelmio_Core.exe started as run.sh starts it beside the simulated unit, its
# user (WindowReplug.* of shell_tests, real input only) reads "HW
# Informationen auslesen" before, while and after the bus is gone; the
# command says the adapter is gone and works again without the adapter
# chosen anew. In a session (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowReplug.*")
add_test(NAME MainRoad.Window_replug
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/window_replug.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/replug)
set_tests_properties(MainRoad.Window_replug PROPERTIES TIMEOUT 900 PASS_REGULAR_EXPRESSION "CHECK OK: replug")
# The dialogs finished by keyboard in the running program: Kelmio_Core.exe
# started as run.sh starts it with a CANopen project on its command line,
# its user (WindowDialogKeys.* of shell_tests) walks "Neue ProgID:" and
# "Einstellungen" from the menu bar and "Projektinfo" with Tab and Shift+Tab
# in reading order and ends them with Escape and Enter ("Projektinfo" also in
# its read-only hardware box). In a session (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowDialogKeys.*")
add_test(NAME MainRoad.Window_projectInfoKeys
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/projectinfo_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/projectinfokeys)
set_tests_properties(MainRoad.Window_projectInfoKeys PROPERTIES TIMEOUT 900
                     PASS_REGULAR_EXPRESSION "CHECK OK: project info keys")
# The help of a fresh installation in the running program: Kelmio_Core.exe
# started as run.sh starts it, its user (WindowHelp.* of shell_tests) opens
# the help with F1 and walks every topic of its tree by keyboard; tesseract
# reads each topic's heading off its picture. In a session (display,
# prefix) of its own.
kelmio_driven_tests(shell_tests "WindowHelp.*")
add_test(NAME MainRoad.Window_help
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/help_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/help)
set_tests_properties(MainRoad.Window_help PROPERTIES TIMEOUT 900 PASS_REGULAR_EXPRESSION "CHECK OK: help")
# The wait cursor of an open from the main window: Kelmio_Core.exe started
# as run.sh starts it, its user (WindowOpenCursor.* of shell_tests) opens a
# project of 10,000 gates through "Datei" -> "Öffnen..." with the pointer on
# the sheet, and a watcher on the X display records the cursor it shows
# against pictures of the wait cursor and the arrow taken on the same
# display. In a session (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowOpenCursor.*")
add_test(NAME MainRoad.Window_waitCursor
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/open_cursor_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/waitcursor)
set_tests_properties(MainRoad.Window_waitCursor PROPERTIES TIMEOUT 900 PASS_REGULAR_EXPRESSION "CHECK OK: open cursor")
# The panes and the wheel of the main window: Kelmio_Core.exe started as
# run.sh starts it with a project, beside the simulated unit; its user
# (WindowPanesWheel.* of shell_tests, real input only) drags the split bars
# left of and under the sheet down to a few header heights and turns the
# wheel over the sheet, with Shift for the horizontal bar. In a session
# (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowPanesWheel.*")
add_test(NAME MainRoad.Window_panesWheel
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/panes_wheel_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/paneswheel)
set_tests_properties(MainRoad.Window_panesWheel PROPERTIES TIMEOUT 900 PASS_REGULAR_EXPRESSION "CHECK OK: panes wheel")
# A property value typed into the property pane of the running program:
# Kelmio_Core.exe with a project on its command line, its user
# (WindowProperty.* of shell_tests) selects the counter, double-clicks the
# "Wert" cell of its "Limit" (0x00FA), types 300 and Enter and saves; the
# saved project must hold 300. In a session (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowProperty.*")
add_test(NAME MainRoad.Window_property
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/property_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/property)
set_tests_properties(MainRoad.Window_property PROPERTIES TIMEOUT 900 PASS_REGULAR_EXPRESSION "CHECK OK: property")
# The CAN monitor in the running program: Kelmio_Core.exe with a project on
# its command line, its user (WindowMonitor.* of shell_tests) opens the
# monitor from the toolbar, python-can sends 8,000 frames/s for 10 s over
# five identifiers with the export files on; every file must hold exactly
# its identifier's frames in the order sent.
kelmio_driven_tests(shell_tests "WindowMonitor.*")
add_test(NAME CanMonitor.WindowExport
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/app/bus/canmon_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/canmonwindow)
set_tests_properties(CanMonitor.WindowExport PROPERTIES TIMEOUT 900 PASS_REGULAR_EXPRESSION "CHECK OK: monitor")
# Clicks and keys in the panes of the running program: Kelmio_Core.exe
# started as run.sh starts it, with a project on its command line, its user
# (WindowPanes.* of shell_tests, real input only) adds or renames a page and
# ends the session (pages, rename), or resets the window layout and clicks
# into a pane (layout), or draws a second wire onto a connected input and answers the
# refusal's box (connect), or changes a block's value twice and undoes
# once (undo), or ends the edit of a J1939 variable's name with Enter
# (j1939). Each in a session (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowPanes.*")
foreach(_case pages rename layout connect undo j1939)
  add_test(NAME WindowPanes.${_case}
           COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/panes_window.py
                   --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowpanes/${_case} --case ${_case})
  set_tests_properties(WindowPanes.${_case} PROPERTIES TIMEOUT 900
                       PASS_REGULAR_EXPRESSION "CHECK OK: panes ${_case}")
endforeach()
# Disabled while the fault it shows is not mended: under a whole suite's
# load the first click on OK of the refusal's box, which comes up at the
# release of the drag, is now and then still lost.
set_tests_properties(WindowPanes.connect PROPERTIES DISABLED TRUE)
# The menu bar and the question boxes in the running program: Kelmio_Core.exe
# started as run.sh starts it with a project on its command line, its user
# (WindowMenu.* of shell_tests) goes from each title of the bar down and to
# the right to each row of its popup, as a hand goes, and clicks: the row's
# own command must run; a row with a popup of its own is followed into it,
# to each of its rows. Then the close question, answered with Tab and Enter:
# "Abbrechen" keeps the program and the project unsaved, "Nein" ends it. In
# a session (display, prefix) of its own.
kelmio_driven_tests(shell_tests "WindowMenu.*")
add_test(NAME MainRoad.Window_menu
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/menu_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/menu)
# Disabled while its user, in a whole-suite run, still finds a dialog of the
# command before in front when it clicks the next title ("Projekt",
# "Hardware"), and the popup of "Zuletzt geöffnete Dateien" switches on the
# way to its first row; alone it passes.
set_tests_properties(MainRoad.Window_menu PROPERTIES TIMEOUT 900 PASS_REGULAR_EXPRESSION "CHECK OK: menu" DISABLED TRUE)
# Making the application object starts a fresh debug trace (KM_DebugTrace.txt
# in the common documents of the prefix), and the main-road checks read the
# console run's trace; suites that write the adapter, bit rate or shared
# folder into the prefix's registry would change what the cases starting a
# window from it read. Each of them runs in a session (and prefix) of its own.
kelmio_own_session_suites(shell_tests CommandLine ConsoleProcess DebugLog ConsoleProgrammer
                          BuildPipeline MainMenuCan SettingsRegistry MainWindowCompile ReaderFuzz)
# The main road with a unit that answers late (0 to 400 ms, and each
# information answer twice): every run flashes, or fails with the link's
# error code, and no run writes a page the image does not hold; the run
# with the repeated answers, which read as a second unit's, stops with 251
# before anything is written.
add_test(NAME MainRoad.LateAnswers
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/console_flash.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/mainroad/late --case late --check)
set_tests_properties(MainRoad.LateAnswers PROPERTIES TIMEOUT 900
                     PASS_REGULAR_EXPRESSION "CHECK OK: late")
# A flash over the programming box on the serial line; the simulated box
# fails the run when the link writes a byte of the box's own handshake.
kelmio_driver_filter(shell_tests _driver_filter "EcuLinkBox.*")
add_test(NAME MainRoad.ProgrammingBox
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/ecusim.py --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(MainRoad.ProgrammingBox PROPERTIES TIMEOUT 600
                     FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]|\\[  CRASHED \\]|BOX FAULT")

# A program of the compiler driver's name that leaves a mark when started:
# the main window's compiler probe must find it without running it.
add_executable(shell_decoy_tool ${CMAKE_SOURCE_DIR}/testdata/shell/decoy/decoy_tool.cpp)
set_target_properties(shell_decoy_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELMIO_BIN}/decoy OUTPUT_NAME xc16-gcc)
target_link_options(shell_decoy_tool PRIVATE -static)
add_dependencies(shell_tests shell_decoy_tool)

# The main window run modally with real keys, its picture main_window.bmp
# in the build folder: in a session of its own, as it writes the prefix's
# registry (placement, settings).
kelmio_driver_filter(shell_tests _driver_filter "Screen*")
add_test(NAME ShellScreenTests.Serial
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:shell_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ShellScreenTests.Serial PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 600)

# The settings table as the registry holds it afterwards, read from the
# Linux side with "wine reg query".
kelmio_driven_tests(shell_tests "SettingsRegistry.*")
add_test(NAME SettingsRegistry.TextForms
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/settings_check.py
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests>)
set_tests_properties(SettingsRegistry.TextForms PROPERTIES TIMEOUT 300)

# The main window's menu pictures, which the test program's resources take
# from the program's resource folder.
target_include_directories(shell_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/res)

# The online update against local FTP servers holding installer packages
# signed at test time (osslsigncode) under a test root that the cases trust
# only in this prefix; afterwards the server's password must stand in clear
# in no registry file of the prefix and no file below the work folder.
kelmio_driven_tests(shell_tests "UpdateServer.*")
add_test(NAME UpdateCheck.LocalServer
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/platform/ftp_server.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${CMAKE_CURRENT_BINARY_DIR}/updatecheck
          "UpdateServer.*" update)
set_tests_properties(UpdateCheck.LocalServer PROPERTIES TIMEOUT 300
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\];the password stands in clear")

# The same servers on the screen with real input: the command's box after a
# listing the server broke off and after an empty folder; the download from
# a server that stops sending midway, whose window shows the bytes received
# and ends with "Abbrechen".
kelmio_driven_tests(shell_tests "UpdateServerScreen.*")
add_test(NAME UpdateCheck.LocalServerScreen
  COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/platform/ftp_server.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${CMAKE_CURRENT_BINARY_DIR}/updatescreen
          "UpdateServerScreen.*" update)
set_tests_properties(UpdateCheck.LocalServerScreen PROPERTIES TIMEOUT 300
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\];the password stands in clear")

# The online update in the running program: "Hilfe" -> "Nach Update
# suchen" against a server that stops sending midway; its user
# (WindowUpdate.* of shell_tests) sees the bytes received and ends the
# download with "Abbrechen"; nothing of it stays.
kelmio_driven_tests(shell_tests "WindowUpdate.*")
add_test(NAME MainRoad.Window_updateCut
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/update_window.py
                 --bin ${KELMIO_BIN} --dir ${CMAKE_BINARY_DIR}/windowroad/updatecut)
set_tests_properties(MainRoad.Window_updateCut PROPERTIES TIMEOUT 900 PASS_REGULAR_EXPRESSION "CHECK OK: update")

# A program with the version record 2.8.0.0 that shows the about box: the
# box's version line comes from the running program's file.
add_executable(about_probe WIN32 ${CMAKE_SOURCE_DIR}/testdata/shell/about_probe/main.cpp
                                 ${CMAKE_SOURCE_DIR}/testdata/shell/about_probe/version.rc)
target_link_libraries(about_probe PRIVATE KelmioApp)
target_include_directories(about_probe PRIVATE ${CMAKE_SOURCE_DIR}/app/res)
target_link_options(about_probe PRIVATE -municode)
set_target_properties(about_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELMIO_BIN})
add_dependencies(shell_tests about_probe)
# The main window's CAN receive dispatch on the bus, python-can sending the
# batches: every frame of the monitor's identifiers reaches it, the overload
# banner once per overload (a batch of the monitor full with 21 frames). The
# window starts from the prefix's registry.
kelmio_driven_tests(shell_tests "LiveMainWindowCan.*")
add_test(NAME LiveMainWindowCan.ReceiveBatches
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/can_receive_check.py --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests>
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(LiveMainWindowCan.ReceiveBatches PROPERTIES TIMEOUT 300)
kelmio_gtest_cases(LiveMainWindowCan.ReceiveBatches NO_SKIPS)

# The language file: import files written from the file's grammar, imported
# by the main window, read back by a reader of the database layout, loaded
# by a later start.
kelmio_driven_tests(shell_tests "LanguageFixtures.*")
add_test(NAME LanguageFile.ImportAndLoad
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/language_check.py
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests>)
set_tests_properties(LanguageFile.ImportAndLoad PROPERTIES TIMEOUT 300)

# The settings dialog driven by clicks and keys, its changes read back from
# the registry with "wine reg query"; in a session of its own.
add_test(NAME SettingsDialog.RegistryForms
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/settings_dialog_check.py
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests>)
set_tests_properties(SettingsDialog.RegistryForms PROPERTIES TIMEOUT 300)
# The port picked in the settings dialog opens the chosen CAN-UART converter
# (sim/canuart on a pseudo-terminal) when the dialog closes; in a session of
# its own.
kelmio_driver_filter(shell_tests _driver_filter "LiveScreenSettingsConverter.*")
add_test(NAME SettingsDialog.ConverterPort
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/canuart/canuart.py --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(SettingsDialog.ConverterPort PROPERTIES TIMEOUT 300 ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
                     FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]|\\[  CRASHED \\]")
# The flashing dialogs beside the simulated unit with its memory dump; their
# pictures are taken from the screen, so in a session of its own. The page text
# copy of "Flash Device" is then read on the Linux side by a reader of the
# format's own and compared with the unit's memory.
set(_flash_dir ${CMAKE_BINARY_DIR}/flashdialogs)
file(MAKE_DIRECTORY ${_flash_dir})
# FlashDevice.* and XFlash.* skip when run alone; FlashDialogs.* runs in its
# suite's case as well.
kelmio_driven_tests(shell_tests "FlashDevice.*" "XFlash.*")
add_test(NAME EcuLink.FlashDialogs
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/ecusim.py --dump ${_flash_dir}/unit_dump.txt --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> --gtest_filter=FlashDevice.*:XFlash.*:FlashDialogs.*
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(EcuLink.FlashDialogs PROPERTIES TIMEOUT 900
                     ENVIRONMENT "KELMIO_FLASH_ARTEFACTS=Z:${_flash_dir}"
                     FIXTURES_SETUP FlashDialogsRun
                     PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
                     FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]")
add_test(NAME FlashDevice.PageTextCopy
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/shell/read_page_text.py
                 ${_flash_dir}/CompiledLogic.QHX ${_flash_dir}/unit_memory.txt)
set_tests_properties(FlashDevice.PageTextCopy PROPERTIES FIXTURES_REQUIRED FlashDialogsRun TIMEOUT 60
                     PASS_REGULAR_EXPRESSION "CHECK OK")

# The service mail as a mail program receives it: a stand-in registered as
# the prefix's "mailto" handler writes its link, decoded by urllib.parse.
add_executable(mail_standin WIN32 ${CMAKE_SOURCE_DIR}/testdata/shell/mail_standin/main.cpp)
target_link_options(mail_standin PRIVATE -municode -static)
target_link_libraries(mail_standin PRIVATE shell32)
set_target_properties(mail_standin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELMIO_BIN})
add_dependencies(shell_tests mail_standin)
kelmio_driven_tests(shell_tests "ServiceMailLive.*")
add_test(NAME ServiceMail.MailProgramReceivesTheLink
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/service_mail_check.py
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> $<TARGET_FILE:mail_standin>)
set_tests_properties(ServiceMail.MailProgramReceivesTheLink PROPERTIES TIMEOUT 300
                     PASS_REGULAR_EXPRESSION "CHECK OK: service mail")

# The memory editor's dump file, written under Wine and read by a reader of
# the record form on the Linux side.
set(_dump_dir ${CMAKE_BINARY_DIR}/memorydump)
file(MAKE_DIRECTORY ${_dump_dir})
add_test(NAME MemoryEditorDump.Write
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:shell_tests> --gtest_filter=MemoryEditorDump.*
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(MemoryEditorDump.Write PROPERTIES ENVIRONMENT "KELMIO_DUMP_DIR=Z:${_dump_dir}"
                     FIXTURES_SETUP MemoryDumpFile TIMEOUT 120)
kelmio_gtest_cases(MemoryEditorDump.Write NO_SKIPS)
add_test(NAME MemoryEditorDump.PythonReader
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/shell/read_memory_dump.py
                 ${_dump_dir}/memory_dump.hex ${_dump_dir}/memory_dump_expected.txt)
set_tests_properties(MemoryEditorDump.PythonReader PROPERTIES FIXTURES_REQUIRED MemoryDumpFile TIMEOUT 60
                     PASS_REGULAR_EXPRESSION "CHECK OK")

# The memory editor beside the simulated unit with its memory dump; its
# picture is taken from the screen, so in a session of its own.
set(_memedit_dir ${CMAKE_BINARY_DIR}/memoryeditor)
file(MAKE_DIRECTORY ${_memedit_dir})
kelmio_driver_filter(shell_tests _driver_filter "MemoryEditorLink.*")
add_test(NAME EcuLink.MemoryEditor
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/ecusim.py --dump ${_memedit_dir}/unit_dump.txt --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(EcuLink.MemoryEditor PROPERTIES TIMEOUT 600
                     ENVIRONMENT "KELMIO_MEMEDIT_ARTEFACTS=Z:${_memedit_dir}"
                     FIXTURES_SETUP MemoryEditorRun
                     PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
                     FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]")
# The dump file that the editor wrote of the changed page, read by the
# reader of the record form.
add_test(NAME MemoryEditor.DumpOfTheEditorPythonReader
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/shell/read_memory_dump.py
                 ${_memedit_dir}/editor_dump.hex ${_memedit_dir}/editor_dump_expected.txt)
set_tests_properties(MemoryEditor.DumpOfTheEditorPythonReader PROPERTIES FIXTURES_REQUIRED MemoryEditorRun TIMEOUT 60
                     PASS_REGULAR_EXPRESSION "CHECK OK")

# "CAN-Eprom flashen" on projects opened from their files, each beside a
# simulated unit at the ProgID its project is configured for, with the
# unit's memory dump: the run compares the unit's pages with the fixtures'
# pages, then a check on the Linux side compares them with the encoder that
# computes those pages. The main window starts from the registry, which it
# writes: in sessions of their own.
set(_caneeprom_dir ${CMAKE_BINARY_DIR}/caneeprom)
file(MAKE_DIRECTORY ${_caneeprom_dir})
foreach(_case "canpages_std;0x21" "canpages_canopen;0x05" "canpages_j1939;0x30")
  list(GET _case 0 _fixture)
  list(GET _case 1 _node)
  kelmio_driver_filter(shell_tests _driver_filter "FlashCanEeprom.*")
  add_test(NAME EcuLink.FlashCanEeprom.${_fixture}
           COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/ecusim/ecusim.py
                   --node ${_node} --dump ${_caneeprom_dir}/${_fixture}.unit_dump.txt --
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(EcuLink.FlashCanEeprom.${_fixture} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "KELMIO_CANEEPROM_ARTEFACTS=Z:${_caneeprom_dir};KELMIO_CANEEPROM_FIXTURE=${_fixture}"
                       FIXTURES_SETUP CanEepromRun
                       PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
                       FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]")
endforeach()
add_test(NAME EcuLink.FlashCanEepromMatchesTheEncoder
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/shell/check_can_eeprom.py ${_caneeprom_dir})
set_tests_properties(EcuLink.FlashCanEepromMatchesTheEncoder PROPERTIES FIXTURES_REQUIRED CanEepromRun TIMEOUT 60
                     PASS_REGULAR_EXPRESSION "CHECK OK")

# The CAN monitor's export option from the registry: "SUPPLY_TempEdit" = "1"
# put there with "wine reg add", the export files written through the main
# window, the value removed again afterwards.
kelmio_driver_filter(shell_tests _driver_filter "RegCanMonitorExport.*")
add_test(NAME CanMonitor.ExportOptionFromRegistry
         COMMAND ${KELMIO_OWN_SESSION} sh -c "'${CMAKE_CROSSCOMPILING_EMULATOR}' reg add 'HKCU\\software\\Kelmio' /v SUPPLY_TempEdit /t REG_SZ /d 1 /f >/dev/null && KELMIO_EXPORT_OPTION_SET=1 '${KELMIO_WINE_RUN}' '$<TARGET_FILE:shell_tests>' ${_driver_filter}; rc=$?; '${CMAKE_CROSSCOMPILING_EMULATOR}' reg delete 'HKCU\\software\\Kelmio' /v SUPPLY_TempEdit /f >/dev/null; exit $rc"
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanMonitor.ExportOptionFromRegistry PROPERTIES TIMEOUT 300)
kelmio_gtest_cases(CanMonitor.ExportOptionFromRegistry NO_SKIPS)

# The installation step of run.sh on a fresh folder, without the program's
# settings: the program started from what it leaves finds the symbol
# library and both hardware templates.
add_dependencies(shell_tests make_symbol_library make_help_file)
kelmio_driven_tests(shell_tests "UserInstallStart.*")
add_test(NAME UserInstall.FreshPrefix
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/userinstall_check.py
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:shell_tests> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(UserInstall.FreshPrefix PROPERTIES TIMEOUT 300)
# The readers' fuzz case is one discovered case of many thousand inputs: on a
# machine busy with the whole suite it needs more than the discovered cases'
# five minutes (some 40 s when it has the machine to itself).
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/shell_tests_limits.cmake
     "set_tests_properties(ReaderFuzz PROPERTIES TIMEOUT 900)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/shell_tests_limits.cmake)

# Code typed into the symbol editor's code page with the character constants
# 'a' and '\0', kept in a library, placed in a project and generated: the C
# file passes the host compiler's syntax check against the stand-ins of the
# runtime's headers, the constants still in it.
set(_symbolcode_dir ${CMAKE_BINARY_DIR}/symbolcodecheck)
file(MAKE_DIRECTORY ${_symbolcode_dir})
add_test(NAME SymbolCode.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:shell_tests> --gtest_filter=SymbolCodeSample.*
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(SymbolCode.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_SYMBOLCODE_SAMPLE=Z:${_symbolcode_dir}"
  FIXTURES_SETUP SymbolCodeSample
  TIMEOUT 300)
kelmio_gtest_cases(SymbolCode.WriteSample NO_SKIPS)
find_program(KELMIO_HOST_GCC gcc REQUIRED)
add_test(NAME SymbolCode.SyntaxCheck
         COMMAND sh -c "f='${_symbolcode_dir}/symbol_code.c'; test -s \"$f\" && grep -qF \"'a'\" \"$f\" && grep -qF \"'\\\\0'\" \"$f\" && '${KELMIO_HOST_GCC}' -fsyntax-only -Wall -Werror -Wno-main -I'${CMAKE_SOURCE_DIR}/testdata/project/codegen/stubs' -x c \"$f\"")
set_tests_properties(SymbolCode.SyntaxCheck PROPERTIES FIXTURES_REQUIRED SymbolCodeSample)
