# The generated regular and arena levels: tilecore-levelgen writes a map for every level number
# that the pack does not author by hand into the build tree, where the host and the tests look after the
# pack's own files. Re-run when the generator changes or a hand-made map comes or goes.
add_executable(tilecore-levelgen ${CMAKE_SOURCE_DIR}/tools/level_generator.cpp)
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
