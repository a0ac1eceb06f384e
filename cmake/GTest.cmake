# GoogleTest from the distribution's sources, built with the cross compiler.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(GoogleTest)

# kelmio_add_tests(<name> SOURCES ... LIBS ...): one test program per
# subsystem, its tests discovered at test time.
function(kelmio_add_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  target_compile_definitions(${name} PRIVATE KELMIO_TESTDATA="${KELMIO_TESTDATA}")
  add_dependencies(${name} runtime_dlls)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <Afx.h>)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${KELMIO_BIN}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
endfunction()
