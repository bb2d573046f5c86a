# The temporary folder of a test run (TMPDIR of every test process): "cmake -DFOLDER=F -DMODE=empty -P
# TemporaryFolder.cmake" makes it an empty folder before the tests; "-DMODE=check" after them fails, naming what is
# left, when a test left a file or folder in it.
if(MODE STREQUAL "empty")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
elseif(MODE STREQUAL "check")
  file(GLOB left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*" "${FOLDER}/.*")
  if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "The tests left these in their temporary folder ${FOLDER}:\n  ${names}")
  endif()
else()
  message(FATAL_ERROR "MODE must be empty or check")
endif()
