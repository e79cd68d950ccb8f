# cmake -DPROGRAM=FILE -P shipped_size.cmake: the program as built for
# shipping fits in 1 MiB.
file(SIZE "${PROGRAM}" size)
if(size GREATER_EQUAL 1048576)
  message(FATAL_ERROR "${PROGRAM} is ${size} bytes, not under 1 MiB: is the release build still stripped?")
endif()
message(STATUS "${PROGRAM}: ${size} bytes")
