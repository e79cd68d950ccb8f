# A Windows program of the product: version resource, application manifest,
# GUI subsystem and static linking, so that nothing has to ship beside it;
# a release build is stripped and keeps only the code it calls.
function(tilvar_windows_program target)
  cmake_parse_arguments(P "" "FILE_NAME;DESCRIPTION" "SOURCES;LIBRARIES" ${ARGN})
  set(TILVAR_FILE_NAME "${P_FILE_NAME}")
  set(TILVAR_DESCRIPTION "${P_DESCRIPTION}")
  set(TILVAR_MANIFEST "${PROJECT_SOURCE_DIR}/cmake/program.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/version.rc.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc" @ONLY)
  add_executable(${target} WIN32 ${P_SOURCES} "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  get_filename_component(base "${P_FILE_NAME}" NAME_WE)
  get_filename_component(ext "${P_FILE_NAME}" EXT)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${base}" SUFFIX "${ext}")
  target_link_libraries(${target} PRIVATE ${P_LIBRARIES})
  target_link_options(${target} PRIVATE -static -municode $<$<CONFIG:Release>:-s -Wl,--gc-sections>)
endfunction()
