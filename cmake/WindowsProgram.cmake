# The linker leaves the resource directory's time stamp at zero; a small
# tool of the build machine writes the build time there after each link.
find_program(TILVAR_HOST_CXX NAMES c++ g++ REQUIRED)
set(TILVAR_STAMP_TOOL "${CMAKE_BINARY_DIR}/tools/stamp_build_time")
set(stamp_sources "${PROJECT_SOURCE_DIR}/tools/stamp_build_time.cpp" "${PROJECT_SOURCE_DIR}/platform/date_time.cpp"
                  "${PROJECT_SOURCE_DIR}/platform/executable_image.cpp")
add_custom_command(OUTPUT "${TILVAR_STAMP_TOOL}"
                   COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/tools"
                   COMMAND "${TILVAR_HOST_CXX}" -std=c++20 -O2 -I "${PROJECT_SOURCE_DIR}" ${stamp_sources}
                           -o "${TILVAR_STAMP_TOOL}"
                   DEPENDS ${stamp_sources} "${PROJECT_SOURCE_DIR}/platform/date_time.h"
                           "${PROJECT_SOURCE_DIR}/platform/executable_image.h"
                   COMMENT "Building the build-time stamp tool for the build machine")
add_custom_target(tilvar_stamp_tool DEPENDS "${TILVAR_STAMP_TOOL}")

# Authenticode signatures of the shipped programs and the packages, when the
# build is given a code-signing certificate. Its password is read from the
# environment variable TILVAR_SIGN_PASSWORD while building, so that it is in
# no file of the build and no command line.
set(TILVAR_SIGN_CERTIFICATE "" CACHE FILEPATH
    "PKCS#12 file of the code-signing certificate (password in TILVAR_SIGN_PASSWORD while building)")
set(TILVAR_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp server for the signatures (optional)")
if(TILVAR_SIGN_CERTIFICATE)
  find_program(TILVAR_OSSLSIGNCODE osslsigncode REQUIRED)
  find_program(TILVAR_BUILD_BASH bash REQUIRED)
endif()

# tilvar_sign_command(OUT FILE): in OUT the COMMAND that signs FILE in
# place, nothing without a certificate.
function(tilvar_sign_command out file)
  set(command "")
  if(TILVAR_SIGN_CERTIFICATE)
    set(command COMMAND "${TILVAR_BUILD_BASH}" "${PROJECT_SOURCE_DIR}/cmake/sign.sh" "${TILVAR_SIGN_CERTIFICATE}"
                "Tilvar" "${TILVAR_SITE}" "timestamp=${TILVAR_SIGN_TIMESTAMP_URL}" "${file}")
  endif()
  set(${out} ${command} PARENT_SCOPE)
endfunction()

# A Windows program of the product: version resource, application manifest,
# GUI subsystem (console with CONSOLE) and static linking, so that nothing
# has to ship beside it; a release build is stripped and keeps only the code
# it calls. A SHIPPED program is signed once its build time is written in,
# since any later change to its bytes would break the signature.
function(tilvar_windows_program target)
  cmake_parse_arguments(P "CONSOLE;SHIPPED" "FILE_NAME;DESCRIPTION" "SOURCES;LIBRARIES" ${ARGN})
  set(TILVAR_FILE_NAME "${P_FILE_NAME}")
  set(TILVAR_DESCRIPTION "${P_DESCRIPTION}")
  set(TILVAR_MANIFEST "${PROJECT_SOURCE_DIR}/cmake/program.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/version.rc.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc" @ONLY)
  if(P_CONSOLE)
    set(subsystem "")
  else()
    set(subsystem WIN32)
  endif()
  add_executable(${target} ${subsystem} ${P_SOURCES} "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  get_filename_component(base "${P_FILE_NAME}" NAME_WE)
  get_filename_component(ext "${P_FILE_NAME}" EXT)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${base}" SUFFIX "${ext}")
  target_link_libraries(${target} PRIVATE ${P_LIBRARIES})
  target_link_options(${target} PRIVATE -static -municode $<$<CONFIG:Release>:-s -Wl,--gc-sections>)
  add_dependencies(${target} tilvar_stamp_tool)
  add_custom_command(TARGET ${target} POST_BUILD COMMAND "${TILVAR_STAMP_TOOL}" "$<TARGET_FILE:${target}>" VERBATIM)
  tilvar_sign_command(sign "$<TARGET_FILE:${target}>")
  if(P_SHIPPED AND sign)
    add_custom_command(TARGET ${target} POST_BUILD ${sign} VERBATIM)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/sign.sh")
  endif()
endfunction()
