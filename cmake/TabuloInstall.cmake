# What "make install" puts where (PREFIX, default /usr/local), following the
# freedesktop.org layout: the executable, the help pages the window opens,
# the menu entry, the icon in the hicolor theme, the MIME types of the
# session files and the manual page. "make uninstall" removes what the last
# install wrote (cmake/Uninstall.cmake). The Debian package
# (cmake/TabuloPackage.cmake) is built from the same rules.
include(GNUInstallDirs)
# One component for all of it: a test or the package installs just this
# component, whose manifest stays apart from that of "make install".
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME tabulo)

install(TARGETS tabulo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page, compressed as Debian wants it.
set(TABULO_MAN ${PROJECT_BINARY_DIR}/packaging/tabulo.1)
configure_file(${PROJECT_SOURCE_DIR}/packaging/tabulo.1.in ${TABULO_MAN} @ONLY)
add_custom_command(OUTPUT ${TABULO_MAN}.gz
  COMMAND gzip -9nkf ${TABULO_MAN}
  DEPENDS ${TABULO_MAN} VERBATIM
  COMMENT "Compressing the manual page")
add_custom_target(tabulo_manpage ALL DEPENDS ${TABULO_MAN}.gz)
install(FILES ${TABULO_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TABULO_BUILD_GUI)
  # The window finds the pages at this place relative to the executable, so
  # that the installed tree can move to any prefix.
  set(TABULO_HELP_DIR ${CMAKE_INSTALL_DATADIR}/tabulo/help)
  file(RELATIVE_PATH help_from_bin /${CMAKE_INSTALL_BINDIR} /${TABULO_HELP_DIR})
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/ui/workbench/UHelpPages.cpp
    DIRECTORY ${PROJECT_SOURCE_DIR}/src
    PROPERTIES COMPILE_DEFINITIONS TABULO_INSTALLED_HELP_DIR="${help_from_bin}")
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${TABULO_HELP_DIR})

  # The menu entry starts the executable by its full path, which is known
  # only when installing (PREFIX or the package's /usr); it is written then.
  install(CODE "
    set(TABULO_DESKTOP_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tabulo\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/tabulo.desktop.in\"
                   \"${PROJECT_BINARY_DIR}/packaging/tabulo.desktop\" @ONLY)
  ")
  install(FILES ${PROJECT_BINARY_DIR}/packaging/tabulo.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/tabulo-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tabulo.xml)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/tabulo.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/tabulo.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
