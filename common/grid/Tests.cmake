# The cell bitmap of the grid tests comes from testdata/window.
if(TARGET grid_tests)
  target_include_directories(grid_tests PRIVATE ${CMAKE_SOURCE_DIR}/testdata/window)
endif()
