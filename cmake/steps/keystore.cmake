# The installation's key store "Data.bytes" in the build's resource (package) folder; the game copies it
# into its private data folder at every start and encrypts its database with the DBKey inside.
#
# The keys belong to the user's installation, not to one build tree: every build of this user (debug,
# release, asan, after `make clean`) shares the data folder ~/.local/share/linefuse, so they must share
# the keys too, or a rebuild would make the player's database unreadable. The build therefore copies the
# key store from LINEFUSE_KEY_STORE_SOURCE (default $XDG_CONFIG_HOME/linefuse/Data.bytes, else
# ~/.config/linefuse/Data.bytes), which `linefuse-keystore init` creates with random keys the first time.
# An existing resource copy or source file is never replaced by the build.
#
# The first `init` also makes the master files' signing key: its private half is LINEFUSE_SIGNING_KEY
# (default MasterSigningKey.pem beside the key store source, mode 0600), never copied into the
# resources; its public half is in the key store, and the publish step (publish.cmake) signs with the
# private half whenever the resource key store has a public key. A key store made before signing
# existed has none: the files are published unsigned and the game does not ask for signatures, as
# before (`linefuse-keystore add-signing-key` adds one).
if(TARGET linefuse-keystore)
  if(DEFINED ENV{XDG_CONFIG_HOME} AND IS_ABSOLUTE "$ENV{XDG_CONFIG_HOME}")
    set(linefuse_config_home "$ENV{XDG_CONFIG_HOME}")
  else()
    set(linefuse_config_home "$ENV{HOME}/.config")
  endif()
  set(LINEFUSE_KEY_STORE_SOURCE "${linefuse_config_home}/linefuse/Data.bytes" CACHE FILEPATH
      "The installation key store copied into the build's resource folder (created when missing)")
  get_filename_component(linefuse_key_store_dir "${LINEFUSE_KEY_STORE_SOURCE}" DIRECTORY)
  set(LINEFUSE_SIGNING_KEY "${linefuse_key_store_dir}/MasterSigningKey.pem" CACHE FILEPATH
      "The private key that signs the published master files (made with the key store; never copied)")
  set(LINEFUSE_KEY_STORE "${LINEFUSE_RESOURCE_DIR}/Data.bytes")
  # Records the resource key store's public key, rewritten only when it changes, so that publishing
  # runs again when a signing key is added.
  set(LINEFUSE_SIGNING_STAMP "${CMAKE_BINARY_DIR}/keystore-signing.stamp")
  # A target that always runs but writes only when the file is missing: an OUTPUT rule would run again
  # whenever the tool is rebuilt, and a byproduct would be deleted by `clean`; neither may touch the keys.
  add_custom_target(linefuse_key_store ALL
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:linefuse-keystore> -DOUT=${LINEFUSE_KEY_STORE}
            -DSOURCE=${LINEFUSE_KEY_STORE_SOURCE} -DSIGNING_KEY=${LINEFUSE_SIGNING_KEY}
            -DSTAMP=${LINEFUSE_SIGNING_STAMP} -P ${CMAKE_CURRENT_LIST_DIR}/keystore/create.cmake
    BYPRODUCTS ${LINEFUSE_SIGNING_STAMP}
    COMMENT "Key store ${LINEFUSE_KEY_STORE} (copied from ${LINEFUSE_KEY_STORE_SOURCE}, created when missing)"
    VERBATIM)
  add_dependencies(linefuse_key_store linefuse-keystore)
  add_dependencies(linefuse linefuse_key_store)
endif()
# The tool's tests run the program; the tests that publish sign with the build's signing key when the
# build's key store asks for signatures.
if(TARGET linefuse-keystore AND TARGET linefuse_tests)
  add_dependencies(linefuse_tests linefuse-keystore)
  target_compile_definitions(linefuse_tests PRIVATE LINEFUSE_SIGNING_KEY="${LINEFUSE_SIGNING_KEY}")
endif()
