# Keys, clicks and windows at screen points: alone on the display.
add_test(NAME ToolkitScreenTests.Serial
         COMMAND toolkit_tests --gtest_filter=Screen*
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ToolkitScreenTests.Serial PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  RUN_SERIAL TRUE
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)
# A saved window placement as the registry holds it: the test program saves
# it and writes the placement it read back from the system, `wine reg query`
# reads the profile value from the Linux side and compares.
add_test(NAME WindowPlacement.RegistryQuery
         COMMAND ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:toolkit_tests>
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/PlacementRegistry.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(WindowPlacement.RegistryQuery PROPERTIES TIMEOUT 300)
