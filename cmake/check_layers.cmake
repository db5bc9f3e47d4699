# Fails when a layer includes one it must not know: the numeric core sees
# neither Qt nor the programs built on it, cubic-batch reaches neither into
# the window nor into Qt, and the locale reader serves both programs without
# knowing them.
# Every target has the whole tree on its include path, so only this check
# keeps the layers apart.
#   cmake -DSOURCE_DIR=<project root> -P check_layers.cmake

set(violations "")

# Adds a line to `violations` for every include in FOLDER that matches PATTERN
# (what follows "#include ").
function(forbid folder pattern what)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*${pattern}")
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    foreach(line IN LISTS includes)
      string(APPEND violations "  ${name} includes ${what}: ${line}\n")
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# <QString>, <QtCore/QString>, <qglobal.h>
forbid(solver [[<(Q[A-Z]|Qt[A-Z][A-Za-z]*/|q[a-z]+\.h)]] "a Qt header")
forbid(solver [["(window|batch|user_locale)/]] "a header of a layer above it")
forbid(batch [["window/]] "a header of the window")
forbid(batch [[<(Q[A-Z]|Qt[A-Z][A-Za-z]*/|q[a-z]+\.h)]] "a Qt header")
forbid(user_locale [["(window|batch)/]] "a header of a program")

if(violations)
  message(FATAL_ERROR "Layers mixed:\n${violations}")
endif()
