# A symbol library written by project_tests, read back on the Linux side by
# an independent reader of the database file image.
set(_symbol_sample_dir ${CMAKE_BINARY_DIR}/symbolcheck)
file(MAKE_DIRECTORY ${_symbol_sample_dir})
add_test(NAME SymbolLibrary.WriteSample
         COMMAND project_tests --gtest_filter=SymbolLibrarySample.Write
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(SymbolLibrary.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_SYMBOL_SAMPLE=Z:${_symbol_sample_dir}/SymbolLibrary.lib"
  FIXTURES_SETUP SymbolLibrarySample
  TIMEOUT 300)
add_test(NAME SymbolLibrary.PythonReadsRows
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/project/read_symbol_library.py
                 ${_symbol_sample_dir}/SymbolLibrary.lib)
set_tests_properties(SymbolLibrary.PythonReadsRows PROPERTIES FIXTURES_REQUIRED SymbolLibrarySample)

# The project-file fixtures of older versions are what their script writes.
set(_fixture_dir ${CMAKE_BINARY_DIR}/projectfixtures)
file(MAKE_DIRECTORY ${_fixture_dir})
add_test(NAME ProjectFixtures.MatchTheirScript
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/project/make_project_fixtures.py' '${_fixture_dir}' && for v in 1 3 6 7; do cmp '${_fixture_dir}/project_v'$v'.vdp' '${CMAKE_SOURCE_DIR}/testdata/project/project_v'$v'.vdp' || exit 1; done")
