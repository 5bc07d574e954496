cmake_minimum_required(VERSION 3.21)
# The editor's --help and --version print and end without opening a window
# (no display is needed); an unknown option is a usage error (status 2).
# Run with -DEDITOR=path/to/orvanel-dat-editor -DVERSION=x.y.z
function(run expected_status expected_text)
  execute_process(COMMAND "${EDITOR}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "${ARGN}: status ${status}, expected ${expected_status}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${expected_text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ARGN}: no \"${expected_text}\" in\n${out}${err}")
  endif()
endfunction()
set(ENV{QT_QPA_PLATFORM} "none-such")  # a window would fail to start
# Russian whatever the locale of the machine; English where it asks for it.
set(ENV{LC_ALL} "C.UTF-8")
unset(ENV{LANGUAGE})
run(0 "orvanel-dat-editor ${VERSION}" --version)
run(0 "usage: orvanel-dat-editor [FILE]" --help)
run(0 "itemname-e.dat" --help)
run(2 "неизвестный ключ --frobnicate" --frobnicate)
set(ENV{LC_ALL} "en_US.UTF-8")
run(2 "unknown option --frobnicate" --frobnicate)
run(0 "Opens the table FILE" --help)
