# What an installation holds, and the packages made from it. The Debian
# packages in one command, from the project's root:
#   cmake --workflow --preset package   ->  build/package/cubic_<version>_amd64.deb
#                                           build/package/cubic-batch_<version>_amd64.deb
# Two Debian packages come from one build: cubic, the window, and
# cubic-batch, the batch tool, which needs no graphics library (each install
# rule names its component: window or batch). Windows gets one installer and
# one zip holding both programs.
include(GNUInstallDirs)

set(resources ${PROJECT_SOURCE_DIR}/resources)
set(generated ${PROJECT_BINARY_DIR}/generated)
set(CUBIC_MAINTAINER "Cubic developers <cubic@example.org>")

# The sources' time (cmake/source-date.cmake), looked up at every build; the
# Debian changelog, the manual pages and every time stamp in the packages
# take it, so that two builds of one commit give the same packages.
set(source_date_file ${generated}/source-date-epoch)
add_custom_target(source_date ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${source_date_file}
          -P ${PROJECT_SOURCE_DIR}/cmake/source-date.cmake
  BYPRODUCTS ${source_date_file}
  COMMENT "Taking the sources' time from the commit"
  VERBATIM)

if(UNIX)
  find_program(GZIP gzip REQUIRED)

  # The Debian changelog from CHANGELOG.md, which also keeps the release rule
  # (cmake/debian-changelog.cmake), and the releases the metainfo lists.
  set(debian_changelog ${generated}/debian/changelog)
  set(appstream_releases ${generated}/appstream-releases.xml)
  add_custom_command(
    OUTPUT ${debian_changelog}.gz ${appstream_releases}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md
            -DOUTPUT=${debian_changelog} -DPACKAGE=${PROJECT_NAME}
            -DVERSION=${PROJECT_VERSION} "-DMAINTAINER=${CUBIC_MAINTAINER}"
            -DSOURCE_DATE_FILE=${source_date_file} -DRELEASES=${appstream_releases}
            -P ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake
    COMMAND ${GZIP} -9nf ${debian_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake
            ${source_date_file}
    COMMENT "Writing the Debian changelog from CHANGELOG.md"
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${debian_changelog}.gz ${appstream_releases})

  # A file of resources/ with its placeholders filled (cmake/fill-template.cmake).
  function(cubic_fill_template input output)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${resources}/${input} -DOUTPUT=${output}
              "-DCUBIC_TITLE=${CUBIC_TITLE}" -DPROJECT_VERSION=${PROJECT_VERSION}
              -DSOURCE_DATE_FILE=${source_date_file} -DRELEASES=${appstream_releases}
              -P ${PROJECT_SOURCE_DIR}/cmake/fill-template.cmake
      DEPENDS ${resources}/${input} ${PROJECT_SOURCE_DIR}/cmake/fill-template.cmake
              ${source_date_file} ${appstream_releases}
      VERBATIM)
  endfunction()

  # Manual pages are installed compressed, as Debian wants them: gzip -9n,
  # without name and time, so that the same page gives the same bytes. The
  # target manual_pages fills every page into generated/man/, where
  # "man -l" reads them from the build folder.
  add_custom_target(manual_pages)
  function(cubic_install_manual_page page component)
    set(filled ${generated}/man/${page})
    cubic_fill_template(man/${page} ${filled})
    add_custom_command(
      OUTPUT ${filled}.gz
      COMMAND ${GZIP} -9nfk ${filled}
      DEPENDS ${filled}
      VERBATIM)
    add_custom_target(manual_page_${page} ALL DEPENDS ${filled}.gz)
    add_dependencies(manual_pages manual_page_${page})
    install(FILES ${filled}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  endfunction()

  # Each Debian package's copyright file and changelog, in its own folder.
  function(cubic_install_package_documents component package)
    install(FILES ${debian_changelog}.gz ${resources}/debian/copyright
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  endfunction()
endif()

if(CUBIC_BUILD_WINDOW)
  install(TARGETS cubic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  if(WIN32)
    # Beside cubic.exe: Qt's DLLs, the mingw runtime and the plugins for the
    # screen and the native style (cmake/windows-deploy.cmake). Qt's targets
    # are looked up here again: imported targets belong to a directory.
    find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
    cubic_qt_dlls(qt_dlls)
    install(FILES ${qt_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
      DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms COMPONENT window)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
      DESTINATION ${CMAKE_INSTALL_BINDIR}/styles COMPONENT window)
  else()
    # The entry's name is the desktop file name the window announces, and
    # its icon the hicolor theme's "cubic": the 32 x 32 original and a
    # drawing that scales for menus and dense screens.
    configure_file(${resources}/cubic.desktop.in ${generated}/cubic.desktop @ONLY)
    install(FILES ${generated}/cubic.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
    install(DIRECTORY ${resources}/icons/hicolor
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT window)
    set(metainfo ${generated}/org.example.cubic.metainfo.xml)
    cubic_fill_template(org.example.cubic.metainfo.xml.in ${metainfo})
    add_custom_target(metainfo ALL DEPENDS ${metainfo})
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
    cubic_install_manual_page(cubic.1 window)
    cubic_install_package_documents(window cubic)
  endif()
endif()
if(CUBIC_BUILD_BATCH)
  install(TARGETS cubic-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT batch)
  if(UNIX)
    cubic_install_manual_page(cubic-batch.1 batch)
    cubic_install_package_documents(batch cubic-batch)
    # Where bash-completion looks for a command's completion when it is
    # first completed, under the command's name.
    install(FILES ${resources}/cubic-batch.bash-completion
      DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME cubic-batch
      COMPONENT batch)
  endif()
endif()

# On Windows the licence and the notices of others' code that the programs
# carry lie beside the programs; on Linux each package's copyright file holds
# them.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME LICENSE.txt COMPONENT batch)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/third-party DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT batch)
endif()

set(CPACK_PACKAGE_NAME cubic)
set(CPACK_PACKAGE_VENDOR "Cubic developers")
set(CPACK_PACKAGE_CONTACT "${CUBIC_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://cubic.example.org")
set(CPACK_STRIP_FILES ON)
# Each package's file name in packages/<generator> (cmake/package-files.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-files.cmake)
# Every time stamp in the packages is the sources' time, and more settings
# that cpack takes when it runs (cmake/cpack-settings.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-settings.cmake)
set(CPACK_CUBIC_SOURCE_DATE_FILE ${source_date_file})

if(WIN32)
  # cubic-<version>-win64.exe, an installer (NSIS, makensis from Debian's
  # nsis), and cubic-<version>-win64.zip, which runs from any folder it is
  # unpacked to: each holds both programs, whatever their components.
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_MONOLITHIC_INSTALL ON)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "calculator for cubic equations: Cardano's formula and an approximate method")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY cubic)
  set(CPACK_NSIS_PACKAGE_NAME "${CUBIC_TITLE}")
  set(CPACK_NSIS_DISPLAY_NAME "${CUBIC_TITLE}")
  set(CPACK_NSIS_MUI_ICON ${resources}/cubic.ico)
  set(CPACK_NSIS_MUI_UNIICON ${resources}/cubic.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\cubic.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # The licence page (MUI_PAGE_LICENSE) shows the project's licence; a
  # silent installation (/S) passes over it.
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  # The title names the Start-menu entry; the texts are UTF-8, which the
  # installer keeps as Unicode. The installer is a 64-bit program like the
  # one it installs: it then runs wherever the program does (a 64-bit-only
  # wine among them) and installs under the 64-bit Program Files.
  if(CUBIC_BUILD_WINDOW)
    set(CPACK_PACKAGE_EXECUTABLES cubic "${CUBIC_TITLE}")
  endif()
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  # The installer speaks the program's language: CPack takes the template
  # NSIS.template.in from this folder before its own, and this one has
  # Russian as its only language, for every page and the uninstaller.
  set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
  # The Russian titles of the welcome and finish pages name the program's
  # title and take three lines.
  set(CPACK_NSIS_WELCOME_TITLE_3LINES ON)
  set(CPACK_NSIS_FINISH_TITLE_3LINES ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_SOURCE ${PROJECT_NAME})
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The libraries come from dpkg-shlibdeps, for each package from its own
  # programs.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

  # The first line of each description is the package's summary.
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME cubic)
  set(CPACK_DEBIAN_WINDOW_DESCRIPTION
"calculator for cubic equations: Cardano's formula and an approximate method
A desktop calculator (Russian user interface) that solves
A*x^3 + B*x^2 + C*x + D = 0 twice, side by side: in closed form by Cardano's
formula, showing p, q and the discriminant of the depressed cubic, and by
bisection followed by the remaining quadratic. Numbers follow the decimal
separator of the user's locale and show 15 significant digits.
.
The batch tool cubic-batch, which solves files of equations with the same
solver, is in the package cubic-batch.")
  # What dpkg-shlibdeps cannot see: Qt's platform plugins, without which the
  # window cannot open, and the fonts whose metrics the fixed layout of the
  # window was made for.
  set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
  set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS cubic-batch)

  set(CPACK_DEBIAN_BATCH_PACKAGE_NAME cubic-batch)
  set(CPACK_DEBIAN_BATCH_DESCRIPTION
"solver for files of cubic equations, with the cubic calculator's texts
cubic-batch solves files of equations A*x^3 + B*x^2 + C*x + D = 0, JSON Lines
or CSV, with the solver of the calculator cubic: by Cardano's formula and by
bisection followed by the remaining quadratic, on several threads. It writes
the same texts as the calculator's window, as JSON Lines or CSV, with the
decimal separator of the user's locale or the one it is given.
.
It needs no graphics library, for servers, containers and batch jobs.")
  # Before the two packages, cubic held /usr/bin/cubic-batch: cubic-batch
  # takes that file over from such a cubic, and the two are not installed
  # together.
  set(CPACK_DEBIAN_BATCH_PACKAGE_BREAKS "cubic (<< 1.0.2)")
  set(CPACK_DEBIAN_BATCH_PACKAGE_REPLACES "cubic (<< 1.0.2)")
endif()

include(CPack)
