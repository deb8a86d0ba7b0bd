# The bundled master data (content/) published into the build's resource folder, so that the game,
# the content server and the tests find the three master files in ${LINEFUSE_RESOURCE_DIR}/prd.
#
# The step runs when a content file, the publisher or the key store's public key changes. It never
# writes the source tree: the publisher derives the versions from content/manifest.json (a changed file
# is published with the recorded version + 1) and only `linefuse-publish content --check --bump`, a
# content author's explicit step, records new versions in the manifest. A build from a fresh clone
# therefore leaves the tree clean.
#
# When the resource key store has a public key, each file is signed with LINEFUSE_SIGNING_KEY and its
# NAME.sig written beside it (the publisher refuses a key that does not belong to the key store).
if(TARGET linefuse-publish)
  file(GLOB_RECURSE LINEFUSE_CONTENT_FILES CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/content/tables/* ${CMAKE_SOURCE_DIR}/content/stages/*)
  set(LINEFUSE_CONTENT_OUT "${LINEFUSE_RESOURCE_DIR}/prd")
  set(LINEFUSE_CONTENT_STAMP "${CMAKE_BINARY_DIR}/content-published.stamp")
  set(linefuse_publish_signing)
  set(linefuse_publish_depends)
  if(TARGET linefuse_key_store)
    set(linefuse_publish_signing --keystore ${LINEFUSE_KEY_STORE} --signing-key ${LINEFUSE_SIGNING_KEY})
    set(linefuse_publish_depends ${LINEFUSE_SIGNING_STAMP})
  endif()
  add_custom_command(
    OUTPUT ${LINEFUSE_CONTENT_STAMP}
    COMMAND $<TARGET_FILE:linefuse-publish> ${CMAKE_SOURCE_DIR}/content --out ${LINEFUSE_CONTENT_OUT}
            ${linefuse_publish_signing}
    COMMAND ${CMAKE_COMMAND} -E touch ${LINEFUSE_CONTENT_STAMP}
    DEPENDS linefuse-publish ${LINEFUSE_CONTENT_FILES} ${CMAKE_SOURCE_DIR}/content/manifest.json
            ${linefuse_publish_depends}
    COMMENT "Publishing content/ to ${LINEFUSE_CONTENT_OUT}"
    VERBATIM)
  add_custom_target(linefuse_content ALL DEPENDS ${LINEFUSE_CONTENT_STAMP})
  add_dependencies(linefuse linefuse_content)
  if(TARGET linefuse_key_store)
    add_dependencies(linefuse_content linefuse_key_store)
  endif()
  if(TARGET linefuse_tests)
    # The tests run both programs and read the published files.
    add_dependencies(linefuse_tests linefuse_content linefuse-publish)
    if(TARGET linefuse-content)
      add_dependencies(linefuse_tests linefuse-content)
    endif()
  endif()
endif()
