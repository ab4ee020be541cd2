# Unity builds. Under the sanitizers most of a file's compile time goes into
# the templates and inline functions it instantiates, which every file of the
# tree instantiates anew (the standard containers, the stand-in's call and
# journal helpers); compiled together in batches they are compiled once per
# batch, and the sanitizers' per-check records shrink with them.
#
# The files of a batch share one translation unit, so two files that define
# the same file-local name (each stand-in service's `state()`, each dialog's
# `kTitle`) must not share a batch. brevel_unity_batches fills the batches
# first-fit in folder order with files whose top-level names are disjoint:
# nothing is renamed to make files fit together. A name is what a line at the
# file's top level (no indentation, the tree's layout) declares: a type, an
# alias, a macro, an enumerator, or the last name before its parameters or
# initialiser. A file with a using-directive shares a batch only with files
# using the same namespaces.
#
# Files that depend on the generated release header form batches of their
# own, and so do the earlier release's own files: the other batches are the
# same in both configurations, and the compiler cache serves them to the
# second configuration's build.
option(BREVEL_UNITY "Compile the library, the stand-in and the tests in batches (unity build)" OFF)
set(BREVEL_UNITY_BATCH_SIZE 16 CACHE STRING "Files per unity batch")

set(_brevel_not_names
  static_assert decltype sizeof alignof noexcept operator requires if for while switch return
  template typename extern namespace friend explicit)

# The names a source file declares at its top level.
function(_brevel_top_level_names out source)
  file(STRINGS ${source} lines REGEX "^[A-Za-z_#]")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#[ ]*define[ ]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^#|^namespace|^template|^using namespace|^(public|private|protected):")
      continue()
    elseif(line MATCHES "^using[ ]+([A-Za-z_][A-Za-z0-9_]*)[ ]*=")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^using[ ]+([A-Za-z_][A-Za-z0-9_:]*::)?([A-Za-z_][A-Za-z0-9_]*)[ ]*;")
      list(APPEND names "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^(struct|class|union|enum)[ ]+(class[ ]+|struct[ ]+)?([A-Za-z_][A-Za-z0-9_]*)[ ]*;")
      continue()  # a forward declaration
    elseif(line MATCHES "^(struct|class|union|enum)[ ]+(class[ ]+|struct[ ]+)?([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "${CMAKE_MATCH_3}")
    elseif(line MATCHES "^([^(={[;]*[^A-Za-z0-9_:(={[;])([A-Za-z_][A-Za-z0-9_]*)[ ]*[(={[;]")
      # The last name before the parameters or initialiser; a qualified one
      # (a member defined out of its class) belongs to its class's name.
      set(name "${CMAKE_MATCH_2}")
      if(NOT CMAKE_MATCH_1 MATCHES "::[ ]*$")
        list(APPEND names "${name}")
      endif()
      # Further declarators of one line: `constexpr int kBack = 1, kCancel = 2;`
      string(REGEX MATCHALL ",[ ]*[A-Za-z_][A-Za-z0-9_]*[ ]*=" more "${line}")
      foreach(declarator IN LISTS more)
        string(REGEX REPLACE "[ ,=]" "" declarator "${declarator}")
        list(APPEND names "${declarator}")
      endforeach()
    endif()
  endforeach()
  # A using-directive, even one inside a function, makes the names of its
  # namespace meet the batch's file-local ones: it is recorded as a name.
  file(READ ${source} text)
  string(REGEX MATCHALL "using namespace[ ]+[A-Za-z0-9_:]+" directives "${text}")
  foreach(directive IN LISTS directives)
    string(REGEX REPLACE "using namespace[ ]+" "_using_" directive "${directive}")
    string(REPLACE "::" "_" directive "${directive}")
    list(APPEND names "${directive}")
  endforeach()
  # The enumerators of a top-level unscoped enumeration are top-level names too.
  string(REGEX MATCHALL "\nenum[ ]+[A-Za-z_][^\n{;]*{[^}]*}" enums "${text}")
  foreach(enum IN LISTS enums)
    if(enum MATCHES "^\nenum[ ]+(class|struct)[ ]")
      continue()
    endif()
    string(REGEX REPLACE "^[^{]*{" "" body "${enum}")
    string(REGEX REPLACE "//[^\n]*" "" body "${body}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" enumerators "${body}")
    list(APPEND names ${enumerators})
  endforeach()
  list(REMOVE_ITEM names ${_brevel_not_names})
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Whether a file includes the generated release header, directly or through
# the tree's own headers (quoted includes, found beside the file or below
# one of `roots`). Answers are kept for the whole configure run.
function(_brevel_depends_on_release out file roots)
  get_property(known GLOBAL PROPERTY "BREVEL_RELEASE_DEP:${file}" SET)
  if(known)
    get_property(answer GLOBAL PROPERTY "BREVEL_RELEASE_DEP:${file}")
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY "BREVEL_RELEASE_DEP:${file}" OFF)  # cycles end here
  set(answer OFF)
  file(STRINGS ${file} includes REGEX "^#[ ]*include[ ]+\"")
  get_filename_component(here ${file} DIRECTORY)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#[ ]*include[ ]+\"([^\"]+)\".*" "\\1" header "${line}")
    if(header STREQUAL "brevel_release.h")
      set(answer ON)
      break()
    endif()
    foreach(root ${here} ${roots})
      if(EXISTS ${root}/${header})
        _brevel_depends_on_release(nested ${root}/${header} "${roots}")
        if(nested)
          set(answer ON)
        endif()
        break()
      endif()
    endforeach()
    if(answer)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "BREVEL_RELEASE_DEP:${file}" ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# The sources of `list_var` that depend on the release header, into `out`.
