# Generates the interface text tables of i18n_data from data/i18n/<code>.txt and adds them
# to qd_platform. Included by src/platform/CMakeLists.txt once qd_platform exists.
# qd-i18ngen itself comes from tools/i18ngen.

option(QD_I18N_STRICT "Fail the build when a language file is missing" ON)

set(qd_i18n_dir ${PROJECT_SOURCE_DIR}/data/i18n)
set(qd_i18n_out ${CMAKE_CURRENT_BINARY_DIR}/i18n_gen/i18n_data.cpp)
# CONFIGURE_DEPENDS: a language file that appears later is picked up by the next build.
file(GLOB qd_i18n_texts CONFIGURE_DEPENDS ${qd_i18n_dir}/*.txt)
set(qd_i18n_flags)
if(QD_I18N_STRICT)
  set(qd_i18n_flags --strict)
endif()

file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/i18n_gen)
add_custom_command(
  OUTPUT ${qd_i18n_out}
  COMMAND qd-i18ngen ${qd_i18n_flags} ${qd_i18n_dir} ${qd_i18n_out}
  DEPENDS qd-i18ngen ${qd_i18n_texts}
  COMMENT "Generating interface text tables from data/i18n"
  VERBATIM)
target_sources(qd_platform PRIVATE ${qd_i18n_out})
