# The release folder: exactly what ships, the four programs and the help
# file, in build/<preset>/dist, apart from bin where the test programs are.
# Part of the default build; packages take their files from here.
set(TILVAR_DIST_DIR "${CMAKE_BINARY_DIR}/dist")
set(shipped_targets Tilvar Dormel Tovrik TilvarCmd)
set(shipped_files "${CMAKE_BINARY_DIR}/bin/Tilvar.rtf")
foreach(target IN LISTS shipped_targets)
  list(APPEND shipped_files "$<TARGET_FILE:${target}>")
endforeach()
# Emptied first, so that nothing dropped from the list stays behind.
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/dist.stamp"
                   COMMAND "${CMAKE_COMMAND}" -E rm -rf "${TILVAR_DIST_DIR}"
                   COMMAND "${CMAKE_COMMAND}" -E make_directory "${TILVAR_DIST_DIR}"
                   COMMAND "${CMAKE_COMMAND}" -E copy ${shipped_files} "${TILVAR_DIST_DIR}"
                   COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/dist.stamp"
                   DEPENDS ${shipped_targets} tilvar_help ${shipped_files}
                   COMMENT "Putting the programs to ship in ${TILVAR_DIST_DIR}"
                   VERBATIM)
add_custom_target(tilvar_dist ALL DEPENDS "${CMAKE_BINARY_DIR}/dist.stamp")
