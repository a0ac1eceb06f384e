# The adapter class on a running bus: the bus (sim/canbus) runs beside the
# test program, and python-can joins it as a peer.
find_program(KELMIO_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(_canbus_dir ${CMAKE_SOURCE_DIR}/sim/canbus)
kelmio_driver_filter(devices_tests _driver_filter "LiveCanBus.*")
add_test(NAME CanBus.AdaptersOnTheBus
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${_canbus_dir}/with_bus.py --timeout 280 --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:devices_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
kelmio_driven_tests(devices_tests "LiveInterop.*")
add_test(NAME CanBus.PythonCanInterop
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${_canbus_dir}/can_interop.py --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:devices_tests>
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanBus.AdaptersOnTheBus CanBus.PythonCanInterop PROPERTIES TIMEOUT 300)
kelmio_driver_filter(devices_tests _driver_filter "LiveConverter.*")
add_test(NAME CanUart.ConverterOnThePseudoTerminal
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/canuart/canuart.py --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:devices_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
kelmio_driver_filter(devices_tests _driver_filter "LiveSerialBox.*")
add_test(NAME CanUart.ProgrammingBoxHandshake
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/sim/serialline/serial_peer.py --
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:devices_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanUart.ConverterOnThePseudoTerminal CanUart.ProgrammingBoxHandshake PROPERTIES TIMEOUT 300)
# A live test that skipped found no peer: in these runs that is a failure.
set_tests_properties(CanBus.AdaptersOnTheBus CanBus.PythonCanInterop CanUart.ConverterOnThePseudoTerminal
                     CanUart.ProgrammingBoxHandshake PROPERTIES FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]|\\[  CRASHED \\]")
# The web clients against a local HTTP server on 127.0.0.1 and a free port:
# the script starts it, runs the WebClient cases of devices_tests under Wine
# and logs every raw request for them to check.
kelmio_driven_tests(devices_tests "WebClient*")
add_test(NAME WebClients.LocalServer
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/web_server.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:devices_tests> ${CMAKE_CURRENT_BINARY_DIR}/webclients)
# Here a skipped case found no server: a failure.
set_tests_properties(WebClients.LocalServer PROPERTIES TIMEOUT 300
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]")
# The SOAP client against the stand-in toolkit of sim/soaptk and the same
# local server; afterwards every envelope the server received under
# /envelope/ must be well-formed and valid against the SOAP 1.1 envelope
# schema (xmllint).
target_link_libraries(devices_tests PRIVATE ws2_32 crypt32)
kelmio_driven_tests(devices_tests "SoapService*")
add_test(NAME SoapService.LocalServer
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/web_server.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:devices_tests> ${CMAKE_CURRENT_BINARY_DIR}/soapservice
          "SoapService*")
set_tests_properties(SoapService.LocalServer PROPERTIES TIMEOUT 300 FIXTURES_SETUP soap_envelopes
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]")
add_test(NAME SoapService.EnvelopeSchema
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/devices/check_soap_envelopes.py
          ${CMAKE_CURRENT_BINARY_DIR}/soapservice/requests.log ${CMAKE_SOURCE_DIR}/testdata/devices/soap11-envelope.xsd)
set_tests_properties(SoapService.EnvelopeSchema PROPERTIES TIMEOUT 60 FIXTURES_REQUIRED soap_envelopes)
# The HTTP clients over HTTPS: the server's certificate is made at test
# time and trusted by the test only in the test prefix.
kelmio_driven_tests(devices_tests "HttpsClient.UntrustedCertificateIsRefusedThenTrusted" "HttpsClient.TrustedServerAnswers")
add_test(NAME WebClients.LocalTlsServer
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/web_server.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:devices_tests> ${CMAKE_CURRENT_BINARY_DIR}/webclients_tls
          "HttpsClient.UntrustedCertificateIsRefusedThenTrusted|HttpsClient.TrustedServerAnswers" tls)
# Two runs: each must pass.
set_tests_properties(WebClients.LocalTlsServer PROPERTIES TIMEOUT 300
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\];\\[  FAILED  \\]")
# The option-byte files of the stand-alone flasher read by the S-record
# tools: the test program writes them, the script strips each file's final
# zero byte and has srec_info and srec_cat check records and checksums.
set(_srec_sample_dir ${CMAKE_BINARY_DIR}/srecsamples)
file(MAKE_DIRECTORY ${_srec_sample_dir})
kelmio_driver_filter(devices_tests _driver_filter "ProgrammerOptionBytesSamples.WriteSamples")
add_test(NAME ProgrammerSrec.WriteSamples
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:devices_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ProgrammerSrec.WriteSamples PROPERTIES
  ENVIRONMENT "KELMIO_SREC_SAMPLES=Z:${_srec_sample_dir}"
  FIXTURES_SETUP ProgrammerSrecSamples
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)
add_test(NAME ProgrammerSrec.SrecordReadsBack
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/devices/check_srec_files.py ${_srec_sample_dir})
set_tests_properties(ProgrammerSrec.SrecordReadsBack PROPERTIES FIXTURES_REQUIRED ProgrammerSrecSamples TIMEOUT 60)
# Windows on the screen (pixels read back at screen points): in a session of
# its own.
kelmio_driver_filter(devices_tests _driver_filter "Screen*:-ScreenProgrammerDlg.CancelAsTheWorkerEndsLeavesNoThreadBehind")
add_test(NAME DevicesScreenTests.Serial
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:devices_tests>
                 ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(DevicesScreenTests.Serial PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 400)
# Cancel pressed a hundred times around the end of the programming
# dialog's worker, each run starting the stand-in tool (some 3 s a run
# under Wine): in a session of its own, in a case of its own with the time
# it needs.
kelmio_driver_filter(devices_tests _driver_filter "ScreenProgrammerDlg.CancelAsTheWorkerEndsLeavesNoThreadBehind")
add_test(NAME DevicesScreenTests.CancelRepeated
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:devices_tests>
                 ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(DevicesScreenTests.CancelRepeated PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 1200)
