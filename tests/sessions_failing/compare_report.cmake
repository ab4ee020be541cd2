# Runs brevel-host as a case file says and compares what it printed and its
# exit status with the case, exactly. A case file reads:
#   # args: --check check
#   # exit: 1
#   --- stdout
#   ...
#   --- stderr
#   ...
# Usage: cmake -DHOST=path/to/brevel-host -DCASE=file.expected -P compare_report.cmake
# (run in the folder of the case, so that reported paths are relative).
file(READ "${CASE}" expected_text)
if(NOT expected_text MATCHES "^# args: ([^\n]*)\n# exit: ([0-9]+)\n(.*)$")
  message(FATAL_ERROR "${CASE}: the first lines must be '# args: ...' and '# exit: N'")
endif()
set(wanted_exit "${CMAKE_MATCH_2}")
set(wanted_output "${CMAKE_MATCH_3}")
set(args_text "${CMAKE_MATCH_1}")
separate_arguments(args UNIX_COMMAND "${args_text}")
execute_process(COMMAND "${HOST}" ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(actual_output "--- stdout\n${out}--- stderr\n${err}")
if(NOT status STREQUAL wanted_exit OR NOT actual_output STREQUAL wanted_output)
  # A plain message keeps the texts as printed, for comparing by eye.
  message("exit status ${status}, expected ${wanted_exit}\n"
    "== printed:\n${actual_output}== expected:\n${wanted_output}")
  message(FATAL_ERROR "brevel-host ${args_text} differs from ${CASE}")
endif()
