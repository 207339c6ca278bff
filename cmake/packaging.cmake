# Installation (the program, its manual page, the Debian changelog and copyright
# file) and the Debian package.

# cpack runs this same file again just before it packs the staged tree (see
# CPACK_PRE_BUILD_SCRIPTS below): Debian keeps manual pages and the changelog
# gzip-compressed, while cmake --install leaves them plain; the program loses the
# sections no one runs (the compilers' names), as Debian's own packages do; and
# the package's Depends is worked out where dpkg-shlibdeps cannot be used; and
# the folders cpack made before the install (the prefix's own), which follow the
# umask, get the modes the install gives its own.
if(CPACK_TEMPORARY_INSTALL_DIRECTORY)
  set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  file(GLOB_RECURSE staged_entries LIST_DIRECTORIES true "${staged}/*")
  foreach(entry IN LISTS staged_entries)
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
      file(CHMOD "${entry}" DIRECTORY_PERMISSIONS
           OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  file(GLOB_RECURSE staged_pages "${staged}/*.[1-9]")
  list(FILTER staged_pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
  file(GLOB_RECURSE staged_changelogs "${staged}/changelog")
  list(FILTER staged_changelogs INCLUDE REGEX "/doc/soramine/changelog$")
  foreach(file IN LISTS staged_pages staged_changelogs)
    execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()

  file(GLOB_RECURSE staged_programs "${staged}/soramine")
  list(FILTER staged_programs INCLUDE REGEX "/bin/soramine$")
  foreach(program IN LISTS staged_programs)
    execute_process(COMMAND "${CPACK_SORAMINE_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
      # The newest glibc symbol version the program asks for is the libc6 it needs
      # (libstdc++ and libgcc are linked in).
      execute_process(COMMAND "${CPACK_SORAMINE_OBJDUMP}" -T "${program}" OUTPUT_VARIABLE symbols
                      COMMAND_ERROR_IS_FATAL ANY)
      string(REGEX MATCHALL "GLIBC_2\\.[0-9]+" glibc_versions "${symbols}")
      set(newest 0)
      foreach(version IN LISTS glibc_versions)
        string(REPLACE "GLIBC_2." "" minor "${version}")
        if(minor GREATER newest)
          set(newest ${minor})
        endif()
      endforeach()
      set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.${newest})")
      # The terminal database's library, as dpkg-shlibdeps names it from its symbols file.
      execute_process(COMMAND "${CPACK_SORAMINE_OBJDUMP}" -p "${program}" OUTPUT_VARIABLE headers
                      COMMAND_ERROR_IS_FATAL ANY)
      if(headers MATCHES "NEEDED +libtinfo\\.so\\.6")
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libtinfo6 (>= 6)")
      endif()
    endif()
  endforeach()

  # The times in the package: SOURCE_DATE_EPOCH, or else the release's own date
  # in the changelog, as dpkg-buildpackage takes it: the same sources pack to the
  # same bytes, from a clone or from an unpacked source archive.
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_SORAMINE_RELEASE_EPOCH}")
  endif()
  return()
endif()

include(GNUInstallDirs)

# Who the package names. No real address is known to the sources: the default,
# under the reserved .invalid domain, says so; a distributor gives its own.
set(SORAMINE_MAINTAINER "soramine maintainers <maintainers@soramine.invalid>"
    CACHE STRING "Maintainer named in the Debian package (Name <address>)")
set(SORAMINE_UPSTREAM_CONTACT "${SORAMINE_MAINTAINER}"
    CACHE STRING "Upstream contact named in the package's copyright file (Name <address>)")

# The manual page with the version and its date written in.
set(MANUAL_PAGE ${CMAKE_BINARY_DIR}/man/soramine.1)
configure_file(${PROJECT_SOURCE_DIR}/man/soramine.1.in ${MANUAL_PAGE} @ONLY)
set(COPYRIGHT_FILE ${CMAKE_BINARY_DIR}/debian/copyright)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${COPYRIGHT_FILE} @ONLY)

# The folders the install makes are made by mkdir under the umask of whoever
# installs (027 gives 0750: no other user could read the manual page); each one
# that did not exist before gets 0755 once the files are in. The same holds for
# the tree cpack packs. The files' own modes are set by install() itself.
set(installed_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
install(CODE "set(soramine_installed_folders \"${installed_folders}\")")
install(CODE [[
  set(soramine_new_folders "")
  foreach(folder IN LISTS soramine_installed_folders)
    if(NOT IS_ABSOLUTE "${folder}")
      set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    set(folder "$ENV{DESTDIR}${folder}")
    while(NOT EXISTS "${folder}")
      list(APPEND soramine_new_folders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
]])
install(TARGETS soramine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The Debian changelog and the machine-readable copyright file (the licence's
# facts, as in LICENSE, and the parts of others the program has in it).
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${COPYRIGHT_FILE} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(CODE [[
  if(soramine_new_folders)
    list(REMOVE_DUPLICATES soramine_new_folders)
    file(CHMOD ${soramine_new_folders} DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME soramine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${SORAMINE_MAINTAINER}")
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

# Depends from the libraries the binary really links, through dpkg-shlibdeps
# (dpkg-dev), which cpack runs after file(1) has told it which files are
# programs; without either, from the program's own glibc symbol versions (above).
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(FILE_COMMAND file)
if(DPKG_SHLIBDEPS AND FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_FILE})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-member-modes.cmake)
set(CPACK_SORAMINE_RELEASE_EPOCH ${SORAMINE_RELEASE_EPOCH})
set(CPACK_SORAMINE_STRIP ${CMAKE_STRIP})
set(CPACK_SORAMINE_OBJDUMP ${CMAKE_OBJDUMP})

# `cmake --build B --target package_source`: the sources as the repository holds
# them, without build folders, the npm packages or the repository itself (a
# release is better made with git archive, which takes exactly what is committed).
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" source_pattern "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" binary_pattern "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME soramine-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "^${source_pattern}/\\.git/" "^${source_pattern}/\\.git$"
    "^${source_pattern}/build[^/]*/" "^${source_pattern}/web/node_modules/" "^${binary_pattern}/")

include(CPack)
