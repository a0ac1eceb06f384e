# Well-formedness of a written XML file: the test program writes the sample,
# xmllint checks it on the Linux side.
set(_xml_sample_dir ${CMAKE_BINARY_DIR}/xmlcheck)
file(MAKE_DIRECTORY ${_xml_sample_dir})
add_test(NAME XmlLint.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:db_tests> --gtest_filter=XmlLintSample.WriteAndReadBack
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(XmlLint.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_XML_SAMPLE=Z:${_xml_sample_dir}/sample.xml"
  FIXTURES_SETUP XmlLintSample
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX}"
  TIMEOUT 300)
add_test(NAME XmlLint.WellFormed
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/XmlWellFormed.sh ${_xml_sample_dir}/sample.xml)
set_tests_properties(XmlLint.WellFormed PROPERTIES FIXTURES_REQUIRED XmlLintSample)
# The select of the text database against sqlite3 on the same rows.
find_program(KELMIO_SQLITE3 sqlite3 REQUIRED)
add_test(NAME QueryDiff.Sqlite
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/query_diff.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:db_tests> ${CMAKE_CURRENT_BINARY_DIR}/query_diff)
set_tests_properties(QueryDiff.Sqlite PROPERTIES TIMEOUT 300)
# Workbooks of the XLSX writer read by the tools of the Linux side: the test
# program writes the sample, then unzip and xmllint check the package, and
# openpyxl and LibreOffice read the cells back.
find_program(KELMIO_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(_xlsx_dir ${CMAKE_BINARY_DIR}/xlsxcheck)
file(MAKE_DIRECTORY ${_xlsx_dir})
string(REPLACE "/" "\\" _xlsx_sample "Z:${_xlsx_dir}/sample.xlsx")
kelmio_driver_filter(db_tests _driver_filter "XlsxSample.Write")
add_test(NAME Xlsx.WriteSample
         COMMAND ${CMAKE_COMMAND} -E env KELMIO_XLSX_SAMPLE=${_xlsx_sample}
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:db_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(Xlsx.WriteSample PROPERTIES FIXTURES_SETUP XlsxSample TIMEOUT 300)
kelmio_gtest_cases(Xlsx.WriteSample NO_SKIPS)
foreach(mode package openpyxl libreoffice characters-openpyxl characters-libreoffice)
  add_test(NAME Xlsx.Check.${mode}
           COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/xlsx_check.py ${mode}
                   ${_xlsx_dir}/sample.xlsx ${_xlsx_dir}/${mode})
  set_tests_properties(Xlsx.Check.${mode} PROPERTIES FIXTURES_REQUIRED XlsxSample TIMEOUT 300)
endforeach()
# The ODBC front end's binary export decoded on the Linux side and compared
# with Python's own reading of the same SQLite database.
kelmio_driven_tests(db_tests "QorDBProgram.ExportSelectResults")
add_test(NAME OdbcExport.Python
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/odbc_export_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:db_tests> ${CMAKE_CURRENT_BINARY_DIR}/odbc_export)
set_tests_properties(OdbcExport.Python PROPERTIES TIMEOUT 300)
# The 3D Studio reader against assimp's own reading of files assimp wrote.
# The distribution's python3 runs it, beside the distribution's assimp.
find_program(KELMIO_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
kelmio_driven_tests(db_tests "NoxImportFilter3DSProgram.CountMeshes")
add_test(NAME Assimp3ds.Counts
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/assimp_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:db_tests> ${CMAKE_CURRENT_BINARY_DIR}/assimp_check)
set_tests_properties(Assimp3ds.Counts PROPERTIES TIMEOUT 300)
# The compound-file reader's listing against python3-olefile's.
kelmio_driven_tests(db_tests "CFBFReaderProgram.WriteAndList")
add_test(NAME Olefile.Streams
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/olefile_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:db_tests> ${CMAKE_CURRENT_BINARY_DIR}/olefile_check)
set_tests_properties(Olefile.Streams PROPERTIES TIMEOUT 300)
# Real XML files that Debian packages install, opened and saved by the XML
# document, checked with xmllint and compared with python's xml.etree.
kelmio_driven_tests(db_tests "XmlRoundTrip.*")
add_test(NAME XmlRoundTrip.DebianFiles
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/xml_roundtrip.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:db_tests> ${CMAKE_CURRENT_BINARY_DIR}/xml_roundtrip)
set_tests_properties(XmlRoundTrip.DebianFiles PROPERTIES TIMEOUT 300)
# The XML document's golden files, made again from the writer's line layout
# by an independent writer, and its parser inputs, compared byte for byte.
add_test(NAME DbFixtures.XmlFilesFollowTheFormat
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/db/make_xml_fixtures.py --check)

# The message reader's own compound-file parser against python3-olefile, on
# a file of the platform's structured storage and on the .msg fixtures.
kelmio_driven_tests(db_tests "CFBFReaderProgram.WriteAndList" "OutlookMsgReaderProgram.ListStreams")
add_test(NAME MsgOlefile.Streams
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/msg_olefile_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:db_tests> ${CMAKE_SOURCE_DIR}/testdata/db/msg
          ${CMAKE_CURRENT_BINARY_DIR}/msg_olefile_check)
set_tests_properties(MsgOlefile.Streams PROPERTIES TIMEOUT 300)
# The .msg fixtures are what their script writes.
set(_msg_fixture_dir ${CMAKE_BINARY_DIR}/msgfixtures)
file(MAKE_DIRECTORY ${_msg_fixture_dir})
add_test(NAME MsgFixtures.MatchTheirScript
         COMMAND sh -c "'${KELMIO_DEBIAN_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/db/make_msg.py' '${_msg_fixture_dir}' && for f in '${CMAKE_SOURCE_DIR}/testdata/db/msg/'*.msg; do cmp \"$f\" '${_msg_fixture_dir}/'\"$(basename \"$f\")\" || exit 1; done")
# A UTF-8 file with character references in its attributes, opened and saved
# by the XML document: xmllint reads the saved file, and the attribute holds
# the letters, the line break and the tab of the original.
add_test(NAME XmlLint.WriteUtf8Sample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:db_tests> --gtest_filter=XmlLintSample.Utf8ReferencesSurviveASave
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(XmlLint.WriteUtf8Sample PROPERTIES
  ENVIRONMENT "KELMIO_XML_UTF8_SAMPLE=Z:${_xml_sample_dir}/utf8.xml"
  FIXTURES_SETUP XmlLintUtf8Sample
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX}"
  TIMEOUT 300)
add_test(NAME XmlLint.Utf8References
         COMMAND sh -c "xmllint --noout '${_xml_sample_dir}/utf8.xml' && '${KELMIO_PYTHON3}' -c \"import sys, xml.dom.minidom as m; d = m.parse(sys.argv[1]).documentElement; sys.exit(0 if (d.getAttribute('name'), d.getAttribute('note')) == ('Gr\\u00f6\\u00dfe', 'a\\nb\\tc') else 'attributes: %r' % ((d.getAttribute('name'), d.getAttribute('note')),))\" '${_xml_sample_dir}/utf8.xml'")
set_tests_properties(XmlLint.Utf8References PROPERTIES FIXTURES_REQUIRED XmlLintUtf8Sample)

# A program that stays in the middle of a commit until the test that starts
# it ends it (the commit leftovers of TextDBStore).
add_executable(commit_child WIN32 ${CMAKE_SOURCE_DIR}/testdata/db/commit_child/main.cpp)
target_link_options(commit_child PRIVATE -municode)
target_link_libraries(commit_child PRIVATE PevrinCmnClasses shell32)
set_target_properties(commit_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELMIO_BIN})
add_dependencies(db_tests commit_child)