function(brevel_release_dependent_sources out list_var)
  set(roots ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR}/tests)
  set(dependent)
  foreach(source IN LISTS ${list_var})
    _brevel_depends_on_release(depends ${source} "${roots}")
    if(depends)
      list(APPEND dependent ${source})
    endif()
  endforeach()
  set(${out} "${dependent}" PARENT_SCOPE)
endfunction()

# Puts the sources of `target` into unity batches (see above): each batch is
# a generated file that includes its sources, compiled in their stead. The
# batches are linked in the order their first files have in the target, so a
# file's static objects still start before those of the files after it in
# another batch. With KEEP_ORDER <regex>, the files whose text matches are
# batched among themselves in runs of consecutive files: the stand-in numbers
# the classes it registers at start-up (and orders its balance checks) in the
# order the registering files start, which must stay the link order.
function(brevel_unity_batches target)
  if(NOT BREVEL_UNITY)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "KEEP_ORDER" "")
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(TRANSFORM sources PREPEND "${source_dir}/" REGEX "^[^/]")
  # A file with compile settings of its own is compiled on its own.
  set(own)
  foreach(source IN LISTS sources)
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_property(value SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY ${property})
      if(value)
        list(APPEND own ${source})
        break()
      endif()
    endforeach()
  endforeach()
  if(own)
    list(REMOVE_ITEM sources ${own})
  endif()
  brevel_release_dependent_sources(release_dependent sources)
  set(all_batches)
  foreach(source IN LISTS sources)
    if(source IN_LIST release_dependent)
      set(kind release)
    elseif(source MATCHES "/earlier_release/")
      set(kind earlier)
    else()
      set(kind plain)
    endif()
    set(sequential OFF)
    if(arg_KEEP_ORDER)
      file(STRINGS ${source} registers REGEX "${arg_KEEP_ORDER}" LIMIT_COUNT 1)
      if(registers)
        set(kind "${kind}_ordered")
        set(sequential ON)
      endif()
    endif()
    # A using-directive reaches every later file of its batch, where a name of
    # that namespace may meet a file-local one: files share a batch only with
    # files that use the same namespaces (which see those names already). An
    # ordered run keeps its kind and ends where the namespaces change.
    _brevel_top_level_names(names ${source})
    set(directives ${names})
    list(FILTER directives INCLUDE REGEX "^_using_")
    list(SORT directives)
    string(REPLACE ";" "" directives "${directives}")
    if(NOT sequential)
      set(kind "${kind}${directives}")
    endif()
    # The batches of this kind that already hold one of the file's names.
    set(taken)
    foreach(name IN LISTS names)
      list(APPEND taken ${in_${kind}_${name}})
    endforeach()
    set(candidates ${batches_${kind}})
    if(sequential AND candidates)
      list(GET candidates -1 candidates)
    endif()
    set(chosen)
    foreach(batch IN LISTS candidates)
      if(NOT batch IN_LIST taken AND count_${batch} LESS BREVEL_UNITY_BATCH_SIZE
         AND "${directives_${batch}}" STREQUAL "${directives}")
        set(chosen ${batch})
        break()
      endif()
    endforeach()
    if(NOT chosen)
      list(LENGTH batches_${kind} n)
      set(chosen ${target}_${kind}_${n})
      list(APPEND batches_${kind} ${chosen})
      list(APPEND all_batches ${chosen})
      set(count_${chosen} 0)
      set(directives_${chosen} "${directives}")
      set(files_${chosen})
    endif()
    math(EXPR count_${chosen} "${count_${chosen}} + 1")
    list(APPEND files_${chosen} ${source})
    foreach(name IN LISTS names)
      list(APPEND in_${kind}_${name} ${chosen})
    endforeach()
  endforeach()
  # The batches in the order they were opened, which is the order of their
  # first files; their files stay in the target, but only as headers.
  set(generated)
  foreach(batch IN LISTS all_batches)
    set(content "/* Unity batch of ${target}: generated by cmake/BrevelUnity.cmake */\n")
    foreach(source IN LISTS files_${batch})
      string(APPEND content "#include \"${source}\"\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${batch}.cxx)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    list(APPEND generated ${file})
  endforeach()
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${generated})
  # A type of a file's anonymous namespace used in a type with linkage is
  # fine in the file itself; included into a batch, GCC takes it for a header's.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
