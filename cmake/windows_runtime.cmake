# The libraries and Qt plugins a Windows program needs beside it: copied into the build tree,
# so that the program and the tests start there, and installed with the program.
set(TROVASCO_RUNTIME_LIBRARIES)
set(qt_modules Core Gui Widgets)
if(BUILD_TESTING)
  list(APPEND qt_modules Test)
endif()
foreach(qt_module ${qt_modules})
  get_target_property(library Qt6::${qt_module} LOCATION)
  list(APPEND TROVASCO_RUNTIME_LIBRARIES ${library})
endforeach()
foreach(mingw_library libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${mingw_library}
    OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(library ${library} REALPATH)
  if(NOT EXISTS ${library})
    message(FATAL_ERROR "The MinGW runtime ${mingw_library} was not found")
  endif()
  list(APPEND TROVASCO_RUNTIME_LIBRARIES ${library})
endforeach()
# The windows platform opens the window; tests run on the offscreen one.
get_target_property(windows_platform Qt6::QWindowsIntegrationPlugin LOCATION)
get_target_property(offscreen_platform Qt6::QOffscreenIntegrationPlugin LOCATION)

file(COPY ${TROVASCO_RUNTIME_LIBRARIES} DESTINATION ${PROJECT_BINARY_DIR})
file(COPY ${windows_platform} ${offscreen_platform} DESTINATION ${PROJECT_BINARY_DIR}/platforms)

# The program needs neither the test library nor the offscreen platform.
list(FILTER TROVASCO_RUNTIME_LIBRARIES EXCLUDE REGEX "Qt6Test")
install(FILES ${TROVASCO_RUNTIME_LIBRARIES} DESTINATION ${TROVASCO_PROGRAM_INSTALL_DIR})
install(FILES ${windows_platform} DESTINATION ${TROVASCO_PROGRAM_INSTALL_DIR}/platforms)
