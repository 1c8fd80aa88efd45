# Removes the files that an install listed in MANIFEST, then the folders of
# the program ("tabulo" in their path) that are left empty. Standard folders
# such as share/applications stay, even when empty.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: \"${MANIFEST}\" does not exist. "
                      "Uninstall from the build folder that installed Tabulo.")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders "")
foreach(f IN LISTS files)
  if(IS_SYMLINK "$ENV{DESTDIR}${f}" OR EXISTS "$ENV{DESTDIR}${f}")
    message(STATUS "Removing $ENV{DESTDIR}${f}")
    file(REMOVE "$ENV{DESTDIR}${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  while(dir MATCHES "/tabulo(/|$)")
    list(APPEND folders "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first, so that a parent is empty when its turn comes.
list(SORT folders ORDER DESCENDING)
foreach(d IN LISTS folders)
  file(GLOB left "$ENV{DESTDIR}${d}/*")
  if(IS_DIRECTORY "$ENV{DESTDIR}${d}" AND NOT left)
    file(REMOVE_RECURSE "$ENV{DESTDIR}${d}")
  endif()
endforeach()
