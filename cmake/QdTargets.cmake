# Helpers that keep each subsystem's CMakeLists short: sources are picked up by
# glob so that adding a file to a subsystem needs no edit here.

# qd_library(<target> DEPS <libs...>): a static library of every .cpp in the
# calling folder (subfolders included), with src/ as the include root.
function(qd_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${QD_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# qd_tool(<program> DEPS <libs...>): a program from every .cpp in the calling folder.
function(qd_tool program)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${program} ${srcs})
  target_compile_options(${program} PRIVATE ${QD_WARNINGS})
  target_link_libraries(${program} PRIVATE ${ARG_DEPS})
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()
