# The includes of the code look down the layers that docs/architecture.md
# lists (tools/include_layers.py); the check's own cases on small trees.
find_program(KELMIO_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
# app/editors and app/bus still reach the main window through app/shell's
# headers; those two directions pass until they take the main window's
# interface of app/editors instead (the check says when an allowance has
# become unused: then it goes).
set(KELMIO_INCLUDE_LAYERS_ALLOWED app/editors:app/shell app/bus:app/shell)
set(_allow)
foreach(_a ${KELMIO_INCLUDE_LAYERS_ALLOWED})
  list(APPEND _allow --allow ${_a})
endforeach()
add_test(NAME IncludeLayers.OnlyDown
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/include_layers.py
                 --root ${CMAKE_SOURCE_DIR} ${_allow})
add_test(NAME IncludeLayers.CheckerCases
         COMMAND ${KELMIO_DEBIAN_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/include_layers_test.py
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tools)
