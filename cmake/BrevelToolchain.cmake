# Compiler settings shared by every target of the tree.

find_program(BREVEL_CCACHE ccache)
if(BREVEL_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${BREVEL_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Werror)
# GCC 12's overlap check misfires inside the standard library's own string
# concatenation ("text" + string) when optimising: every report it gives for
# this tree lies in basic_string's replace, none in our code. Whether later
# versions still misfire is not known here, so the switch stays for GNU.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-restrict)
endif()

if(BREVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Undefined behaviour stops the process at the faulty instruction, which the
# address sanitizer reports with its stack (`handle_sigill=1` in the tests'
# ASAN_OPTIONS), instead of calling the sanitizer's runtime with a record of
# the check. Those records, a writable source location and type descriptors
# per check, were most of every sanitized program's data, and the leak checker
# scans all of a process's writable data at the end of each test case and
# sweep run: the scan cost more than the cases themselves. The dynamic-type
# check (vptr) has no trap form and keeps its runtime, and so does the check
# of calls through a function pointer: its trap compares the type records of
# the two sides by address, and the library, the stand-in and the programs
# each have their own record of one type, where the runtime compares their
# names. BREVEL_UBSAN_TRAP=OFF
# gives back the runtime's own messages ("runtime error: ..."), for a finding
# that needs them.
option(BREVEL_UBSAN_TRAP "Undefined behaviour traps rather than calling the sanitizer runtime (clang)" ON)
if(BREVEL_SANITIZE AND BREVEL_UBSAN_TRAP AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize-trap=undefined -fno-sanitize-trap=vptr,function)
endif()

# The stand-in and the test programs (the harness) keep every sanitizer check
# of their code except the redzones around their own global variables. Those
# globals are mostly the sanitizers' own per-file records (type descriptors,
# source locations); with redzones they made the harness's data several
# hundred megabytes, which every test process registered at its start and
# scanned for leaks at its end. The library itself keeps them.
set(BREVEL_HARNESS_OPTIONS)
if(BREVEL_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(BREVEL_HARNESS_OPTIONS --param=asan-globals=0)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(BREVEL_HARNESS_OPTIONS -mllvm -asan-globals=0)
  endif()
endif()
function(brevel_harness_target target)
  target_compile_options(${target} PRIVATE ${BREVEL_HARNESS_OPTIONS})
endfunction()

if(BREVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BREVEL_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The release a build is for reaches the code through one generated header,
# included only by the files that differ between releases: every other file
# compiles the same in both configurations, so the compiler cache serves the
# second configuration's build from the first's.
if(BREVEL_EARLIER_RELEASE)
  set(BREVEL_RELEASE_DEFINE "#define BREVEL_EARLIER_RELEASE 1")
else()
  set(BREVEL_RELEASE_DEFINE "// current release: BREVEL_EARLIER_RELEASE stays undefined")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/brevel_release.h.in ${PROJECT_BINARY_DIR}/generated/brevel_release.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)

# The sanitized executables are large: lld links them several times faster
# than the default linker. Where it is missing the default one links.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld BREVEL_HAVE_LLD)
if(BREVEL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Collects the sources of one folder; new files join the build without editing CMake.
function(brevel_glob_sources out_var dir)
  file(GLOB _sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out_var} ${_sources} PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/BrevelUnity.cmake)
