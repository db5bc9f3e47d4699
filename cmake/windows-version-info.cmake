# A Windows program's version information (resources/<target>.rc, which
# includes resources/version_info.rc): the version numbers from the project,
# the title from resources/title.h.
function(cubic_add_version_info target)
  set(rc ${PROJECT_SOURCE_DIR}/resources/${target}.rc)
  target_sources(${target} PRIVATE ${rc})
  target_link_libraries(${target} PRIVATE cubic_title)
  set_property(SOURCE ${rc} APPEND PROPERTY
    COMPILE_DEFINITIONS CUBIC_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    CUBIC_VERSION_MINOR=${PROJECT_VERSION_MINOR} CUBIC_VERSION_PATCH=${PROJECT_VERSION_PATCH})
  set_property(SOURCE ${rc} APPEND PROPERTY
    OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/resources/version_info.rc)
endfunction()
