# Builds one planted probe of tests/layers and checks the outcome:
#   cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=refused|compiles -P build_probe.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "refused")
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET}: the planted #include \"platform/ui/form.h\" compiled:\n${output}")
  endif()
  if(NOT output MATCHES "planted_ui_include\\.cpp:[0-9]+:[0-9]+: fatal error: platform/ui/form\\.h")
    message(FATAL_ERROR "${TARGET}: the build failed, but not on platform/ui/form.h:\n${output}")
  endif()
  message(STATUS "${TARGET}: refused as it should be")
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGET}: the planted include should compile here:\n${output}")
endif()
