# The generated regular and arena levels: tilecore-levelgen writes a map for every level number
# that the pack does not author by hand into the build tree, where the host and the tests look after the
# pack's own files. Re-run when the generator changes or a hand-made map comes or goes.
# tilecore-levelsim, the level simulator, plays a folder of levels with the host's player; the
# track soak test shares its play code.
add_library(tilelevels STATIC ${CMAKE_SOURCE_DIR}/tools/level_families.cpp ${CMAKE_SOURCE_DIR}/tools/level_design.cpp)
target_include_directories(tilelevels PUBLIC ${CMAKE_SOURCE_DIR}/tools)
tilecore_strict(tilelevels)

add_executable(tilecore-levelgen ${CMAKE_SOURCE_DIR}/tools/level_generator.cpp)
target_link_libraries(tilecore-levelgen PRIVATE tilelevels)
tilecore_strict(tilecore-levelgen)

set(TILECORE_GENERATED_ASSETS ${CMAKE_BINARY_DIR}/generated-assets)
file(GLOB TILECORE_PACK_MAPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/map/map*.tmx)
set(levels_stamp ${TILECORE_GENERATED_ASSETS}/map.stamp)
add_custom_command(OUTPUT ${levels_stamp}
  COMMAND tilecore-levelgen ${CMAKE_SOURCE_DIR}/assets/map ${TILECORE_GENERATED_ASSETS}/map
  COMMAND ${CMAKE_COMMAND} -E touch ${levels_stamp}
  DEPENDS tilecore-levelgen ${TILECORE_PACK_MAPS}
  COMMENT "Generating the levels the pack does not author"
  VERBATIM)
file(GLOB TILECORE_PACK_ARENA_MAPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/jiannianhua/map/map*.tmx)
set(arena_levels_stamp ${TILECORE_GENERATED_ASSETS}/jiannianhua/map.stamp)
add_custom_command(OUTPUT ${arena_levels_stamp}
  COMMAND tilecore-levelgen --arena ${CMAKE_SOURCE_DIR}/assets/jiannianhua/map
    ${TILECORE_GENERATED_ASSETS}/jiannianhua/map
  COMMAND ${CMAKE_COMMAND} -E touch ${arena_levels_stamp}
  DEPENDS tilecore-levelgen ${TILECORE_PACK_ARENA_MAPS}
  COMMENT "Generating the arena levels the pack does not author"
  VERBATIM)
add_custom_target(tilecore-levels ALL DEPENDS ${levels_stamp} ${arena_levels_stamp})

# The simulator needs the host's player, whose library exists once the host's file has been read.
cmake_language(DEFER CALL tilecore_levels_attach_simulator)
function(tilecore_levels_attach_simulator)
  if(NOT TARGET tilehost OR TILECORE_FUZZ)
    return()
  endif()
  add_library(tilelevelplay STATIC ${CMAKE_SOURCE_DIR}/tools/level_play.cpp)
  target_link_libraries(tilelevelplay PUBLIC tilehost tilelevels)
  tilecore_strict(tilelevelplay)
  add_executable(tilecore-levelsim ${CMAKE_SOURCE_DIR}/tools/level_simulator.cpp)
  target_link_libraries(tilecore-levelsim PRIVATE tilelevelplay)
  add_dependencies(tilecore-levelsim tilecore-levels)
  tilecore_strict(tilecore-levelsim)
  if(TARGET tilecore-tests)
    target_link_libraries(tilecore-tests PRIVATE tilelevelplay)
  endif()
endfunction()
