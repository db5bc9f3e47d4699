# Writes OUTPUT: the text of INPUT with its placeholders filled in, for the
# files the build makes from resources/ (the manual pages, the metainfo):
#   @CUBIC_TITLE@, @PROJECT_VERSION@   as given;
#   @SOURCE_MONTH@   "December 2026", the month of the sources' time in
#                    SOURCE_DATE_FILE (cmake/source-date.cmake), when given;
#   @RELEASES@       the text of the file RELEASES, when given.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file> -DCUBIC_TITLE=<title>
#         -DPROJECT_VERSION=<version> [-DSOURCE_DATE_FILE=<file>]
#         [-DRELEASES=<file>] -P cmake/fill-template.cmake

if(SOURCE_DATE_FILE)
  file(READ "${SOURCE_DATE_FILE}" epoch)
  string(STRIP "${epoch}" epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  # The month's English name whatever the locale: from its number.
  string(TIMESTAMP month_and_year "%m;%Y" UTC)
  list(GET month_and_year 0 month)
  list(GET month_and_year 1 year)
  math(EXPR month_index "${month} - 1")
  set(months January February March April May June July August September October
      November December)
  list(GET months ${month_index} month_name)
  set(SOURCE_MONTH "${month_name} ${year}")
endif()
if(RELEASES)
  file(READ "${RELEASES}" RELEASES)
endif()

file(READ "${INPUT}" text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${OUTPUT}" "${text}")
