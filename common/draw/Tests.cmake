# Keys, clicks and windows at screen points: in a session of its own.
kelmio_driver_filter(draw_tests _driver_filter "Screen*")
add_test(NAME DrawScreenTests.Serial
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:draw_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(DrawScreenTests.Serial PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 300)
# The test dialog (buttons, a tab strip, the edit fields) is the toolkit
# tests' one.
target_sources(draw_tests PRIVATE ${CMAKE_SOURCE_DIR}/common/toolkit/Toolkit_test.rc)
# A saved window placement as the registry holds it: the test program saves
# it and writes the placement it read back from the system, `wine reg query`
# reads the profile value from the Linux side and compares.
kelmio_driven_tests(draw_tests "PlacementTest.RegistryRecordForQuery")
add_test(NAME WindowPlacement.RegistryQuery
         COMMAND ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:draw_tests>
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}
                 -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/PlacementRegistry.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(WindowPlacement.RegistryQuery PROPERTIES TIMEOUT 300)
# Bitmaps written by draw_tests, read back on the Linux side: PIL reads
# the pixels, pngcheck the PNG's chunks, ImageMagick compares PNG and DIB.
set(_drawtools_dir ${CMAKE_BINARY_DIR}/drawtoolscheck)
file(MAKE_DIRECTORY ${_drawtools_dir})
kelmio_driver_filter(draw_tests _driver_filter "DrawToolsSample.Write")
add_test(NAME DrawToolsSample.Write
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:draw_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(DrawToolsSample.Write PROPERTIES
  ENVIRONMENT "KELMIO_DRAWTOOLS_SAMPLE=Z:${_drawtools_dir}"
  FIXTURES_SETUP DrawToolsSample TIMEOUT 300)
kelmio_gtest_cases(DrawToolsSample.Write NO_SKIPS)
add_test(NAME DrawToolsSample.PythonReadsPixels
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/toolkit/check_bitmap_samples.py ${_drawtools_dir})
find_program(KELMIO_PNGCHECK pngcheck REQUIRED)
find_program(KELMIO_COMPARE compare REQUIRED)
add_test(NAME DrawToolsSample.PngcheckAndCompare
         COMMAND sh -c "'${KELMIO_PNGCHECK}' '${_drawtools_dir}/saved.png' && test \"$('${KELMIO_COMPARE}' -metric AE '${_drawtools_dir}/saved.png' '${_drawtools_dir}/dib.bmp' null: 2>&1)\" = 0")
set_tests_properties(DrawToolsSample.PythonReadsPixels DrawToolsSample.PngcheckAndCompare PROPERTIES
  FIXTURES_REQUIRED DrawToolsSample)
# The cursor masks of the tests, written again from the picture rule.
add_test(NAME CursorMasks.MatchTheirScript
         COMMAND sh -c "d=$(mktemp -d) && '${KELMIO_DEBIAN_PYTHON3}' '${CMAKE_SOURCE_DIR}/testdata/toolkit/make_cursor_masks.py' \"$d\" && cmp \"$d/cursor_masks.txt\" '${CMAKE_SOURCE_DIR}/testdata/toolkit/cursor_masks.txt'")
# The vector item text form against an independent writer and reader in
# python: 1,000 random items each way.
kelmio_driven_tests(draw_tests "VectorTextExchange.WithTheScript")
add_test(NAME VectorText.PythonAgrees
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/toolkit/vector_text_check.py
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:draw_tests> ${CMAKE_BINARY_DIR}/vectortext)
set_tests_properties(VectorText.PythonAgrees PROPERTIES TIMEOUT 300)
# The canvas tests' bitmap and icon resources come from testdata.
target_include_directories(draw_tests PRIVATE ${CMAKE_SOURCE_DIR}/testdata/window ${CMAKE_SOURCE_DIR}/testdata/toolkit)

# The spell checker against hunspell on the fixture dictionary: both must
# reject the same words of the fixture's word list.
find_program(KELMIO_HUNSPELL hunspell REQUIRED)
kelmio_driven_tests(draw_tests "SpellFixture.WriteRejectedWords")
add_test(NAME SpellChecker.HunspellAgrees
         COMMAND ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:draw_tests>
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}
                 -DDATA_DIR=${CMAKE_SOURCE_DIR}/testdata/toolkit
                 -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/SpellHunspell.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(SpellChecker.HunspellAgrees PROPERTIES TIMEOUT 300)
# The spell checker against hunspell on the system's German dictionary (in
# UTF-8 and in code page 1252 with and without SET), over the words of an
# ordinary German text and misspellings made from them.
add_test(NAME SpellChecker.GermanLikeHunspell
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/spell/spell_german_check.py
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:draw_tests> ${CMAKE_CURRENT_BINARY_DIR}/spell_german)
set_tests_properties(SpellChecker.GermanLikeHunspell PROPERTIES TIMEOUT 600)

# Tests that another test starts in a second run of the program, as its
# child process; run alone they skip.
kelmio_driven_tests(draw_tests "CanvasClipboardReader.WritesWhatItReads")
