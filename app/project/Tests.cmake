# A symbol library written by project_tests, read back on the Linux side by
# an independent reader of the database file image.
set(_symbol_sample_dir ${CMAKE_BINARY_DIR}/symbolcheck)
file(MAKE_DIRECTORY ${_symbol_sample_dir})
kelmio_driver_filter(project_tests _driver_filter "SymbolLibrarySample.Write")
add_test(NAME SymbolLibrary.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:project_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(SymbolLibrary.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_SYMBOL_SAMPLE=Z:${_symbol_sample_dir}/SymbolLibrary.lib"
  FIXTURES_SETUP SymbolLibrarySample
  TIMEOUT 300)
kelmio_gtest_cases(SymbolLibrary.WriteSample NO_SKIPS)
add_test(NAME SymbolLibrary.PythonReadsRows
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/project/read_symbol_library.py
                 ${_symbol_sample_dir}/SymbolLibrary.lib)
set_tests_properties(SymbolLibrary.PythonReadsRows PROPERTIES FIXTURES_REQUIRED SymbolLibrarySample)

# The project-file fixtures of older versions are what their script writes.
set(_fixture_dir ${CMAKE_BINARY_DIR}/projectfixtures)
file(MAKE_DIRECTORY ${_fixture_dir})
add_test(NAME ProjectFixtures.MatchTheirScript
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/project/make_project_fixtures.py' '${_fixture_dir}' && for v in 1 3 6 7; do cmp '${_fixture_dir}/project_v'$v'.vdp' '${CMAKE_SOURCE_DIR}/testdata/project/project_v'$v'.vdp' || exit 1; done")

# Generated C: the golden files are what their script writes, and the golden
# files and the files the generator writes pass the host compiler's syntax
# check against stand-ins of the runtime's headers.
set(_codegen_dir ${CMAKE_BINARY_DIR}/codegencheck)
file(MAKE_DIRECTORY ${_codegen_dir}/golden ${_codegen_dir}/generated)
add_test(NAME CodeGenGolden.MatchTheirScript
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/project/make_codegen_golden.py' '${_codegen_dir}/golden' && for f in '${CMAKE_SOURCE_DIR}/testdata/project/codegen/'*.c; do cmp \"$f\" '${_codegen_dir}/golden/'\"$(basename \"$f\")\" || exit 1; done")
kelmio_driver_filter(project_tests _driver_filter "CodeGenSample.Write")
add_test(NAME CodeGen.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:project_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CodeGen.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CODEGEN_SAMPLE=Z:${_codegen_dir}/generated"
  FIXTURES_SETUP CodeGenSample
  TIMEOUT 300)
kelmio_gtest_cases(CodeGen.WriteSample NO_SKIPS)
find_program(KELMIO_HOST_GCC gcc REQUIRED)
add_test(NAME CodeGen.SyntaxCheck
         COMMAND sh -c "n=0; for f in '${CMAKE_SOURCE_DIR}/testdata/project/codegen/'*.c '${_codegen_dir}/generated/'*.c; do '${KELMIO_HOST_GCC}' -fsyntax-only -Wall -Werror -Wno-main -I'${CMAKE_SOURCE_DIR}/testdata/project/codegen/stubs' -x c \"$f\" || exit 1; n=$((n+1)); done; test $n -ge 10")
set_tests_properties(CodeGen.SyntaxCheck PROPERTIES FIXTURES_REQUIRED CodeGenSample)
# The project whose symbol holds port names in character constants, strings
# and comments, golden and generated, built and run on the host: the
# constants keep their values.
add_test(NAME CodeGen.LiteralsKeepTheirValues
         COMMAND sh -c "set -e; d='${_codegen_dir}/run'; mkdir -p \"$d\"; '${KELMIO_HOST_GCC}' -Wall -Werror -c '${CMAKE_SOURCE_DIR}/testdata/project/codegen_literals_main.c' -o \"$d/main.o\"; for f in '${CMAKE_SOURCE_DIR}/testdata/project/codegen/literals.c' '${_codegen_dir}/generated/literals.c'; do '${KELMIO_HOST_GCC}' -Wall -Werror -Wno-main -I'${CMAKE_SOURCE_DIR}/testdata/project/codegen/stubs' -Dmain=logic_main -c -x c \"$f\" -o \"$d/logic.o\"; '${KELMIO_HOST_GCC}' \"$d/logic.o\" \"$d/main.o\" -o \"$d/literals\"; \"$d/literals\"; done")
set_tests_properties(CodeGen.LiteralsKeepTheirValues PROPERTIES FIXTURES_REQUIRED CodeGenSample)

# The plain exchange-file fixtures that the import tests encipher are
# well-formed XML.
find_program(KELMIO_XMLLINT xmllint REQUIRED)
add_test(NAME ExfFixtures.WellFormed
         COMMAND sh -c "for f in '${CMAKE_SOURCE_DIR}/testdata/project/exf/'*.xml; do '${KELMIO_XMLLINT}' --noout \"$f\" || exit 1; done")
# Configuration pages: the fixtures (projects, ids in use, expected pages)
# are what their script writes, and the pages the generator writes for them
# are read back into messages, objects and parameter groups by an
# independent decoder.
set(_canpage_dir ${CMAKE_BINARY_DIR}/canpagecheck)
file(MAKE_DIRECTORY ${_canpage_dir}/golden ${_canpage_dir}/generated)
add_test(NAME CanPageFixtures.MatchTheirScript
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/project/make_canpage_fixtures.py' '${_canpage_dir}/golden' && for f in '${CMAKE_SOURCE_DIR}/testdata/project/canpages/'*; do cmp \"$f\" '${_canpage_dir}/golden/'\"$(basename \"$f\")\" || exit 1; done && test $(ls '${_canpage_dir}/golden' | wc -l) -eq $(ls '${CMAKE_SOURCE_DIR}/testdata/project/canpages' | wc -l)")
kelmio_driver_filter(project_tests _driver_filter "CanPageSample.Write")
add_test(NAME CanPages.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:project_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanPages.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_CANPAGE_SAMPLE=Z:${_canpage_dir}/generated"
  FIXTURES_SETUP CanPageSample
  TIMEOUT 300)
kelmio_gtest_cases(CanPages.WriteSample NO_SKIPS)
add_test(NAME CanPages.PythonReadsPages
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/project/read_canpages.py ${_canpage_dir}/generated)
set_tests_properties(CanPages.PythonReadsPages PROPERTIES FIXTURES_REQUIRED CanPageSample)

# An EDS file the export writes is read by python's configparser and holds
# what CiA 306 requires.
set(_eds_dir ${CMAKE_BINARY_DIR}/edscheck)
file(MAKE_DIRECTORY ${_eds_dir})
kelmio_driver_filter(project_tests _driver_filter "CanOpenEdsSample.Write")
add_test(NAME CanOpenEds.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:project_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(CanOpenEds.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_EDS_SAMPLE=Z:${_eds_dir}"
  FIXTURES_SETUP EdsSample
  TIMEOUT 300)
kelmio_gtest_cases(CanOpenEds.WriteSample NO_SKIPS)
add_test(NAME CanOpenEds.PythonReadsExport
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/project/check_eds.py ${_eds_dir}/sample.eds
                 ${_eds_dir}/disabled_mandatory.eds)
set_tests_properties(CanOpenEds.PythonReadsExport PROPERTIES FIXTURES_REQUIRED EdsSample)

# The hardware-template fixtures are what their script writes with the
# independent cipher.
add_test(NAME TemplateFixtures.MatchTheirScript
         COMMAND sh -c "'${KELMIO_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/project/make_template_fixtures.py' '${CMAKE_BINARY_DIR}/templatecheck' && for f in '${CMAKE_SOURCE_DIR}/testdata/project/templates/'*.exf; do cmp \"$f\" '${CMAKE_BINARY_DIR}/templatecheck/'\"$(basename \"$f\")\" || exit 1; done")

# Older project files opened, changed in one symbol and saved by project_tests
# are upgraded to the current tables; an independent reader of the file image
# compares each with its original table by table.
set(_upgrade_dir ${CMAKE_BINARY_DIR}/projectupgrade)
file(MAKE_DIRECTORY ${_upgrade_dir})
kelmio_driver_filter(project_tests _driver_filter "ProjectUpgradeSample.Write")
add_test(NAME ProjectUpgrade.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:project_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ProjectUpgrade.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_UPGRADE_SAMPLE=Z:${_upgrade_dir}"
  FIXTURES_SETUP ProjectUpgradeSample
  FAIL_REGULAR_EXPRESSION "SKIPPED"
  TIMEOUT 300)
add_test(NAME ProjectUpgrade.EveryValueKept
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/project/check_project_upgrade.py
                 ${CMAKE_SOURCE_DIR}/testdata/project/project_v1.vdp ${_upgrade_dir}/project_v1.vdp
                 ${CMAKE_SOURCE_DIR}/testdata/project/project_v3.vdp ${_upgrade_dir}/project_v3.vdp)
set_tests_properties(ProjectUpgrade.EveryValueKept PROPERTIES FIXTURES_REQUIRED ProjectUpgradeSample)

# The three logic memory layouts as the project file stores them, read on
# the Linux side by an independent reader of the file image.
set(_memory_sample_dir ${CMAKE_BINARY_DIR}/memorycheck)
file(MAKE_DIRECTORY ${_memory_sample_dir})
kelmio_driver_filter(project_tests _driver_filter "ProjectMemorySample.Write")
add_test(NAME ProjectMemory.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:project_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ProjectMemory.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_MEMORY_SAMPLE=Z:${_memory_sample_dir}"
  FIXTURES_SETUP ProjectMemorySample
  TIMEOUT 300)
kelmio_gtest_cases(ProjectMemory.WriteSample NO_SKIPS)
add_test(NAME ProjectMemory.PythonReadsLayouts
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/project/read_memory_layout.py ${_memory_sample_dir})
set_tests_properties(ProjectMemory.PythonReadsLayouts PROPERTIES
  FIXTURES_REQUIRED ProjectMemorySample
  PASS_REGULAR_EXPRESSION "memory layouts as expected")
