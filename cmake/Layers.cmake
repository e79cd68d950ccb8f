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

# The same for a library that sees only part of its folder: the entries
# whose names match the pattern, or, with EXCEPT, the others. The platform
# keeps its form library apart so: only what links to tilvar_ui sees it.
function(tilvar_layer_part target folder pattern)
  cmake_parse_arguments(PARSE_ARGV 3 part "EXCEPT" "" "")
  set(tree "${CMAKE_BINARY_DIR}/layers/${target}/${folder}")
  # A tree made when the whole folder was linked is a link to the sources:
  # links made inside it would land among them.
  if(IS_SYMLINK "${tree}")
    file(REMOVE "${tree}")
  endif()
  file(MAKE_DIRECTORY "${tree}")
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${PROJECT_SOURCE_DIR}/${folder}"
       "${PROJECT_SOURCE_DIR}/${folder}/*")
  set(wanted "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "${pattern}" matched "${entry}")
    if((matched AND NOT part_EXCEPT) OR (NOT matched AND part_EXCEPT))
      list(APPEND wanted "${entry}")
      if(NOT IS_SYMLINK "${tree}/${entry}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}/${entry}" "${tree}/${entry}" SYMBOLIC)
      endif()
    endif()
  endforeach()
  # A file renamed or gone, or one that no longer belongs: its link goes
  # (the link itself, never what it points to).
  file(GLOB linked LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  foreach(entry IN LISTS linked)
    if(NOT entry IN_LIST wanted)
      file(REMOVE "${tree}/${entry}")
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${CMAKE_BINARY_DIR}/layers/${target}")
endfunction()
