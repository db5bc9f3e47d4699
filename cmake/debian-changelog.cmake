# Writes CHANGELOG.md in the Debian changelog format, which the packages'
# usr/share/doc/<package>/changelog.gz must have (the packages are native:
# their version has no Debian revision). Each "## VERSION - YYYY-MM-DD"
# heading becomes an entry, each "- " item a "* " item with its continuation
# lines.
#
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=cubic
#         -DVERSION=1.0.0 -DMAINTAINER="Name <address>"
#         -DSOURCE_DATE_FILE=<file> [-DRELEASES=<file>]
#         -P cmake/debian-changelog.cmake
#
# RELEASES, when given, receives the released entries as the AppStream
# metainfo lists them, one '<release version="…" date="…"/>' a line.
#
# It keeps the release rule (docs/developing.md): the newest entry is
# VERSION, so that the version cannot be left behind; only the newest entry
# may be "## VERSION - Unreleased", which becomes an UNRELEASED entry dated
# by the sources' time (SOURCE_DATE_FILE, cmake/source-date.cmake); and every
# entry's version is below the one above it.

# "Tue, 15 Dec 2026 00:00:00 +0000" for 2026-12-15: the day of the week from
# the days since 1970-01-01, a Thursday (the civil-from-days inverse of
# Howard Hinnant's date algorithms).
function(rfc2822_date iso out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _ "${iso}")
  if(NOT CMAKE_MATCH_0)
    message(FATAL_ERROR "${INPUT}: '${iso}' is not a date YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "${CMAKE_MATCH_2} + 0")
  math(EXPR day "${CMAKE_MATCH_3} + 0")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR shifted_month "(${month} + 9) % 12")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR weekday "(${days} + 4) % 7")
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR month_index "${CMAKE_MATCH_2} - 1")
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000"
      PARENT_SCOPE)
endfunction()
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# The same for the time in SOURCE_DATE_FILE, to the second.
function(rfc2822_time_of_source_date out)
  file(READ "${SOURCE_DATE_FILE}" epoch)
  string(STRIP "${epoch}" epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP parts "%w;%d;%m;%Y;%H:%M:%S" UTC)
  list(GET parts 0 weekday)
  list(GET parts 2 month)
  math(EXPR month_index "${month} - 1")
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${month_index} month_name)
  list(GET parts 1 day)
  list(GET parts 3 year)
  list(GET parts 4 time)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} ${time} +0000" PARENT_SCOPE)
endfunction()

file(READ "${INPUT}" rest)
set(text "")
set(entry_date "")
set(first_version "")
set(previous_version "")
set(releases "")
macro(close_entry)
  if(entry_date)
    string(APPEND text "\n -- ${MAINTAINER}  ${entry_date}\n")
  endif()
endmacro()
# Line by line without CMake lists, which would split lines at ";".
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endif()
  if(line MATCHES "^## ([^ ]+) - (.+)$")
    set(version ${CMAKE_MATCH_1})
    set(date ${CMAKE_MATCH_2})
    close_entry()
    if(text)
      string(APPEND text "\n")
    endif()
    if(previous_version AND NOT version VERSION_LESS previous_version)
      message(FATAL_ERROR "${INPUT}: ${version} is listed below ${previous_version} but is not older")
    endif()
    if(date STREQUAL "Unreleased")
      if(previous_version)
        message(FATAL_ERROR "${INPUT}: only the newest entry may be Unreleased, not ${version}")
      endif()
      rfc2822_time_of_source_date(entry_date)
      set(distribution UNRELEASED)
    else()
      rfc2822_date("${date}" entry_date)
      set(distribution unstable)
      string(APPEND releases "    <release version=\"${version}\" date=\"${date}\"/>\n")
    endif()
    if(NOT first_version)
      set(first_version ${version})
    endif()
    set(previous_version ${version})
    string(APPEND text "${PACKAGE} (${version}) ${distribution}; urgency=medium\n\n")
  elseif(entry_date AND line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_date AND line MATCHES "^  (.*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endif()
endwhile()
close_entry()

if(NOT first_version STREQUAL VERSION)
  message(FATAL_ERROR
    "${INPUT}: the newest entry is '${first_version}', but the version is ${VERSION}")
endif()
file(WRITE "${OUTPUT}" "${text}")
if(RELEASES)
  file(WRITE "${RELEASES}" "${releases}")
endif()
