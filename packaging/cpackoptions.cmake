# Read by cpack once per run. A Debian package carries the version its program's window shows, and
# one cpack run has one version, so cpack makes the Debian packages one at a time (debs.sh).
if(CPACK_GENERATOR STREQUAL "DEB")
  list(LENGTH CPACK_COMPONENTS_ALL count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "Make the Debian packages with ./package.sh: each one needs a cpack run of its own")
  endif()
  set(CPACK_PACKAGE_VERSION "${CPACK_M712_VERSION_${CPACK_COMPONENTS_ALL}}")
  # The first line of each package's own description is its synopsis; cpack would put the
  # summary of the whole set before it.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
# The Windows installer holds everything; its components would only add a page of check boxes.
if(CPACK_GENERATOR MATCHES "^NSIS")
  set(CPACK_MONOLITHIC_INSTALL ON)
endif()
