# The output pane's export, read back on the Linux side: one line "Ä" is the
# bytes C4 0D 0A of code page 1252, and an empty pane gives an empty file.
set(_output_sample_dir ${CMAKE_BINARY_DIR}/outputpanecheck)
file(MAKE_DIRECTORY ${_output_sample_dir})
kelmio_driver_filter(editors_tests _driver_filter "OutputPaneSample.Write")
add_test(NAME OutputPane.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:editors_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(OutputPane.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_OUTPUT_SAMPLE=Z:${_output_sample_dir}"
  FIXTURES_SETUP OutputPaneSample
  TIMEOUT 300)
kelmio_gtest_cases(OutputPane.WriteSample NO_SKIPS)
add_test(NAME OutputPane.ExportBytes
         COMMAND sh -c "test \"$(od -An -tx1 '${_output_sample_dir}/umlaut.txt' | tr -d ' \\n')\" = c40d0a && test \"$(iconv -f CP1252 -t UTF-8 '${_output_sample_dir}/umlaut.txt' | tr -d '\\r\\n')\" = 'Ä' && test -f '${_output_sample_dir}/empty.txt' && test ! -s '${_output_sample_dir}/empty.txt'")
set_tests_properties(OutputPane.ExportBytes PROPERTIES FIXTURES_REQUIRED OutputPaneSample)
# Keys, clicks, the clipboard and windows at screen points: the Screen...
# suites run in a session of their own (display, prefix, wineserver).
kelmio_driver_filter(editors_tests _driver_filter "Screen*")
add_test(NAME EditorsScreenTests.Serial
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:editors_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(EditorsScreenTests.Serial PROPERTIES
  ENVIRONMENT "KELMIO_SCREEN_TESTS=1"
  PASS_REGULAR_EXPRESSION "${KELMIO_GTEST_PASS_REGEX}"
  FAIL_REGULAR_EXPRESSION "${KELMIO_GTEST_FAIL_REGEX};\\[  SKIPPED \\]"
  TIMEOUT 600)
# The project window's layout as the registry holds it after the window
# closed, read with "wine reg query" on the Linux side: the six fixed ids.
kelmio_driven_tests(editors_tests "ProjectFrameLayoutForQuery.OpenAndClose")
add_test(NAME ProjectFrame.LayoutInTheRegistry
         COMMAND ${KELMIO_OWN_SESSION} ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:editors_tests> -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/FrameLayoutRegistry.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ProjectFrame.LayoutInTheRegistry PROPERTIES TIMEOUT 300)
# Twelve saves by twelve runs, the backups compared with cmp against copies
# the script takes before each save.
kelmio_driver_filter(editors_tests _driver_filter "ProjectSaveSample.SaveOnce")
add_test(NAME ProjectStorage.TwelveSavesOnDisk
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/twelve_saves_check.sh ${CMAKE_BINARY_DIR}/twelvesaves
                 ${KELMIO_WINE_RUN} $<TARGET_FILE:editors_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ProjectStorage.TwelveSavesOnDisk PROPERTIES
  PASS_REGULAR_EXPRESSION "twelve saves: backups as expected"
  TIMEOUT 600)
# A save onto a full disk: a small file system mounted for the run
# (full_disk_check.sh); the project file stays byte for byte and nothing
# written is left behind.
kelmio_driver_filter(editors_tests _driver_filter "ProjectSaveFullDisk.*")
add_test(NAME ProjectStorage.FullDisk
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/full_disk_check.sh ${CMAKE_BINARY_DIR}/fulldisk
                 ${KELMIO_WINE_RUN} $<TARGET_FILE:editors_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(ProjectStorage.FullDisk PROPERTIES TIMEOUT 300)
kelmio_gtest_cases(ProjectStorage.FullDisk NO_SKIPS)
# The logic sheet printed into the cups-pdf queue of a private CUPS daemon
# (the print check's set-up, in a session of its own): three
# landscape pages, each with its title block, page 2's block read back with
# tesseract; the PDF and the page pictures stay in the case's folder.
kelmio_driven_tests(editors_tests "LiveSheetPrint.*")
add_test(NAME SheetPrint.CupsPdf
  COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/sheet_print_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:editors_tests> ${CMAKE_BINARY_DIR}/sheetprintcheck)
set_tests_properties(SheetPrint.CupsPdf PROPERTIES TIMEOUT 300)
# The pictures of the dialog templates and of the main window the test program takes in.
target_include_directories(editors_tests PRIVATE ${CMAKE_SOURCE_DIR}/app/res)
# A failed save answered with "Ja": its error text read back with xclip
# from the X display.
kelmio_driven_tests(editors_tests "ProjectSaveClipboard.FailingCanOpenWriter")
add_test(NAME ProjectStorage.ErrorTextOnTheClipboard
  COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/save_clipboard_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:editors_tests> ${CMAKE_BINARY_DIR}/saveclipboard)
set_tests_properties(ProjectStorage.ErrorTextOnTheClipboard PROPERTIES TIMEOUT 300)
# The image view's data sheet into the cups-pdf queue of the print check's
# private CUPS daemon: two portrait A4 pages (in a session of its own).
kelmio_driven_tests(editors_tests "LiveDataSheetPrint.*")
add_test(NAME DataSheetPrint.CupsPdf
  COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/common/core/print_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:editors_tests> ${CMAKE_BINARY_DIR}/datasheetprint_check
          --filter LiveDataSheetPrint.* --job sheet=Datenblatt:a4
          --pages sheet=${CMAKE_SOURCE_DIR}/testdata/editors/datasheet_pages.txt)
set_tests_properties(DataSheetPrint.CupsPdf PROPERTIES TIMEOUT 300)
# A template made and saved with the hardware-template editor, read back on
# the Linux side by an independent reader: the digest trailer checked with
# md5sum, the body deciphered and parsed with xml.etree.
set(_template_sample_dir ${CMAKE_BINARY_DIR}/templatesample)
file(MAKE_DIRECTORY ${_template_sample_dir})
kelmio_driver_filter(editors_tests _driver_filter "TemplateEditorSample.Write")
add_test(NAME TemplateEditor.WriteSample
         COMMAND ${KELMIO_WINE_RUN} $<TARGET_FILE:editors_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(TemplateEditor.WriteSample PROPERTIES
  ENVIRONMENT "KELMIO_TEMPLATE_SAMPLE=Z:${_template_sample_dir}"
  FIXTURES_SETUP TemplateEditorSample
  TIMEOUT 300)
kelmio_gtest_cases(TemplateEditor.WriteSample NO_SKIPS)
add_test(NAME TemplateEditor.SampleReadIndependently
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/editors/read_template_sample.py
                 ${_template_sample_dir}/sample.exf)
set_tests_properties(TemplateEditor.SampleReadIndependently PROPERTIES
  FIXTURES_REQUIRED TemplateEditorSample
  PASS_REGULAR_EXPRESSION "template sample: read as expected")
# Files chosen as the symbol library: a project and a CAN library stay as
# they were (compared byte for byte), a new empty file gets the nine symbol
# tables (read back with the text-database image reader of testdata/project).
kelmio_driven_tests(editors_tests "SymbolLibraryPaneSample.OpenForeignAndNewFiles")
add_test(NAME SymbolLibraryPane.ForeignFilesUnchanged
  COMMAND ${KELMIO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/library_pane_files_check.py
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:editors_tests> ${CMAKE_BINARY_DIR}/librarypanecheck)
set_tests_properties(SymbolLibraryPane.ForeignFilesUnchanged PROPERTIES TIMEOUT 300)

# The symbol editor's sample libraries: closing with "Nein" leaves the
# library as it was (cmp with the copy taken before), and the new, import,
# export, delete and move commands as an independent reader finds them.
set(_symedit_sample_dir ${CMAKE_BINARY_DIR}/symeditcheck)
file(MAKE_DIRECTORY ${_symedit_sample_dir})
kelmio_driver_filter(editors_tests _driver_filter "SymbolEditorSample.*")
add_test(NAME SymbolEditor.WriteSamples
         COMMAND ${KELMIO_OWN_SESSION} ${KELMIO_WINE_RUN} $<TARGET_FILE:editors_tests> ${_driver_filter}
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(SymbolEditor.WriteSamples PROPERTIES
  ENVIRONMENT "KELMIO_SYMEDIT_SAMPLE=Z:${_symedit_sample_dir}"
  FIXTURES_SETUP SymbolEditorSamples
  TIMEOUT 300)
kelmio_gtest_cases(SymbolEditor.WriteSamples NO_SKIPS)
add_test(NAME SymbolEditor.NoLeavesLibraryAsItWas
         COMMAND cmp ${_symedit_sample_dir}/closed_before.lib ${_symedit_sample_dir}/closed.lib)
set_tests_properties(SymbolEditor.NoLeavesLibraryAsItWas PROPERTIES FIXTURES_REQUIRED SymbolEditorSamples)
add_test(NAME SymbolEditor.CommandsInTheLibrary
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/editors/check_symbol_editor_library.py
                 ${_symedit_sample_dir})
set_tests_properties(SymbolEditor.CommandsInTheLibrary PROPERTIES FIXTURES_REQUIRED SymbolEditorSamples)

# Tests that another test starts in a second run of the program, as its
# child process; run alone they skip.
kelmio_driven_tests(editors_tests "ProjectSaveKilled.SaveThatWaitsInTheBackupCopy")
