# The built-in colour profile as the registry holds it: the test program
# creates it in the test prefix, `wine reg query` reads it back from the
# Linux side and compares it with the fixture.
kelmio_driven_tests(core_tests "NoxSettingsDefault.*")
add_test(NAME NoxSettings.DefaultProfileInRegistry
         COMMAND ${KELMIO_OWN_SESSION} ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:core_tests>
                 -DEXPECTED=${CMAKE_SOURCE_DIR}/testdata/core/nox_settings_default.txt
                 -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/NoxSettingsDefault.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
# Other programs touch the DEFAULT profile too; the check needs it to itself:
# a session (prefix) of its own.
set_tests_properties(NoxSettings.DefaultProfileInRegistry PROPERTIES TIMEOUT 300)
# The two JSON writers' texts read by python's json module: the test program
# writes them, the script reads them back and compares the values.
set(_json_sample_dir ${CMAKE_BINARY_DIR}/jsoncheck)
file(MAKE_DIRECTORY ${_json_sample_dir})
kelmio_driver_filter(core_tests _driver_filter "JsonPythonCheck.WriteSamples")
add_test(NAME JsonPython.WriteSamples
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:core_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(JsonPython.WriteSamples PROPERTIES
  ENVIRONMENT "KELMIO_JSON_SAMPLES=Z:${_json_sample_dir}"
  FIXTURES_SETUP JsonPythonSamples
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)
add_test(NAME JsonPython.ReadBack
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/core/check_json_samples.py ${_json_sample_dir})
set_tests_properties(JsonPython.ReadBack PROPERTIES FIXTURES_REQUIRED JsonPythonSamples)
# The small XML reader's fixtures are well-formed XML.
find_program(KELMIO_XMLLINT xmllint REQUIRED)
add_test(NAME XmlLint.ReaderFixtures
         COMMAND ${KELMIO_XMLLINT} --noout ${CMAKE_SOURCE_DIR}/testdata/core/xml_sheet.xml
                 ${CMAKE_SOURCE_DIR}/testdata/core/xml_shared_strings.xml)
# Holidays, ISO weeks and work days of 1583 to 4099 against dateutil's Easter
# and Python's calendar, and the FFT against numpy, on the Linux side. The
# distribution's python3 carries the dateutil and numpy packages.
find_program(KELMIO_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME HolidayCheck.Dateutil
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/holiday_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_tests> ${CMAKE_CURRENT_BINARY_DIR}/holiday_check)
kelmio_driven_tests(core_tests "PhysicMathProgram.FftOfFile")
add_test(NAME FftCheck.Numpy
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/fft_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_tests> ${CMAKE_CURRENT_BINARY_DIR}/fft_check)
set_tests_properties(HolidayCheck.Dateutil FftCheck.Numpy PROPERTIES TIMEOUT 300)
# The serial port against pseudo-terminals linked as COM ports of the prefix.
kelmio_driver_filter(core_tests _driver_filter "LiveSerialPort.*")
add_test(NAME SerialPort.PseudoTerminals
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/serialline/serial_peer.py --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(SerialPort.PseudoTerminals PROPERTIES TIMEOUT 300)
set_tests_properties(SerialPort.PseudoTerminals PROPERTIES FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]|\\[  CRASHED \\]")

# A program with the version record 1.2.3.4 (product 5.6.7.8), read by the
# version helper's tests beside core_tests.
add_executable(version_probe WIN32 ${CMAKE_SOURCE_DIR}/testdata/core/version_probe/main.cpp
                                   ${CMAKE_SOURCE_DIR}/testdata/core/version_probe/version.rc)
add_dependencies(core_tests version_probe)

# A symbolic link inside a tree: deleting the tree leaves what it points to.
kelmio_driven_tests(core_tests "NoxFileLinks.*")
add_test(NAME NoxFileLinks.DeleteTreeWithLink
         COMMAND ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:core_tests>
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}
                 -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/NoxFileLinks.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(NoxFileLinks.DeleteTreeWithLink PROPERTIES TIMEOUT 300)
# The typed binary fixtures, made again from the file layout by an
# independent writer and compared byte for byte.
add_test(NAME CoreFixtures.BinaryFilesFollowTheLayout
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/core/make_binary_fixtures.py --check)
# The QR encoder's matrices against Debian's qrencode, and the drawn bar codes
# decoded by zbarimg, on the Linux side.
kelmio_driven_tests(core_tests "QrEncodeExport.Matrices")
add_test(NAME QrEncode.Qrencode
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/qr_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_tests> ${CMAKE_CURRENT_BINARY_DIR}/qr_check)
kelmio_driven_tests(core_tests "BarCodeExport.Pictures")
add_test(NAME BarCode.Zbarimg
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/barcode_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_tests> ${CMAKE_CURRENT_BINARY_DIR}/barcode_check)
set_tests_properties(QrEncode.Qrencode BarCode.Zbarimg PROPERTIES TIMEOUT 300)
# Printing through a private CUPS daemon into a cups-pdf queue; pdfinfo and
# pdftotext read the PDFs back.
kelmio_driven_tests(core_tests "LivePrintHelper.*")
add_test(NAME PrintHelper.CupsPdf
  COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/print_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_tests> ${CMAKE_CURRENT_BINARY_DIR}/print_check)
# Every process that loads the spooler syncs the prefix's printer list with
# the CUPS server it sees: in a session (prefix) of its own, so that no
# other test removes the queue.
set_tests_properties(PrintHelper.CupsPdf PROPERTIES TIMEOUT 300)

# Clipboard texts read and offered by xclip on the test display, and the
# common folders against the prefix's own folders, from the Linux side.
find_program(KELMIO_XCLIP xclip REQUIRED)
kelmio_driven_tests(core_tests "ClipboardLinux.Step")
add_test(NAME ClipboardCheck.Xclip
  COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/clipboard_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_tests> ${CMAKE_CURRENT_BINARY_DIR}/clipboard_check)
add_test(NAME CommonPathsCheck.Prefix
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/common_paths_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_tests> ${CMAKE_CURRENT_BINARY_DIR}/common_paths_check)
set_tests_properties(ClipboardCheck.Xclip CommonPathsCheck.Prefix PROPERTIES TIMEOUT 300)
# Keys, clicks, the clipboard and windows at screen points: in a session of
# its own (display, prefix, wineserver).
kelmio_driver_filter(core_tests _driver_filter "Screen*")
add_test(NAME ScreenTests.Serial
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:core_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ScreenTests.Serial PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)
# The string-table texts, the date table and the XML reader's inputs, made
# again from their formats by an independent writer and compared.
add_test(NAME CoreFixtures.TextFilesFollowTheFormats
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/core/make_text_fixtures.py --check)
# Suites that use what every case on the shared display shares: the real
# pointer (NoxGeometry moves it and reads it back; other cases read it to
# keep their windows away from it) and the clipboard (NoxString puts text
# there and reads it back, and another case's text may come in between).
# Each runs in a session of its own.
kelmio_own_session_suites(core_tests NoxGeometry NoxString)

# Tests that another test starts in a second run of the program, as its
# child process; run alone they skip.
kelmio_driven_tests(core_tests "QorSharedMemoryChild.AnswerTheServer")
