# Run by cpack after each kind of package it makes (CPACK_POST_BUILD_SCRIPTS):
# the package's file name goes into packages/<generator> in the build folder
# (packages/DEB, packages/NSIS, packages/ZIP), so that the scripts that check
# a package find it without knowing how it is named.
set(names "")
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${file}" NAME)
  string(APPEND names "${name}\n")
endforeach()
file(WRITE "${CPACK_PACKAGE_DIRECTORY}/packages/${CPACK_GENERATOR}" "${names}")
