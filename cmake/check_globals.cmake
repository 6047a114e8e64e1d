# Checks that every variable of the game lives in its lists of shared state
# (shell/shell_state_list.h, stages/stage_state_list.h), which --state prints, --set assigns and
# the tests' clean slate resets:
#   cmake -DOBJECTS="a.o|b.o|..." -DOBJDUMP=objdump -DRUNNER=pelloran-headless
#         -P check_globals.cmake
# Every object (a data symbol) that the objects define in a section written at run time
# (.data, .bss and their thread-local forms, not .data.rel.ro) must be a name that
# `RUNNER --state` prints. What may live outside the lists:
# - constants: read-only sections, and a kName (the naming rules give that form to constants
#   alone) that is built at start-up, such as a std::string, and so lies in .bss;
# - a function's own statics (its cache, or a table it builds once), and what the compiler
#   makes (guard variables, vtables, type information);
# - the names in `outside_the_lists` below, each with its reason;
# - the platform's own variables: its objects are not given to this check.
# Fails with one line per variable found outside.
cmake_minimum_required(VERSION 3.20)
if(NOT OBJECTS OR NOT OBJDUMP OR NOT RUNNER)
  message(FATAL_ERROR "usage: cmake -DOBJECTS=a.o|b.o -DOBJDUMP=objdump -DRUNNER=runner -P check_globals.cmake")
endif()

set(outside_the_lists
    # The hiscore file as this game last read or wrote it, and whether start-up has said it
    # cannot be read: the file's own memory, set anew by every load of the table, so that a
    # save can tell whether another game saved since.
    known_path known_lines unreadable_reported)

# The runner with a script of no line: --state prints every listed variable.
execute_process(COMMAND ${RUNNER} --state /dev/null
                OUTPUT_VARIABLE state RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${RUNNER} --state failed (${status})")
endif()
string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_]*(\\[[0-9]+\\])?=" assignments "\n${state}")
set(listed)
foreach(assignment IN LISTS assignments)
  string(REGEX REPLACE "^\n([A-Za-z0-9_]+).*" "\\1" name "${assignment}")
  list(APPEND listed ${name})
endforeach()
list(REMOVE_DUPLICATES listed)

string(REPLACE "|" ";" objects "${OBJECTS}")
list(REMOVE_ITEM objects "")
set(faults)
foreach(object IN LISTS objects)
  execute_process(COMMAND ${OBJDUMP} -t -C ${object} OUTPUT_VARIABLE table RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -t ${object} failed")
  endif()
  string(REPLACE ";" "," table "${table}")
  string(REPLACE "\n" ";" rows "${table}")
  foreach(row IN LISTS rows)
    # ADDRESS FLAGS SECTION<tab>SIZE NAME, the flags holding O for an object.
    if(NOT row MATCHES "^[0-9a-f]+ (.......) ([^\t]+)\t[0-9a-f]+ (.*)$")
      continue()
    endif()
    set(flags "${CMAKE_MATCH_1}")
    set(section "${CMAKE_MATCH_2}")
    set(name "${CMAKE_MATCH_3}")
    if(NOT flags MATCHES "O" OR section MATCHES "^\\.data\\.rel\\.ro"
       OR NOT section MATCHES "^(\\.data|\\.bss|\\.tdata|\\.tbss|\\*COM\\*)")
      continue()
    endif()
    string(REGEX REPLACE "^\\.hidden " "" name "${name}")
    string(REGEX REPLACE "\\[abi:[a-z0-9]+\\]" "" name "${name}")
    string(REPLACE "(anonymous namespace)::" "" name "${name}")
    if(name MATCHES "^(guard variable for|vtable for|typeinfo|VTT for|DW\\.ref\\.|__)"
       OR name MATCHES "\\)( const)?::"  # a function's own static
       OR name MATCHES "(^|::)k[A-Z][A-Za-z0-9]*$")
      continue()
    endif()
    list(FIND listed "${name}" at)
    list(FIND outside_the_lists "${name}" allowed)
    if(at EQUAL -1 AND allowed EQUAL -1)
      get_filename_component(file ${object} NAME)
      list(APPEND faults "${file}: ${name} is not in the lists of shared state (not in --state, not set by --set, not reset between tests)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  list(SORT faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "globals check:\n  ${text}")
endif()
list(LENGTH listed count)
message(STATUS "every variable of the game is one of the ${count} in the lists")
