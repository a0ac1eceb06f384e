# The test program's bitmap fixtures come from testdata/window.
if(TARGET window_tests)
  target_include_directories(window_tests PRIVATE ${CMAKE_SOURCE_DIR}/testdata/window)
endif()
# Clicks and keys through the real input path, screenshots: in a session
# of its own (display, prefix, wineserver).
if(TARGET window_tests)
  kelmio_driver_filter(window_tests _driver_filter "Screen*")
  add_test(NAME WindowScreenTests.Serial
           COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:window_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(WindowScreenTests.Serial PROPERTIES
    ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
    TIMEOUT 600)
endif()
# Suites that use what every case on the shared display shares: the
# clipboard (NoxEditFormatEditing pastes what it put there, and another
# case's text may come in between) and the real keyboard (NoxDebug holds a
# key down through SendInput, which reaches whichever window of another case
# has the foreground; NoxMessageBox presses Tab on the box's focused button,
# which it has only while the box is the foreground window). Each runs in a
# session of its own.
if(TARGET window_tests)
  kelmio_own_session_suites(window_tests NoxEditFormatEditing NoxDebug NoxMessageBox)
endif()
# Formatted texts written by a python script from the tag grammar, read by
# the formatted edit into the runs the script meant and written back.
if(TARGET window_tests)
  set(_formtext_dir ${CMAKE_BINARY_DIR}/formtexts)
  add_test(NAME FormTextPython.WriteTexts
           COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/window/make_formtexts.py ${_formtext_dir})
  set_tests_properties(FormTextPython.WriteTexts PROPERTIES FIXTURES_SETUP FormTexts)
  kelmio_driver_filter(window_tests _driver_filter "NoxEditFormatPython.*")
  add_test(NAME FormTextPython.ReadBack
           COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:window_tests> ${_driver_filter}
           WORKING_DIRECTORY ${KELMIO_BIN})
  set_tests_properties(FormTextPython.ReadBack PROPERTIES
    ENVIRONMENT "KELMIO_FORMTEXT_DIR=Z:${_formtext_dir}"
    FIXTURES_REQUIRED FormTexts
    PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
    FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
    TIMEOUT 300)
endif()
# The frame's logo shape recomputed from its formula by an independent script.
find_program(KELMIO_PYTHON3 python3)
if(KELMIO_PYTHON3)
  add_test(NAME WindowLogoPolygon.PythonFormula
    COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/window/check_logo_polygon.py
            ${CMAKE_SOURCE_DIR}/testdata/window/logo_polygon_left.inc)
endif()
# The distribution's German word list (hunspell-de-de) read and saved by the
# spell checker gives the file's lines again.
kelmio_driven_tests(window_tests "NoxSpellCheckerDic.*")
add_test(NAME SpellDicCheck.HunspellDeDe
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/spell_dic_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:window_tests> ${CMAKE_CURRENT_BINARY_DIR}/spell_dic_check)
set_tests_properties(SpellDicCheck.HunspellDeDe PROPERTIES TIMEOUT 300)
# The framework's printing into the cups-pdf queue of the print check's
# private CUPS daemon, in a session of its own.
kelmio_driven_tests(window_tests "LiveNoxPrint.*")
add_test(NAME NoxPrint.CupsPdf
  COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/common/core/print_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:window_tests> ${CMAKE_CURRENT_BINARY_DIR}/noxprint_check
          --filter LiveNoxPrint.* --job pdf=PDF-Drucker:a4 --job index=Querformat:a4-landscape
          --job name=Nach\ Namen:a4 --absent refused)
set_tests_properties(NoxPrint.CupsPdf PROPERTIES TIMEOUT 300)
# The calendar's week selector against the ISO weeks of date(1).
add_test(NAME CalendarWeekCheck.DateV
  COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/calendar_week_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:window_tests> ${CMAKE_CURRENT_BINARY_DIR}/calendar_week_check)
set_tests_properties(CalendarWeekCheck.DateV PROPERTIES TIMEOUT 300)
# The colour-scheme dialog's OK writes the edited "DEFAULT" profile, and Reset
# followed by "Abbrechen" writes nothing: the test program edits the profile
# through the dialog, `wine reg query` reads it back (the built-in values but
# the text and the two disabled-text colours picked from the palette).
kelmio_driven_tests(window_tests "NoxColorSettingsProfile.*")
add_test(NAME NoxColorSettings.DefaultProfileInRegistry
         COMMAND ${KELMIO_OWN_SESSION} ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:window_tests>
                 -DFILTER=NoxColorSettingsProfile.*
                 -DSWITCH=KELMIO_COLOR_SCHEME_PROFILE
                 -DEXPECTED=${CMAKE_SOURCE_DIR}/testdata/window/nox_color_settings_ok.txt
                 -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${CMAKE_SOURCE_DIR}/common/core/NoxSettingsDefault.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(NoxColorSettings.DefaultProfileInRegistry PROPERTIES TIMEOUT 300)
# The framework grid printed in pages into the same kind of PDF queue: the
# page count and each page's cell texts against a hand-made page list.
kelmio_driven_tests(window_tests "LiveNoxGridPrint.*")
add_test(NAME NoxGridPrint.CupsPdf
  COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/common/core/print_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:window_tests> ${CMAKE_CURRENT_BINARY_DIR}/noxgridprint_check
          --filter LiveNoxGridPrint.* --job grid=Gitter:a4
          --pages grid=${CMAKE_SOURCE_DIR}/testdata/window/noxgrid_print_pages.txt)
set_tests_properties(NoxGridPrint.CupsPdf PROPERTIES TIMEOUT 300)
