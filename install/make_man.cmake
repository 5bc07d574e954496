# Writes a man page from the tool's own help in the page's language, so
# that the page lists every command of its table with the same texts: the
# template's @COMMANDS@ becomes one entry per command, @KINDS@ the table
# names. The page is gzipped, as man pages are installed.
# Run with -DTOOL=... -DTEMPLATE=... -DOUT=....gz -DVERSION=... -DDATE=...
# -DLANGUAGE=ru|en
cmake_minimum_required(VERSION 3.21)

# Text as roff shows it: backslashes and dashes escaped, no line that
# starts with a control character.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(run_tool out)
  # The page's language whatever the locale of the build.
  execute_process(COMMAND "${TOOL}" --lang ${LANGUAGE} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${ARGN} failed: ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_tool(usage --help)
string(REGEX MATCHALL "\n       orvanel-dat [a-z-]+ " lines "${usage}")
set(commands "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\n       orvanel-dat ([a-z-]+) " "\\1" name "${line}")
  run_tool(help help ${name})
  # The list of kind names ends a command's help; the page lists them once.
  string(REGEX REPLACE "\nNAME \\(--kind.*" "\n" help "${help}")
  string(REGEX MATCH "^[^\n]*\n" first "${help}")
  string(LENGTH "${first}" first_length)
  string(SUBSTRING "${help}" ${first_length} -1 rest)
  string(REGEX REPLACE "^[^ ]+ orvanel-dat ([a-z-]+) ?([^\n]*)\n" "\\2" synopsis "${first}")
  string(STRIP "${rest}" rest)
  roff_text("${synopsis}" synopsis)
  roff_text("${rest}" rest)
  # The help's first line after the usage is its summary; the lines after
  # it are wrapped for a terminal and are one paragraph here.
  string(REGEX MATCH "^[^\n]*" summary "${rest}")
  string(LENGTH "${summary}" summary_length)
  string(SUBSTRING "${rest}" ${summary_length} -1 details)
  string(STRIP "${details}" details)
  string(REPLACE "\n" " " details "${details}")
  string(APPEND commands ".TP\n.B ${name}\n${synopsis}\n.br\n${summary}.\n${details}\n")
endforeach()

# The table names: the lines of one indented word after "NAME (--kind"; the
# text after them (the languages) is no part of the list.
string(REGEX MATCH "NAME \\(--kind[^\n]*\n(.*)" kinds_block "${usage}")
string(REPLACE ";" "," kinds_block "${CMAKE_MATCH_1}")
string(REPLACE "\n" ";" kinds_lines "${kinds_block}")
set(kinds "")
foreach(line IN LISTS kinds_lines)
  if(line MATCHES "^       ([^ ]+)$")
    list(APPEND kinds "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT kinds)
  message(FATAL_ERROR "no table names in the usage of ${TOOL}")
endif()
list(JOIN kinds ", " kinds)
roff_text("${kinds}" kinds)

set(COMMANDS "${commands}")
set(KINDS "${kinds}")
configure_file("${TEMPLATE}" "${OUT}.tmp" @ONLY)
execute_process(COMMAND gzip -9nc "${OUT}.tmp" OUTPUT_FILE "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${status}")
endif()
file(REMOVE "${OUT}.tmp")
