# The compiler's runtime DLLs and zlib's Windows DLL are copied beside the
# binaries.
set(_mingw_dlls)
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    find_file(_found_${_dll} ${_dll} PATHS /usr/x86_64-w64-mingw32/lib /usr/lib/gcc/x86_64-w64-mingw32/12-posix NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(_path ${_found_${_dll}})
  endif()
  if(NOT EXISTS "${_path}")
    message(FATAL_ERROR "runtime DLL ${_dll} not found")
  endif()
  list(APPEND _mingw_dlls ${_path})
endforeach()

add_custom_target(runtime_dlls ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KELMIO_BIN}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_mingw_dlls} ${KELMIO_BIN}
  COMMENT "Copying the runtime DLLs")
