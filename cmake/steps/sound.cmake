# Synthesizes the game's sound effects and music into the resource folder (Sounds/Se, Sounds/Bgm).
# The generator is a small program of its own; the files are written again only when it changes.
file(GLOB LINEFUSE_SOUND_GEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sound/*.cpp)
add_executable(linefuse_sound_gen ${LINEFUSE_SOUND_GEN_SOURCES})
# Optimised in every build type so the step stays fast.
target_compile_options(linefuse_sound_gen PRIVATE ${LINEFUSE_WARNINGS} -O2)

set(LINEFUSE_SOUND_FILES)
foreach(name se_tap se_popup se_camera_share se_draw se_clear se_fusion)
  list(APPEND LINEFUSE_SOUND_FILES ${LINEFUSE_RESOURCE_DIR}/Sounds/Se/${name}.wav)
endforeach()
foreach(name bgm_pop00 bgm_pop01 bgm_pop02 bgm_pop03)
  list(APPEND LINEFUSE_SOUND_FILES ${LINEFUSE_RESOURCE_DIR}/Sounds/Bgm/${name}.wav)
endforeach()

add_custom_command(
  OUTPUT ${LINEFUSE_SOUND_FILES}
  COMMAND linefuse_sound_gen ${LINEFUSE_RESOURCE_DIR}
  DEPENDS linefuse_sound_gen
  COMMENT "Synthesizing sounds into ${LINEFUSE_RESOURCE_DIR}/Sounds"
  VERBATIM)
add_custom_target(linefuse_sounds ALL DEPENDS ${LINEFUSE_SOUND_FILES})
add_dependencies(linefuse linefuse_sounds)
if(TARGET linefuse_tests)
  add_dependencies(linefuse_tests linefuse_sounds)
endif()
