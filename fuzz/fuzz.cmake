# The libFuzzer targets, one per outside input the game reads. Read by the top CMakeLists.txt in
# the fuzz preset only (TILECORE_FUZZ), after the library and the host exist. Each target is
# fuzz-NAME, built from fuzz/NAME.cpp, with its seeds in fuzz/corpus/NAME/.
file(GLOB TILECORE_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
set(TILECORE_FUZZ_TARGETS)
foreach(source ${TILECORE_FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(fuzz-${name} ${source})
  target_include_directories(fuzz-${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
  target_compile_definitions(fuzz-${name} PRIVATE TILECORE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TILECORE_GENERATED_ASSETS="${TILECORE_GENERATED_ASSETS}")
  target_link_libraries(fuzz-${name} PRIVATE tilecore tilehost)
  target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz-${name} tilecore-levels)
  tilecore_strict(fuzz-${name})
  list(APPEND TILECORE_FUZZ_TARGETS fuzz-${name})
endforeach()
# The social answers enter through the JNI entry in an embedded VM, which needs the host's
# sanitizer settings (the VM's own signal handlers, its lifelong allocations).
target_sources(fuzz-social_answer PRIVATE ${CMAKE_SOURCE_DIR}/platform/host/sanitizer_defaults.cpp)
add_custom_target(tilecore-fuzz DEPENDS ${TILECORE_FUZZ_TARGETS})
