# Run by cpack before it makes each kind of package (CPACK_PROJECT_CONFIG_FILE),
# for what can only be set then.

# Every time stamp in a package (archive members, the files and folders in
# them, compressed headers) is the sources' time that the build took
# (cmake/source-date.cmake): cpack takes it from SOURCE_DATE_EPOCH.
file(READ "${CPACK_CUBIC_SOURCE_DATE_FILE}" epoch)
string(STRIP "${epoch}" epoch)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
# The zip's entries also hold that time as local time: it is UTC, wherever
# the package is made.
set(ENV{TZ} UTC0)

# Each Debian package's summary is the first line of its own description;
# cpack would put the project's summary before it.
if(CPACK_GENERATOR STREQUAL "DEB")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
