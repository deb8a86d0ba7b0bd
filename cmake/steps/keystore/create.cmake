# Run by the linefuse_key_store target (cmake -P): makes sure the build's resource folder holds the key
# store OUT. It is copied from the user's installation key store SOURCE, which TOOL creates with random
# keys the first time. Both files are reused afterwards and never replaced here.
if(EXISTS "${OUT}")
  return()
endif()
if(NOT EXISTS "${SOURCE}")
  get_filename_component(source_dir "${SOURCE}" DIRECTORY)
  file(MAKE_DIRECTORY "${source_dir}")
  execute_process(COMMAND "${TOOL}" init --out "${SOURCE}" RESULT_VARIABLE rc)
  # A second build tree starting at the same moment may have created it first; that one is used.
  if(NOT rc EQUAL 0 AND NOT EXISTS "${SOURCE}")
    message(FATAL_ERROR "linefuse-keystore init --out ${SOURCE} failed (${rc})")
  endif()
endif()
execute_process(COMMAND "${TOOL}" check "${SOURCE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SOURCE} is not a valid key store; repair it or remove it to draw new keys")
endif()
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(COPY_FILE "${SOURCE}" "${OUT}")
