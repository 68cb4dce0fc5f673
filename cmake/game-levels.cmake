# Embeds the built-in level texts (data/levels/level-NNN.txt) into qd_game as
# raw string literals. Included from src/game/CMakeLists.txt; the same file
# doubles as the generator script when run with `cmake -P`.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: LEVEL_DIR, COUNT and OUT are given on the command line.
  set(delim "qdlvl")
  set(body "// Generated from data/levels by cmake/game-levels.cmake. Do not edit.\n")
  string(APPEND body "#include \"game/level_cache.h\"\n\nnamespace game {\n\n")
  string(APPEND body "const char* const kLevelTexts[kLevelTextCount] = {\n")
  foreach(n RANGE 1 ${COUNT})
    if(n LESS 10)
      set(num "00${n}")
    elseif(n LESS 100)
      set(num "0${n}")
    else()
      set(num "${n}")
    endif()
    set(file "${LEVEL_DIR}/level-${num}.txt")
    if(EXISTS "${file}")
      file(READ "${file}" text)
      string(FIND "${text}" ")${delim}\"" clash)
      if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${file} contains the literal delimiter )${delim}\"")
      endif()
      string(APPEND body "    R\"${delim}(${text})${delim}\",\n")
    else()
      string(APPEND body "    \"\",\n")
    endif()
  endforeach()
  string(APPEND body "};\n\n}  // namespace game\n")
  file(WRITE "${OUT}" "${body}")
  return()
endif()

# A new level file re-runs the configure step, so the glob and the dependency
# list below never go stale.
file(GLOB qd_level_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/levels/level-*.txt)
set(qd_level_texts_cpp ${CMAKE_CURRENT_BINARY_DIR}/level_texts.cpp)
add_custom_command(
  OUTPUT ${qd_level_texts_cpp}
  COMMAND ${CMAKE_COMMAND} -DLEVEL_DIR=${PROJECT_SOURCE_DIR}/data/levels -DCOUNT=100
          -DOUT=${qd_level_texts_cpp} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${qd_level_files} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding level texts"
  VERBATIM)
target_sources(qd_game PRIVATE ${qd_level_texts_cpp})
