# Engine core: the input tests push real SDL events (under the dummy video driver), so the test program
# sees the SDL headers too. Game code still never includes SDL.
if(TARGET linefuse_tests)
  target_link_libraries(linefuse_tests PRIVATE SDL2::SDL2)
endif()
# The end-to-end tests run the built game program.
if(TARGET linefuse_tests AND TARGET linefuse)
  add_dependencies(linefuse_tests linefuse)
endif()
