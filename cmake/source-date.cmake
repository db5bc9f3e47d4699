# Writes OUTPUT: the time the sources stand for, in seconds since 1970, which
# the packages take for every time stamp they hold (SOURCE_DATE_EPOCH), so
# that two builds of one commit give the same bytes wherever and whenever
# they run. It is SOURCE_DATE_EPOCH when the environment sets it, otherwise
# the time of the commit checked out in SOURCE_DIR, otherwise (sources
# without git) the present time. OUTPUT is written only when the time
# changes, so what is made from it is made again only then.
#
#   cmake -DSOURCE_DIR=<project root> -DOUTPUT=<file> -P cmake/source-date.cmake

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT epoch)
    string(TIMESTAMP epoch "%s" UTC)
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH '${epoch}' is not a number of seconds")
endif()

set(written "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" written)
endif()
if(NOT written STREQUAL "${epoch}\n")
  file(WRITE "${OUTPUT}" "${epoch}\n")
endif()
