# Writes the manual pages of the command line from its own help texts (run by the
# build with `cmake -P`):
#   -DMAZHOU=<path of mazhou>  -DMAZHOU_DESK=<path of mazhou-desk>
#   -DOUTPUT_DIR=<folder>      -DVERSION=<x.y.z>
# mazhou.1 holds `mazhou --help` and every subcommand's `--help`; mazhou-COMMAND.1
# holds one subcommand; mazhou-desk.1 the desktop program's options. Each page is
# gzip-compressed (no name or time stamp inside) when gzip is at hand.
cmake_minimum_required(VERSION 3.25)

foreach(required MAZHOU MAZHOU_DESK OUTPUT_DIR VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ManPages.cmake needs -D${required}=…")
  endif()
endforeach()

# The programs run headless; a sanitizer build must not fail on its leak report.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{ASAN_OPTIONS} "detect_leaks=0")

# Output of `program arguments…`, which must succeed.
function(help_text out_var program)
  execute_process(COMMAND "${program}" ${ARGN}
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(JOIN " " shown ${ARGN})
    message(FATAL_ERROR "${program} ${shown} ended with ${result}: ${errors}")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Text as roff: backslashes escaped, no line taken for a request.
function(roff_text out_var text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# A block of help text shown as it is laid out.
function(roff_block out_var text)
  roff_text(text "${text}")
  set(${out_var} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

# Today, or the day of SOURCE_DATE_EPOCH for a reproducible build.
string(TIMESTAMP source_date "%Y-%m-%d" UTC)

function(write_page name text)
  set(file "${OUTPUT_DIR}/${name}.1")
  file(WRITE "${file}" "${text}")
  find_program(GZIP gzip)
  if(GZIP)
    execute_process(COMMAND "${GZIP}" -9 -n -f "${file}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "gzip ${file} failed")
    endif()
  endif()
endfunction()

# The lines of a text as a list; the characters that lists give a meaning to
# (";", "[", "]") are kept as stand-ins and given back by `unguarded`.
function(lines_of out_var text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

function(unguarded out_var text)
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "<open>" "[" text "${text}")
  string(REPLACE "<close>" "]" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

function(page_header out_var name summary)
  string(TOUPPER "${name}" title)
  string(REPLACE "-" "\\-" escaped_name "${name}")
  roff_text(summary "${summary}")
  string(CONCAT header
    ".TH ${title} 1 \"${source_date}\" \"mazhou ${VERSION}\" \"码舟\"\n"
    ".SH NAME\n${escaped_name} \\- ${summary}\n")
  set(${out_var} "${header}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")

# The main help: usage line, one line of description, the commands, then notes.
help_text(main_help "${MAZHOU}" --help)
lines_of(main_lines "${main_help}")
list(GET main_lines 0 usage_line)
list(GET main_lines 1 description)
unguarded(usage_line "${usage_line}")
unguarded(description "${description}")
string(REGEX REPLACE "^[^:]*: *mazhou *" "" synopsis "${usage_line}")

set(commands "")
set(summaries "")
set(notes "")
set(in_commands FALSE)
set(after_commands FALSE)
foreach(line IN LISTS main_lines)
  if(line MATCHES ":$" AND NOT after_commands)
    set(in_commands TRUE)
  elseif(in_commands AND line MATCHES "^  ([a-z][a-z0-9-]*) +(.*)$")
    list(APPEND commands "${CMAKE_MATCH_1}")
    list(APPEND summaries "${CMAKE_MATCH_2}")
  elseif(in_commands)
    set(in_commands FALSE)
    set(after_commands TRUE)
  elseif(after_commands)
    string(APPEND notes "${line}\n")
  endif()
endforeach()
list(LENGTH commands command_count)
if(command_count EQUAL 0)
  message(FATAL_ERROR "no commands found in `mazhou --help`")
endif()

page_header(main_page "mazhou" "${description}")
roff_text(synopsis_roff "${synopsis}")
roff_text(description_roff "${description}")
string(APPEND main_page
  ".SH SYNOPSIS\n.B mazhou\n${synopsis_roff}\n.br\n.B mazhou\n\\-\\-help | \\-\\-version\n"
  ".SH DESCRIPTION\n${description_roff}\n"
  ".SH COMMANDS\n")

set(see_also "")
math(EXPR last "${command_count} - 1")
foreach(i RANGE ${last})
  list(GET commands ${i} command)
  list(GET summaries ${i} summary)
  unguarded(summary "${summary}")
  help_text(command_help "${MAZHOU}" ${command} --help)
  roff_text(summary_roff "${summary}")
  roff_block(command_block "${command_help}")
  string(APPEND main_page ".SS ${command}\n${summary_roff}\n.PP\n${command_block}")

  page_header(command_page "mazhou-${command}" "${summary}")
  string(APPEND command_page ".SH DESCRIPTION\n${command_block}.SH SEE ALSO\n.BR mazhou (1)\n")
  write_page("mazhou-${command}" "${command_page}")
  list(APPEND see_also ".BR mazhou\\-${command} (1)")
endforeach()

unguarded(notes "${notes}")
roff_block(notes_block "${notes}")
list(JOIN see_also ",\n" see_also_text)
string(APPEND main_page ".SH NOTES\n${notes_block}"
  ".SH SEE ALSO\n.BR mazhou\\-desk (1),\n${see_also_text}\n")
write_page("mazhou" "${main_page}")

# The desktop program: its description and options as its own --help gives them.
help_text(desk_help "${MAZHOU_DESK}" --help)
string(REPLACE "${MAZHOU_DESK}" "mazhou-desk" desk_help "${desk_help}") # Qt names the program by its path
lines_of(desk_lines "${desk_help}")
list(GET desk_lines 1 desk_description)
unguarded(desk_description "${desk_description}")
page_header(desk_page "mazhou-desk" "${desk_description}")
roff_block(desk_block "${desk_help}")
string(APPEND desk_page ".SH DESCRIPTION\n${desk_block}.SH SEE ALSO\n.BR mazhou (1)\n")
write_page("mazhou-desk" "${desk_page}")
