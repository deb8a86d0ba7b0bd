# libFuzzer targets (LINEFUSE_FUZZ=ON, clang; `cmake --preset fuzz` configures build/fuzz):
# every fuzz/<name>.cpp becomes the program fuzz_<name>, linked with the game libraries and built with
# -fsanitize=fuzzer,address,undefined. The libraries are compiled with coverage instrumentation
# (fuzzer-no-link) and the same sanitizers, so the fuzzer sees and checks the code under test.
# scripts/fuzz.sh BUILD_DIR [SECONDS] runs them all on copies of fuzz/corpus/<name>/.
if(NOT LINEFUSE_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LINEFUSE_FUZZ needs clang (use `cmake --preset fuzz`)")
endif()

# -fno-sanitize=function: clang 14 cannot assemble coroutines (the engine's routines) that carry both the
# function-type check's prologue data and the fuzzer's coverage counters ("Cannot represent a difference
# across sections"); that one check is left out of the fuzz build.
set(LINEFUSE_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined
                             -fno-omit-frame-pointer)
set(linefuse_fuzz_libraries linefuse_platform)
foreach(layer IN LISTS LINEFUSE_LAYERS)
  list(APPEND linefuse_fuzz_libraries linefuse_${layer})
endforeach()
foreach(lib IN LISTS linefuse_fuzz_libraries)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${LINEFUSE_FUZZ_SANITIZERS})
endforeach()
# Warnings stay errors in the g++ builds; clang's own extra diagnostics must not stop a fuzzing run
# (this covers the game program and the tools, which this configuration builds too).
get_property(linefuse_fuzz_all_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS linefuse_fuzz_all_targets)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE" OR kind STREQUAL "STATIC_LIBRARY")
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endforeach()
# Every program that links the instrumented libraries needs the sanitizer runtimes.
target_link_options(linefuse_platform INTERFACE -fsanitize=address,undefined)

file(GLOB LINEFUSE_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
set(LINEFUSE_FUZZ_TARGETS)
foreach(source IN LISTS LINEFUSE_FUZZ_SOURCES)
  get_filename_component(name ${source} NAME_WE)
  add_executable(fuzz_${name} ${source})
  target_compile_options(fuzz_${name} PRIVATE ${LINEFUSE_WARNINGS} -Wno-error -fsanitize=fuzzer
                         ${LINEFUSE_FUZZ_SANITIZERS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_include_directories(fuzz_${name} SYSTEM PRIVATE ${HTTPLIB_INCLUDE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE linefuse_all)
  list(APPEND LINEFUSE_FUZZ_TARGETS fuzz_${name})
endforeach()
if(LINEFUSE_FUZZ_TARGETS)
  add_custom_target(fuzz_targets DEPENDS ${LINEFUSE_FUZZ_TARGETS})
endif()
