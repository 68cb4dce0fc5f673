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
    # A missing text would quietly turn its level into the test field at run time.
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "level text missing: ${file}")
    endif()
    file(READ "${file}" text)
    string(FIND "${text}" ")${delim}\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${file} contains the literal delimiter )${delim}\"")
    endif()
    string(APPEND body "    R\"${delim}(${text})${delim}\",\n")
  endforeach()
  string(APPEND body "};\n\n}  // namespace game\n")
  file(WRITE "${OUT}" "${body}")
  return()
endif()

# A new level file re-runs the configure step, so the glob and the dependency
# list below never go stale.
file(GLOB qd_level_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/levels/level-*.txt)
# Every level needs its text: a missing one stops the configure step at once (the
# glob above re-runs it when a file goes), and the embedding step checks again.
set(qd_level_count 100)
foreach(n RANGE 1 ${qd_level_count})
  if(n LESS 10)
    set(qd_num "00${n}")
  elseif(n LESS 100)
    set(qd_num "0${n}")
  else()
    set(qd_num "${n}")
  endif()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/data/levels/level-${qd_num}.txt)
    message(FATAL_ERROR "level text missing: data/levels/level-${qd_num}.txt")
  endif()
endforeach()
set(qd_level_texts_cpp ${CMAKE_CURRENT_BINARY_DIR}/level_texts.cpp)
add_custom_command(
  OUTPUT ${qd_level_texts_cpp}
  COMMAND ${CMAKE_COMMAND} -DLEVEL_DIR=${PROJECT_SOURCE_DIR}/data/levels -DCOUNT=${qd_level_count}
          -DOUT=${qd_level_texts_cpp} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${qd_level_files} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding level texts"
  VERBATIM)
target_sources(qd_game PRIVATE ${qd_level_texts_cpp})

if(QD_BUILD_TESTS)
  # The embedding step itself refuses a missing text: asked for a 101st level
  # (there is no such file) it must fail and name the file.
  add_test(NAME level_texts_missing_file_stops_build
           COMMAND ${CMAKE_COMMAND} -DLEVEL_DIR=${PROJECT_SOURCE_DIR}/data/levels -DCOUNT=101
                   -DOUT=${CMAKE_CURRENT_BINARY_DIR}/level_texts_missing_test.cpp
                   -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(level_texts_missing_file_stops_build PROPERTIES
    PASS_REGULAR_EXPRESSION "level text missing: [^\n]*/level-101\\.txt")
endif()
