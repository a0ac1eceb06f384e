# The cell bitmap of the grid tests comes from testdata/window.
if(TARGET grid_tests)
  target_include_directories(grid_tests PRIVATE ${CMAKE_SOURCE_DIR}/testdata/window)
endif()
# Keys and the picture on the display: alone on the display.
if(TARGET grid_tests)
  add_test(NAME GridScreenTests.Serial
           COMMAND grid_tests --gtest_filter=Screen*
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(GridScreenTests.Serial PROPERTIES
    ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
    RUN_SERIAL TRUE
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
    TIMEOUT 300)
endif()
