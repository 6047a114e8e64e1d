# The game's sounds (catalogue/sound_list.h) are made at build time: the synthesiser under tools/synth renders the
# effects and compositions kept as source under assets/sounds, each piece as its own build
# step, and one assembler object carries them back to back (target pelloran_sound_data).
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)

add_library(pelloran_synth STATIC tools/synth/synth.cpp tools/synth/writers.cpp
                                  tools/synth/render_sound.cpp)
target_include_directories(pelloran_synth PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pelloran_synth PUBLIC PkgConfig::VORBISENC)
# Rendering is arithmetic-heavy: keep it quick even in a debug build.
target_compile_options(pelloran_synth PUBLIC -O2)

set(PELLORAN_SOUND_DIR ${CMAKE_BINARY_DIR}/sounds)
file(MAKE_DIRECTORY ${PELLORAN_SOUND_DIR})

# Which number is which sound, and which kind: the one list the catalogue reads too.
set(PELLORAN_SOUND_LIST ${CMAKE_SOURCE_DIR}/catalogue/sound_list.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PELLORAN_SOUND_LIST})
file(STRINGS ${PELLORAN_SOUND_LIST} PELLORAN_SOUND_LINES REGEX "^(EFFECT|MUSIC)\\(")

set(PELLORAN_EFFECT_COUNT 0)
foreach(line IN LISTS PELLORAN_SOUND_LINES)
  if(line MATCHES "^EFFECT\\(")
    math(EXPR PELLORAN_EFFECT_COUNT "${PELLORAN_EFFECT_COUNT} + 1")
  endif()
endforeach()
add_executable(pelloran-sound-effects assets/sounds/effects.cpp)
target_link_libraries(pelloran-sound-effects PRIVATE pelloran_synth)
target_compile_definitions(pelloran-sound-effects PRIVATE
                           PELLORAN_EFFECT_COUNT=${PELLORAN_EFFECT_COUNT})

# Each piece in number order: an effect rendered by the effects' program, a music piece by its
# composition's own.
set(PELLORAN_SOUND_FILES)
set(expected 1)
foreach(line IN LISTS PELLORAN_SOUND_LINES)
  if(NOT line MATCHES "^(EFFECT|MUSIC)\\(([0-9]+), *[A-Z0-9_]+(, *([a-z0-9_]+))?\\)")
    message(FATAL_ERROR "${PELLORAN_SOUND_LIST}: cannot read \"${line}\"")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(n ${CMAKE_MATCH_2})
  set(name ${CMAKE_MATCH_4})
  if(NOT n EQUAL expected OR (kind STREQUAL "EFFECT" AND n GREATER PELLORAN_EFFECT_COUNT))
    message(FATAL_ERROR "${PELLORAN_SOUND_LIST}: the pieces are numbered 1, 2, 3, ... with "
                        "the effects first (\"${line}\")")
  endif()
  math(EXPR expected "${n} + 1")
  string(LENGTH "${n}" digits)
  if(digits EQUAL 1)
    set(nn "0${n}")
  else()
    set(nn "${n}")
  endif()
  if(kind STREQUAL "EFFECT")
    set(out ${PELLORAN_SOUND_DIR}/sound${nn}.wav)
    add_custom_command(OUTPUT ${out}
      COMMAND pelloran-sound-effects ${n} ${out}
      DEPENDS pelloran-sound-effects
      COMMENT "Rendering sound ${n}" VERBATIM)
  else()
    add_executable(pelloran-sound-${name} assets/sounds/${name}.cpp)
    target_link_libraries(pelloran-sound-${name} PRIVATE pelloran_synth)
    set(out ${PELLORAN_SOUND_DIR}/sound${nn}.ogg)
    add_custom_command(OUTPUT ${out}
      COMMAND pelloran-sound-${name} ${out}
      DEPENDS pelloran-sound-${name}
      COMMENT "Rendering and encoding sound ${n} (${name})" VERBATIM)
  endif()
  list(APPEND PELLORAN_SOUND_FILES ${out})
endforeach()

# One label per piece and one after the last: a piece's length is the distance to the next.
# Preprocessed assembly (.S), as the sprites' is, so that the compiler's preprocessor and
# dependency flags have a use and a clang build prints no warning about them.
set(asm "/* Generated: the game's sounds, back to back in number order. */\n")
string(APPEND asm "\t.section .rodata\n\t.balign 16\n")
set(n 1)
foreach(file IN LISTS PELLORAN_SOUND_FILES)
  string(APPEND asm "\t.globl pelloran_sound_${n}\npelloran_sound_${n}:\n\t.incbin \"${file}\"\n")
  math(EXPR n "${n} + 1")
endforeach()
string(APPEND asm "\t.globl pelloran_sound_end\npelloran_sound_end:\n")
string(APPEND asm "\t.section .note.GNU-stack,\"\",@progbits\n")
file(CONFIGURE OUTPUT ${PELLORAN_SOUND_DIR}/sound_set.S CONTENT "${asm}")

add_custom_target(pelloran_sounds DEPENDS ${PELLORAN_SOUND_FILES})
add_library(pelloran_sound_data STATIC ${PELLORAN_SOUND_DIR}/sound_set.S)
set_source_files_properties(${PELLORAN_SOUND_DIR}/sound_set.S PROPERTIES
  LANGUAGE ASM OBJECT_DEPENDS "${PELLORAN_SOUND_FILES}")
add_dependencies(pelloran_sound_data pelloran_sounds)
