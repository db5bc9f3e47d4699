# Run by cpack before it makes each kind of package (CPACK_PROJECT_CONFIG_FILE),
# for what can only be set then.

# Each Debian package's summary is the first line of its own description;
# cpack would put the project's summary before it.
if(CPACK_GENERATOR STREQUAL "DEB")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
