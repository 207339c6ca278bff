# The one place the version is kept: the last entry of the Debian changelog,
# which a release adds anyway. Its first line gives the version, its trailer the
# date. Sets SORAMINE_VERSION (1.0.0), SORAMINE_RELEASE_DATE (2026-12-20, for the
# manual page) and SORAMINE_RELEASE_EPOCH (the trailer's time in seconds, the
# package's times when SOURCE_DATE_EPOCH is unset); and SORAMINE_COPYRIGHT
# ("2026-2027 the soramine authors"), from LICENSE.
#
# Run as a script it prints the version, for the scripts that need it:
#   cmake -P cmake/version.cmake
set(SORAMINE_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
file(READ ${SORAMINE_CHANGELOG} changelog)

if(NOT changelog MATCHES "^soramine \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
  message(FATAL_ERROR "${SORAMINE_CHANGELOG}: the first line names no version x.y.z")
endif()
set(SORAMINE_VERSION ${CMAKE_MATCH_1})

# The first trailer: " -- Name <address>  Sun, 20 Dec 2026 23:57:37 +0000".
string(REGEX MATCH "\n -- [^\n]*>  ([^\n]+)" changelog_trailer "${changelog}")
set(changelog_trailer "${CMAKE_MATCH_1}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT changelog_trailer MATCHES
   "^[A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) \\+0000$")
  message(FATAL_ERROR "${SORAMINE_CHANGELOG}: the last entry's trailer has no date in UTC (+0000): ${changelog_trailer}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(hour ${CMAKE_MATCH_4})
set(minute ${CMAKE_MATCH_5})
set(second ${CMAKE_MATCH_6})
list(FIND months ${CMAKE_MATCH_2} month)
if(month LESS 0)
  message(FATAL_ERROR "${SORAMINE_CHANGELOG}: no such month in the trailer: ${changelog_trailer}")
endif()
math(EXPR month "${month} + 1")
math(EXPR day "${day}")  # without a leading zero, as the sum below wants
math(EXPR hour "1${hour} - 100")
math(EXPR minute "1${minute} - 100")
math(EXPR second "1${second} - 100")

# Days since 1970-01-01 of a date of the Gregorian calendar (the civil-from-days
# algorithm read backwards: years counted from March, so February ends a year).
if(month LESS_EQUAL 2)
  math(EXPR y "${year} - 1")
  math(EXPR m "${month} + 9")
else()
  set(y ${year})
  math(EXPR m "${month} - 3")
endif()
math(EXPR era "${y} / 400")
math(EXPR year_of_era "${y} - ${era} * 400")
math(EXPR day_of_year "(153 * ${m} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR SORAMINE_RELEASE_EPOCH "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second}")

if(month LESS 10)
  set(month 0${month})
endif()
if(day LESS 10)
  set(day 0${day})
endif()
set(SORAMINE_RELEASE_DATE ${year}-${month}-${day})

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../LICENSE copyright_line REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
if(NOT copyright_line MATCHES "^Copyright \\(c\\) (.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
endif()
set(SORAMINE_COPYRIGHT ${CMAKE_MATCH_1})

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${SORAMINE_VERSION})
endif()
