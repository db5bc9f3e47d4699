# nlohmann-json for a cross build. The library is header-only, so the build
# machine's copy serves any target; but its package names the whole host
# include directory, whose C library headers would shadow the target's. Only
# the nlohmann folder is made visible, through a directory of its own.
find_package(nlohmann_json 3.10 REQUIRED CONFIG NO_CMAKE_FIND_ROOT_PATH)

get_target_property(host_include_dirs nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
find_path(NLOHMANN_JSON_HOST_INCLUDE_DIR nlohmann/json.hpp
  HINTS ${host_include_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT NLOHMANN_JSON_HOST_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found in '${host_include_dirs}'")
endif()

set(nlohmann_json_only ${CMAKE_BINARY_DIR}/nlohmann-json-include)
file(MAKE_DIRECTORY ${nlohmann_json_only})
file(CREATE_LINK ${NLOHMANN_JSON_HOST_INCLUDE_DIR}/nlohmann ${nlohmann_json_only}/nlohmann
  SYMBOLIC)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${nlohmann_json_only})
