# Procedural art: a generator program paints the game's pictures into the resource folder
# (Images/level_gra_01.png, ...) at build time; nothing binary is kept in the repository.
file(GLOB LINEFUSE_ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*.cpp)
if(LINEFUSE_ART_SOURCES)
  add_executable(linefuse_artgen ${LINEFUSE_ART_SOURCES})
  target_compile_options(linefuse_artgen PRIVATE ${LINEFUSE_WARNINGS})
  target_link_libraries(linefuse_artgen PRIVATE linefuse_platform)
  set(LINEFUSE_ART_STAMP ${CMAKE_BINARY_DIR}/art.stamp)
  add_custom_command(
    OUTPUT ${LINEFUSE_ART_STAMP}
    COMMAND linefuse_artgen ${LINEFUSE_RESOURCE_DIR}/Images
    COMMAND ${CMAKE_COMMAND} -E touch ${LINEFUSE_ART_STAMP}
    DEPENDS linefuse_artgen
    COMMENT "Painting the procedural art into ${LINEFUSE_RESOURCE_DIR}/Images"
    VERBATIM)
  add_custom_target(linefuse_art ALL DEPENDS ${LINEFUSE_ART_STAMP})
  add_dependencies(linefuse linefuse_art)
  if(TARGET linefuse_tests)
    add_dependencies(linefuse_tests linefuse_art)
  endif()
  if(TARGET linefuse_bench)
    add_dependencies(linefuse_bench linefuse_art)
  endif()
endif()
