# Replays the session files plainly (brevel-host --quiet) and as a check
# (brevel-host --check) and requires one outcome from both: the same exit
# status and the same reports of failed expectations, with the message of a
# malformed or ended replay where --check prints it on its ERROR line. First
# each file alone, then all of them in one run of each mode, so that no
# replay sees what the files before it did.
# Usage: cmake -DHOST=path/to/brevel-host -DFILES="a.session b.session" -P compare_modes.cmake
function(compare label)
  execute_process(COMMAND "${HOST}" --quiet ${ARGN}
    OUTPUT_QUIET ERROR_VARIABLE plain_err RESULT_VARIABLE plain_status)
  execute_process(COMMAND "${HOST}" --check ${ARGN}
    OUTPUT_VARIABLE check_out ERROR_VARIABLE check_err RESULT_VARIABLE check_status)
  # What --check reports of each file, in the order plain mode prints it:
  # the message of an ERROR line, then the failures on stderr.
  set(errors "")
  string(REGEX MATCHALL "ERROR [^\n]*\n" error_lines "${check_out}")
  foreach(line IN LISTS error_lines)
    string(REGEX REPLACE "^ERROR [^:]*: " "" message "${line}")
    string(APPEND errors "${message}")
  endforeach()
  set(check_report "${errors}${check_err}")
  if(NOT plain_status STREQUAL check_status OR NOT plain_err STREQUAL check_report)
    message("${label}: plain replay: exit status ${plain_status}\n${plain_err}"
      "--check: exit status ${check_status}\n${check_out}${check_err}")
    message(FATAL_ERROR "${label}: a plain replay and --check differ")
  endif()
endfunction()

separate_arguments(files UNIX_COMMAND "${FILES}")
foreach(file IN LISTS files)
  compare("${file}" "${file}")
endforeach()
compare("all files in one run" ${files})
