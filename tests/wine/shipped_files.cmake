# cmake -DFOLDER=DIR -P shipped_files.cmake: the release folder holds the
# four programs and the help file, and nothing else.
file(GLOB found RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT found)
set(expected Tilvar.dll Tilvar.exe Tilvar.rtf TilvarCmd.exe Tovrik.exe)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${FOLDER} holds [${found}], not [${expected}]")
endif()
