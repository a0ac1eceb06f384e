# Well-formedness of a written XML file: the test program writes the sample,
# xmllint checks it on the Linux side.
set(_xml_sample_dir ${CMAKE_BINARY_DIR}/xmlcheck)
file(MAKE_DIRECTORY ${_xml_sample_dir})
add_test(NAME XmlLint.WriteSample
         COMMAND db_tests --gtest_filter=XmlLintSample.WriteAndReadBack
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
# Real XML files that Debian packages install, opened and saved by the XML
# document, checked with xmllint and compared with python's xml.etree.
add_test(NAME XmlRoundTrip.DebianFiles
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/xml_roundtrip.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:db_tests> ${CMAKE_CURRENT_BINARY_DIR}/xml_roundtrip)
set_tests_properties(XmlRoundTrip.DebianFiles PROPERTIES TIMEOUT 300)
