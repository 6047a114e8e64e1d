# The sprite pictures: painted at build time from assets/sprites/, packed into the runs and
# pixels the game draws from, and embedded with .incbin.

pkg_check_modules(SPRITEGEN_DEPS REQUIRED IMPORTED_TARGET librsvg-2.0 cairo cairo-ft freetype2)

# One hand-lettering face for every word and glyph (Debian package fonts-kaushanscript).
find_file(PELLORAN_LETTERING_FONT KaushanScript-Regular.otf
  PATHS /usr/share/fonts/opentype/kaushanscript
  REQUIRED NO_DEFAULT_PATH)

add_executable(spritegen tools/spritegen/spritegen.cpp catalogue/sprite_catalogue.cpp)
target_include_directories(spritegen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(spritegen PRIVATE PkgConfig::SPRITEGEN_DEPS)

file(GLOB SPRITE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/sprites/*.svg
  ${CMAKE_SOURCE_DIR}/assets/sprites/*.svgpart
  ${CMAKE_SOURCE_DIR}/assets/sprites/*.txt
  ${CMAKE_SOURCE_DIR}/assets/sprites/*.page)

set(SPRITE_PIXELS ${CMAKE_BINARY_DIR}/sprite_pixels.bin)
add_custom_command(
  OUTPUT ${SPRITE_PIXELS}
  COMMAND spritegen build ${CMAKE_SOURCE_DIR}/assets/sprites ${PELLORAN_LETTERING_FONT}
          ${SPRITE_PIXELS}
  DEPENDS spritegen ${SPRITE_SOURCES} ${PELLORAN_LETTERING_FONT}
  COMMENT "Painting the sprite pictures"
  VERBATIM)

# The packed form: each sprite's opaque runs and pixels, read in place by the game.
add_executable(spritepack tools/spritegen/spritepack.cpp catalogue/sprite_catalogue.cpp)
target_include_directories(spritepack PRIVATE ${CMAKE_SOURCE_DIR})

set(SPRITE_IMAGES ${CMAKE_BINARY_DIR}/sprite_images.bin)
add_custom_command(
  OUTPUT ${SPRITE_IMAGES}
  COMMAND spritepack ${SPRITE_PIXELS} ${SPRITE_IMAGES}
  DEPENDS spritepack ${SPRITE_PIXELS}
  COMMENT "Packing the sprite pictures"
  VERBATIM)

configure_file(${CMAKE_SOURCE_DIR}/tools/spritegen/sprite_pixels.S.in
               ${CMAKE_BINARY_DIR}/sprite_pixels.S @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/sprite_pixels.S PROPERTIES
  OBJECT_DEPENDS ${SPRITE_IMAGES})
add_library(pelloran_sprite_data STATIC ${CMAKE_BINARY_DIR}/sprite_pixels.S ${SPRITE_IMAGES})

# Contact sheet of all sprites: cmake --build build --target sprite_sheet
add_custom_target(sprite_sheet
  COMMAND spritegen sheet ${SPRITE_PIXELS} ${PELLORAN_LETTERING_FONT}
          ${CMAKE_BINARY_DIR}/sprite_sheet.png
  DEPENDS ${SPRITE_PIXELS}
  BYPRODUCTS ${CMAKE_BINARY_DIR}/sprite_sheet.png
  COMMENT "Contact sheet: ${CMAKE_BINARY_DIR}/sprite_sheet.png"
  VERBATIM)
