# "make package": a Debian package of what "make install" installs, under
# /usr. Its dependencies are the shared libraries the executable links
# (found by dpkg-shlibdeps: Qt 6, QScintilla, PCRE2, OpenSSL, SQLite and the
# C++ runtime) and the Qt platform plugins, without which no window opens.
# The menu, the MIME database and the icon cache are refreshed by the
# triggers of the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabulo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvane")
set(CPACK_PACKAGE_CONTACT "Tabulo maintainers <tabulo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "copy tables and query results from one SQLite database into another")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "copy tables and query results from one SQLite database into another
 Tabulo copies a table into a table, the rows of a query into a table, a set
 of tables into tables, or several like tables into one, with date and number
 recognition, a bad file for rejected rows and encrypted database files.
 Every copy is a session that a wizard builds, that is saved to a file and
 that runs again from the command line, a shell script or the crontab.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TABULO_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_STRIP_FILES ON)
# Only the program's own files (the "tabulo" component), so that the
# package's install keeps its manifest apart from that of "make install".
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Tabulo;tabulo;/")
include(CPack)
