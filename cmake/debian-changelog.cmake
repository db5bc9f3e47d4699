# Writes CHANGELOG.md in the Debian changelog format, which the package's
# usr/share/doc/cubic/changelog.gz must have (the package is native: its
# version has no Debian revision). Each "## VERSION - YYYY-MM-DD" heading
# becomes an entry, each "- " item a "* " item with its continuation lines.
#
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=cubic
#         -DVERSION=1.0.0 -DMAINTAINER="Name <address>"
#         -P cmake/debian-changelog.cmake
#
# The newest entry must be VERSION, so that a release cannot leave the
# changelog behind.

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

file(READ "${INPUT}" rest)
set(text "")
set(entry_date "")
set(first_version "")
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
    close_entry()
    if(text)
      string(APPEND text "\n")
    endif()
    if(NOT first_version)
      set(first_version ${CMAKE_MATCH_1})
    endif()
    rfc2822_date("${CMAKE_MATCH_2}" entry_date)
    string(APPEND text "${PACKAGE} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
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
