# The installation's key store "Data.bytes" in the build's resource (package) folder; the game copies it
# into its private data folder at every start and encrypts its database with the DBKey inside.
#
# The keys belong to the user's installation, not to one build tree: every build of this user (debug,
# release, asan, after `make clean`) shares the data folder ~/.local/share/linefuse, so they must share
# the keys too, or a rebuild would make the player's database unreadable. The build therefore copies the
# key store from LINEFUSE_KEY_STORE_SOURCE (default $XDG_CONFIG_HOME/linefuse/Data.bytes, else
# ~/.config/linefuse/Data.bytes), which `linefuse-keystore init` creates with random keys the first time.
# An existing resource copy or source file is never replaced by the build.
if(TARGET linefuse-keystore)
  if(DEFINED ENV{XDG_CONFIG_HOME} AND IS_ABSOLUTE "$ENV{XDG_CONFIG_HOME}")
    set(linefuse_config_home "$ENV{XDG_CONFIG_HOME}")
  else()
    set(linefuse_config_home "$ENV{HOME}/.config")
  endif()
  set(LINEFUSE_KEY_STORE_SOURCE "${linefuse_config_home}/linefuse/Data.bytes" CACHE FILEPATH
      "The installation key store copied into the build's resource folder (created when missing)")
  set(LINEFUSE_KEY_STORE "${LINEFUSE_RESOURCE_DIR}/Data.bytes")
  # A target that always runs but writes only when the file is missing: an OUTPUT rule would run again
  # whenever the tool is rebuilt, and a byproduct would be deleted by `clean`; neither may touch the keys.
  add_custom_target(linefuse_key_store ALL
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:linefuse-keystore> -DOUT=${LINEFUSE_KEY_STORE}
            -DSOURCE=${LINEFUSE_KEY_STORE_SOURCE} -P ${CMAKE_CURRENT_LIST_DIR}/keystore/create.cmake
    COMMENT "Key store ${LINEFUSE_KEY_STORE} (copied from ${LINEFUSE_KEY_STORE_SOURCE}, created when missing)"
    VERBATIM)
  add_dependencies(linefuse_key_store linefuse-keystore)
  add_dependencies(linefuse linefuse_key_store)
endif()
# The tool's tests run the program.
if(TARGET linefuse-keystore AND TARGET linefuse_tests)
  add_dependencies(linefuse_tests linefuse-keystore)
endif()
