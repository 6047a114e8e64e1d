# Checks the include lines of the sources under ROOT (cmake -DROOT=DIR -P check_layers.cmake):
# - each folder includes only the folders below it in the layers, from the bottom:
#     platform/              the system's services; nothing of the game (but platform/sdl/main.cpp,
#                            the game's entry, which calls the game)
#     catalogue/             the game's tables of sprites and sounds, a leaf of the game: only
#                            the platform
#     shell/, stages/        the game: the platform and the catalogues, never the build's inputs
#                            (assets/), its tools (tools/) or the runner
#     tools/                 the build's generators: the platform and the catalogues only
#     assets/, runner/       what the build reads (pictures, compositions on tools/synth) and
#                            the headless runner (on the whole game)
# - no two files of one folder include each other's header (x.cpp or x.h including y.h while
#   y.cpp or y.h includes x.h): a circle between two files means one of them holds what both
#   need, and that belongs in a file of its own.
# Each include is taken for the file it names, as the compiler finds it: "x" beside the
# including file first, then from ROOT (the sources' one include folder); <x> from ROOT. So
# "../stages/engine.h" in platform/ is stages/engine.h. A name found nowhere in the tree (a
# system or generated header) is taken as written: from ROOT, or beside the file where it
# starts with ./ or ../.
# Fails with one line per fault found.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=DIR -P check_layers.cmake")
endif()

set(entry_point platform/sdl/main.cpp)
set(folders platform catalogue shell stages assets tools runner tests)
set(globs)
foreach(folder IN LISTS folders)
  foreach(ext cpp h inc)
    list(APPEND globs ${ROOT}/${folder}/*.${ext})
  endforeach()
endforeach()
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${globs})
list(SORT sources)

# The path from ROOT of the file that `header` (written between `open` and its pair) names in
# `source`; left empty where it lies outside ROOT.
function(resolve_include source open header out)
  get_filename_component(folder ${ROOT}/${source} DIRECTORY)
  cmake_path(SET beside NORMALIZE "${folder}/${header}")
  cmake_path(SET from_root NORMALIZE "${ROOT}/${header}")
  if(open STREQUAL "\"" AND EXISTS ${beside} AND NOT IS_DIRECTORY ${beside})
    set(found ${beside})
  elseif(EXISTS ${from_root} AND NOT IS_DIRECTORY ${from_root})
    set(found ${from_root})
  elseif(open STREQUAL "\"" AND header MATCHES "^\\.\\.?/")
    set(found ${beside})
  else()
    set(found ${from_root})
  endif()
  cmake_path(RELATIVE_PATH found BASE_DIRECTORY ${ROOT})
  if(found MATCHES "^\\.\\./")
    set(found "")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(faults)
set(edges)
foreach(source IN LISTS sources)
  # The checker's own examples of faults are not part of the game.
  if(source MATCHES "^tests/fixtures/")
    continue()
  endif()
  get_filename_component(folder ${source} DIRECTORY)
  get_filename_component(stem ${source} NAME_WE)
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*" "\\1;\\2" parts
           "${line}")
    list(GET parts 0 open)
    list(GET parts 1 written)
    resolve_include(${source} "${open}" "${written}" header)
    if(NOT header)
      continue()
    endif()
    set(as_written "")
    if(NOT written STREQUAL header)
      set(as_written " (as \"${written}\")")
    endif()
    set(why "")
    if(source MATCHES "^platform/" AND NOT source STREQUAL entry_point
       AND header MATCHES "^(catalogue|shell|stages|assets|tools|runner)/")
      set(why "the platform never reaches into the game (only ${entry_point}, the game's entry, does)")
    elseif(source MATCHES "^catalogue/" AND header MATCHES "^(shell|stages|assets|tools|runner)/")
      set(why "the catalogues are the game's leaf: they include only the platform")
    elseif(source MATCHES "^(shell|stages)/" AND header MATCHES "^(assets|tools|runner)/")
      set(why "the game never includes the build's inputs, its tools or the runner")
    elseif(source MATCHES "^tools/" AND header MATCHES "^(shell|stages|assets|runner)/")
      set(why "the build's tools read only the platform and the catalogues")
    endif()
    if(why)
      list(APPEND faults "${source} includes ${header}${as_written}: ${why}")
    endif()
    get_filename_component(header_folder ${header} DIRECTORY)
    get_filename_component(header_stem ${header} NAME_WE)
    if(header_folder STREQUAL folder AND NOT header_stem STREQUAL stem)
      list(APPEND edges "${folder}/${stem}>${folder}/${header_stem}")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES edges)
foreach(edge IN LISTS edges)
  string(REPLACE ">" ";" ends ${edge})
  list(GET ends 0 from)
  list(GET ends 1 to)
  list(FIND edges "${to}>${from}" back)
  if(back GREATER -1 AND from STRLESS to)
    list(APPEND faults "${from} and ${to} include each other's header")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "include check:\n  ${text}")
endif()
