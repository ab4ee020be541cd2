# Fails when a source file tests BREVEL_EARLIER_RELEASE without including the
# generated brevel_release.h: such a file would build as the current release in
# both configurations. Run with -DSOURCE_ROOT=<tree>.
file(GLOB_RECURSE candidates
  ${SOURCE_ROOT}/src/*.h ${SOURCE_ROOT}/src/*.cpp
  ${SOURCE_ROOT}/host/*.h ${SOURCE_ROOT}/host/*.cpp
  ${SOURCE_ROOT}/tests/*.h ${SOURCE_ROOT}/tests/*.cpp
  ${SOURCE_ROOT}/tools/*.h ${SOURCE_ROOT}/tools/*.cpp
  ${SOURCE_ROOT}/bench/*.h ${SOURCE_ROOT}/bench/*.cpp)
set(missing)
foreach(file ${candidates})
  file(READ ${file} text)
  string(FIND "${text}" "BREVEL_EARLIER_RELEASE" uses)
  string(FIND "${text}" "#include \"brevel_release.h\"" includes)
  if(uses GREATER -1 AND includes EQUAL -1)
    file(RELATIVE_PATH name ${SOURCE_ROOT} ${file})
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " listed)
  message(FATAL_ERROR "these files test BREVEL_EARLIER_RELEASE without including brevel_release.h:\n  ${listed}")
endif()
