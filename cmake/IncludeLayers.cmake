# The includes of the code look down the layers that docs/architecture.md
# lists (tools/include_layers.py); the check's own cases on small trees.
find_program(KELMIO_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME IncludeLayers.OnlyDown
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/include_layers.py
                 --root ${CMAKE_SOURCE_DIR})
add_test(NAME IncludeLayers.CheckerCases
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/include_layers_test.py
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tools)
