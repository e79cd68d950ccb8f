# Each library sees only its own folder and the folders of the libraries it
# links to: the folder is linked into a private include tree of the library,
# and nothing puts the source root itself on an include path. An include of
# a higher layer then fails to compile.
function(tilvar_layer target folder)
  set(root "${CMAKE_BINARY_DIR}/layers/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
