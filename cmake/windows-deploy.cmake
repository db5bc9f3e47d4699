# Windows programs of the window run from their own folder: Qt's DLLs, the
# mingw runtime DLLs and Qt's plugins beside them, in the layout windeployqt
# makes (Qt looks for plugins in the program's folder). Used for the build
# tree, where the tests run under wine, and for the installation.

# The DLLs a program of the window loads; `extra` names more Qt modules.
function(cubic_qt_dlls out)
  set(dlls)
  foreach(module Core Gui Widgets ${ARGN})
    list(APPEND dlls $<TARGET_FILE:Qt6::${module}>)
  endforeach()
  set(${out} ${dlls} ${CUBIC_MINGW_RUNTIME_DLLS} PARENT_SCOPE)
endfunction()

# Copies them beside `target` after each build, with the platform plugins
# (windows for the screen, offscreen for the tests) and the native style.
# Further arguments name more Qt modules.
function(cubic_deploy_beside target)
  cubic_qt_dlls(dlls ${ARGN})
  set(folder $<TARGET_FILE_DIR:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/platforms ${folder}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
      $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
      $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> ${folder}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
      $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${folder}/styles
    VERBATIM)
  set_target_properties(${target} PROPERTIES CUBIC_QT_RUNTIME ON)
endfunction()

# The offscreen platform on Windows draws with the fonts in lib/fonts beside
# the program, not the system's. The tests get the metric-compatible
# Liberation Serif there: the only family, so "Times New Roman" and every
# other request land on it, as fontconfig maps them on Linux.
function(cubic_deploy_test_fonts target)
  file(GLOB fonts /usr/share/fonts/truetype/liberation/LiberationSerif-*.ttf)
  if(NOT fonts)
    message(FATAL_ERROR "Liberation Serif is missing: install fonts-liberation")
  endif()
  set(folder $<TARGET_FILE_DIR:${target}>/lib/fonts)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${fonts} ${folder}
    VERBATIM)
endfunction()
