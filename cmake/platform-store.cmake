# Build settings of the save store and the crash report. The seed and the label
# make up the save key: every build that is to read the players' existing saves
# needs the same two values, so the defaults below must never change.
set(QD_SAVE_SEED "ff9a6b6fdaa4e21267931f898f92c3ceee2f1e471a7b163131b3488778049ddf"
    CACHE STRING "Seed table of the save key, 64 hex digits (changing it orphans every save)")
set(QD_SAVE_LABEL "7fd69ee79b9d88bd1c9a9d244be19d50"
    CACHE STRING "Label of the save key, 32 hex digits (changing it orphans every save)")
set(QD_SUPPORT_EMAIL "absturz@delvewick.example"
    CACHE STRING "Address named in the crash report's closing note")

if(NOT QD_SAVE_SEED MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "QD_SAVE_SEED must be 64 hex digits")
endif()
string(LENGTH "${QD_SAVE_SEED}" qd_seed_len)
if(NOT qd_seed_len EQUAL 64)
  message(FATAL_ERROR "QD_SAVE_SEED must be 64 hex digits")
endif()
if(NOT QD_SAVE_LABEL MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "QD_SAVE_LABEL must be 32 hex digits")
endif()
string(LENGTH "${QD_SAVE_LABEL}" qd_label_len)
if(NOT qd_label_len EQUAL 32)
  message(FATAL_ERROR "QD_SAVE_LABEL must be 32 hex digits")
endif()
if(NOT QD_SUPPORT_EMAIL MATCHES "^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+$")
  message(FATAL_ERROR "QD_SUPPORT_EMAIL must be a plain e-mail address")
endif()

# Byte lists for the C++ initialisers, such as 0xff,0x9a,...
string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "0x\\1," qd_seed_bytes "${QD_SAVE_SEED}")
string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "0x\\1," qd_label_bytes "${QD_SAVE_LABEL}")

# Only the one source that needs them sees the key constants.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/platform/save_crypt.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "QD_SAVE_SEED_BYTES=${qd_seed_bytes}" "QD_SAVE_LABEL_BYTES=${qd_label_bytes}")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/platform/crash.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "QD_SUPPORT_EMAIL=\"${QD_SUPPORT_EMAIL}\"")
