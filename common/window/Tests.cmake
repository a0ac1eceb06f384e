# The test program's bitmap fixtures come from testdata/window.
if(TARGET window_tests)
  target_include_directories(window_tests PRIVATE ${CMAKE_SOURCE_DIR}/testdata/window)
endif()
