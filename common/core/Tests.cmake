# The built-in colour profile as the registry holds it: the test program
# creates it in the test prefix, `wine reg query` reads it back from the
# Linux side and compares it with the fixture.
add_test(NAME NoxSettings.DefaultProfileInRegistry
         COMMAND ${CMAKE_COMMAND}
                 -DTEST_PROGRAM=$<TARGET_FILE:core_tests>
                 -DEXPECTED=${CMAKE_SOURCE_DIR}/testdata/core/nox_settings_default.txt
                 -P ${CMAKE_CURRENT_LIST_DIR}/NoxSettingsDefault.cmake
         WORKING_DIRECTORY ${KELMIO_BIN})
set_tests_properties(NoxSettings.DefaultProfileInRegistry PROPERTIES TIMEOUT 300)
# The typed binary fixtures, made again from the file layout by an
# independent writer and compared byte for byte.
add_test(NAME CoreFixtures.BinaryFilesFollowTheLayout
         COMMAND ${KELMIO_PYTHON3} ${CMAKE_SOURCE_DIR}/testdata/core/make_binary_fixtures.py --check)
