# The licences of what the game is built from and ships with: the Debian copyright files of the libraries
# and fonts it uses are gathered at build time into <resource folder>/Licences (one text per component and
# an index "name|file|package" per line, in the order shown), which the in-game licences screen reads.
set(LINEFUSE_LICENCE_DIR ${LINEFUSE_RESOURCE_DIR}/Licences)
set(LINEFUSE_LICENCE_STAMP ${CMAKE_BINARY_DIR}/licences.stamp)
add_custom_command(
  OUTPUT ${LINEFUSE_LICENCE_STAMP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${LINEFUSE_LICENCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/steps/licences/gather.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${LINEFUSE_LICENCE_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/steps/licences/gather.cmake
  COMMENT "Gathering the licences of the libraries and fonts into ${LINEFUSE_LICENCE_DIR}"
  VERBATIM)
add_custom_target(linefuse_licences ALL DEPENDS ${LINEFUSE_LICENCE_STAMP})
add_dependencies(linefuse linefuse_licences)
if(TARGET linefuse_tests)
  add_dependencies(linefuse_tests linefuse_licences)
endif()
