# Audio, assets and installation of the game. Included from src/platform after
# qd_platform exists.

# stb_vorbis decodes the music; Debian ships it compiled in libstb.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(qd_platform PUBLIC PkgConfig::STB)

# The asset folder beside the programs, laid out as the game searches for it.
set(QD_ASSET_DIR ${PROJECT_BINARY_DIR}/bin/assets)
set(qd_asset_outputs)

# The menu music is composed by our own generator at build time; the same
# generator always writes the same file.
set(qd_music ${QD_ASSET_DIR}/music/ashgrove-home.ogg)
add_custom_command(
  OUTPUT ${qd_music}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QD_ASSET_DIR}/music
  COMMAND qd-musicgen ${qd_music}
  DEPENDS qd-musicgen
  COMMENT "Composing the menu music"
  VERBATIM)
list(APPEND qd_asset_outputs ${qd_music})

# Fonts come from Debian's font packages: DejaVu for Latin, Greek and Cyrillic,
# Noto Sans for the other scripts. They keep their own file names.
set(qd_fonts
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
  /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf)
foreach(font ${qd_fonts})
  get_filename_component(name ${font} NAME)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Font ${font} is missing; install fonts-dejavu-core, fonts-noto-core "
                        "and fonts-noto-cjk (scripts/deps.sh does).")
  endif()
  set(out ${QD_ASSET_DIR}/fonts/${name})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QD_ASSET_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${out}
    DEPENDS ${font}
    VERBATIM)
  list(APPEND qd_asset_outputs ${out})
endforeach()

add_custom_target(qd_assets ALL DEPENDS ${qd_asset_outputs})

# Installed as prefix/bin/<game> with its assets in prefix/share/tqQuorvaleDelvewick,
# where the asset search looks beside an installed program.
install(DIRECTORY ${QD_ASSET_DIR} DESTINATION share/tqQuorvaleDelvewick)
