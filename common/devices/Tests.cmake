# The web clients against a local HTTP server on 127.0.0.1 and a free port:
# the script starts it, runs the WebClient cases of devices_tests under Wine
# and logs every raw request for them to check.
add_test(NAME WebClients.LocalServer
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/web_server.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:devices_tests> ${CMAKE_CURRENT_BINARY_DIR}/webclients)
set_tests_properties(WebClients.LocalServer PROPERTIES TIMEOUT 300)
