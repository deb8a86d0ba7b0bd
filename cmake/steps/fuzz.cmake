# libFuzzer targets (LINEFUSE_FUZZ=ON, clang; `cmake --preset fuzz` configures build/fuzz, whose build
# preset builds the target fuzz_targets alone): every fuzz/<name>.cpp becomes the program fuzz_<name>,
# built with -fsanitize=fuzzer,address,undefined from its own file and the sources of the project it
# needs, compiled with coverage instrumentation (fuzzer-no-link) and the same sanitizers, so the fuzzer
# sees and checks the code under test.
#
# The sources it needs are found from the includes, as the project lays its code out (one main type per
# header, its .cpp beside it): for every project header a file includes, the .cpp of the same name in
# the same folder, and the .cpp files of that folder that have no header of their own and include it
# (one file that defines what several small headers declare); and so on through the files found. A fuzz
# target therefore compiles a few dozen files, not the whole game; a definition that lives anywhere else
# shows as an undefined reference when the target is linked. The scan runs at configure time and again
# whenever a scanned file changes.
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
# The folders quoted includes are looked up in, in the compiler's order for these targets.
set(linefuse_fuzz_include_roots ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)

# linefuse_fuzz_includes(OUT FILE): the project files FILE includes (absolute paths).
function(linefuse_fuzz_includes out file)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(here ${file} DIRECTORY)
  set(headers)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    set(header)
    foreach(root IN ITEMS ${here} ${linefuse_fuzz_include_roots})
      if(NOT header AND EXISTS ${root}/${name})
        get_filename_component(header ${root}/${name} ABSOLUTE)
      endif()
    endforeach()
    if(header)  # else a system or third-party header
      list(APPEND headers ${header})
    endif()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# linefuse_fuzz_sources(OUT FILE): the project's .cpp files that FILE needs (not FILE itself).
function(linefuse_fuzz_sources out file)
  set(todo ${file})
  set(seen)
  set(found)
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    linefuse_fuzz_includes(headers ${current})
    foreach(header IN LISTS headers)
      list(APPEND todo ${header})
      if(NOT header MATCHES "\\.h$")
        continue()
      endif()
      string(REGEX REPLACE "\\.h$" ".cpp" own ${header})
      get_filename_component(folder ${header} DIRECTORY)
      file(GLOB beside ${folder}/*.cpp)
      foreach(source IN LISTS beside)
        if(source IN_LIST found)
          continue()
        endif()
        string(REGEX REPLACE "\\.cpp$" ".h" sourceHeader ${source})
        set(take OFF)
        if(source STREQUAL own)
          set(take ON)
        elseif(NOT EXISTS ${sourceHeader})
          linefuse_fuzz_includes(its ${source})
          if(header IN_LIST its)
            set(take ON)
          endif()
        endif()
        if(take)
          list(APPEND found ${source})
          list(APPEND todo ${source})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${seen})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Defined once the whole configuration is read, so that the libraries the later steps add to the platform
# (the web client's, for one) are linked here too.
function(linefuse_fuzz_define)
  # Warnings stay errors in the g++ builds; clang's own extra diagnostics must not stop a fuzzing run
  # (this covers the game program and the tools too, should the whole tree be built this way).
  get_property(all_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS all_targets)
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "EXECUTABLE" OR kind STREQUAL "STATIC_LIBRARY")
      target_compile_options(${target} PRIVATE -Wno-error)
    endif()
  endforeach()

  file(GLOB LINEFUSE_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  set(linefuse_fuzz_code)
  foreach(source IN LISTS LINEFUSE_FUZZ_SOURCES)
    linefuse_fuzz_sources(needed ${source})
    list(APPEND linefuse_fuzz_code ${needed})
  endforeach()
  list(REMOVE_DUPLICATES linefuse_fuzz_code)
  if(NOT linefuse_fuzz_code)
    return()
  endif()

  # The project code the targets need, compiled once: the settings of the libraries it comes from (their
  # include folders, definitions and the libraries they wrap). A target links only the objects it uses.
  add_library(linefuse_fuzz_code STATIC ${linefuse_fuzz_code})
  target_compile_options(linefuse_fuzz_code PRIVATE ${LINEFUSE_WARNINGS} -Wno-error -fsanitize=fuzzer-no-link
                         ${LINEFUSE_FUZZ_SANITIZERS})
  get_target_property(linefuse_fuzz_definitions linefuse_platform COMPILE_DEFINITIONS)
  get_target_property(linefuse_fuzz_libraries linefuse_platform LINK_LIBRARIES)
  target_compile_definitions(linefuse_fuzz_code PUBLIC ${linefuse_fuzz_definitions})
  target_include_directories(linefuse_fuzz_code PUBLIC ${LINEFUSE_PLATFORM_INCLUDE_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_include_directories(linefuse_fuzz_code SYSTEM PUBLIC ${HTTPLIB_INCLUDE_DIR})
  target_link_libraries(linefuse_fuzz_code PUBLIC ${linefuse_fuzz_libraries})

  set(LINEFUSE_FUZZ_TARGETS)
  foreach(source IN LISTS LINEFUSE_FUZZ_SOURCES)
    get_filename_component(name ${source} NAME_WE)
    add_executable(fuzz_${name} ${source})
    target_compile_options(fuzz_${name} PRIVATE ${LINEFUSE_WARNINGS} -Wno-error -fsanitize=fuzzer
                           ${LINEFUSE_FUZZ_SANITIZERS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
    target_link_libraries(fuzz_${name} PRIVATE linefuse_fuzz_code)
    list(APPEND LINEFUSE_FUZZ_TARGETS fuzz_${name})
  endforeach()
  add_custom_target(fuzz_targets DEPENDS ${LINEFUSE_FUZZ_TARGETS})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL linefuse_fuzz_define)
