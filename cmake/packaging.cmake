# Installation (the binary and its manual page) and the Debian package.

# cpack runs this same file again just before it packs the staged tree (see
# CPACK_PRE_BUILD_SCRIPTS below): Debian keeps manual pages and the changelog
# gzip-compressed, while cmake --install leaves them plain. The archive's times
# come from SOURCE_DATE_EPOCH, or else from the last commit, so that the same
# commit packs to the same bytes.
if(CPACK_TEMPORARY_INSTALL_DIRECTORY)
  file(GLOB_RECURSE staged_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.[1-9]")
  list(FILTER staged_pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
  file(GLOB_RECURSE staged_changelogs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/changelog")
  list(FILTER staged_changelogs INCLUDE REGEX "/doc/soramine/changelog$")
  foreach(file IN LISTS staged_pages staged_changelogs)
    execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    # Only the sources' own repository: an unpacked source archive may sit in another one.
    execute_process(COMMAND git -C "${CPACK_SORAMINE_SOURCE_DIR}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND git -C "${CPACK_SORAMINE_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${CPACK_SORAMINE_SOURCE_DIR}" source_dir)
    if(top STREQUAL source_dir AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
    endif()
  endif()
  return()
endif()

include(GNUInstallDirs)
# The folders' modes fixed, not left to the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

install(TARGETS soramine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/soramine.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The Debian changelog and the machine-readable copyright file (the licence's
# facts, as in LICENSE).
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
# A self-test of knowledge: education, its program a user command (manual section 1).
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(SORAMINE_HOMEPAGE "" CACHE STRING "Home page named in the Debian package (none when empty)")
if(SORAMINE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SORAMINE_HOMEPAGE}")
endif()
# The long description; cpack puts the summary line above it and indents it for dpkg.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "soramine (ソラミネ) is a self-test for one person at a text terminal, in
Japanese: a framed main menu, the author's preface and closing note, a
glossary of five terms, and a knowledge check of 20 items that ends in a
result screen with a score, a chart and advice. It needs an 80x24 terminal
with a Japanese font, and speaks UTF-8, Shift_JIS (CP932), EUC-JP or
GB18030 as the locale says. It checks what one knows; it is not a diagnosis.")

# Depends from the libraries the binary really links; a fixed line where
# dpkg-shlibdeps (dpkg-dev) is missing.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
endif()

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_FILE})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-member-modes.cmake)
set(CPACK_SORAMINE_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
