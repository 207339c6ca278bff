# Installation (the binary and its manual page) and the Debian package.

# cpack runs this same file again just before it packs the staged tree (see
# CPACK_PRE_BUILD_SCRIPTS below): Debian keeps manual pages gzip-compressed,
# while cmake --install leaves the plain page.
if(CPACK_TEMPORARY_INSTALL_DIRECTORY)
  file(GLOB_RECURSE staged_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.[1-9]")
  list(FILTER staged_pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
  foreach(page IN LISTS staged_pages)
    execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  return()
endif()

include(GNUInstallDirs)

install(TARGETS soramine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Section 6: games and amusements, where a self-test of this kind is looked for.
install(FILES ${PROJECT_SOURCE_DIR}/man/soramine.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(SORAMINE_MAINTAINER "soramine maintainers <maintainers@users.noreply.c-seed-d4579d88.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME soramine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${SORAMINE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SORAMINE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; cpack puts the summary line above it and indents it for dpkg.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "soramine (ソラミネ) is a self-test for one person at a text terminal, in
Japanese: a framed main menu, the author's preface and closing note, a
glossary of five terms, and a knowledge check of 20 items that ends in a
result screen with a score, a chart and advice. It needs an 80x24 terminal
with a Japanese font, and speaks UTF-8, Shift_JIS (CP932) or EUC-JP as the
locale says.")

# Depends from the libraries the binary really links; a fixed line where
# dpkg-shlibdeps (dpkg-dev) is missing.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
endif()

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_FILE})

include(CPack)
