# Fails when a source file tests BREVEL_EARLIER_RELEASE without including
# brevel_release.h: without the header the test is silently false and the file
# builds the current release's code in both configurations.
# Usage: cmake -DROOT=<tree> -P check_release_header.cmake
file(GLOB_RECURSE sources
  "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/host/*.h" "${ROOT}/host/*.cpp"
  "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp" "${ROOT}/tools/*.h" "${ROOT}/tools/*.cpp"
  "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp" "${ROOT}/fuzz/*.h" "${ROOT}/fuzz/*.cpp")
set(missing)
foreach(source ${sources})
  file(READ ${source} text)
  string(FIND "${text}" "BREVEL_EARLIER_RELEASE" uses)
  string(FIND "${text}" "#include \"brevel_release.h\"" includes)
  if(uses GREATER_EQUAL 0 AND includes EQUAL -1)
    file(RELATIVE_PATH name ${ROOT} ${source})
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " lines)
  message(FATAL_ERROR "tests BREVEL_EARLIER_RELEASE without including \"brevel_release.h\":\n  ${lines}")
endif()
