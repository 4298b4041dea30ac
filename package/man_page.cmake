# Writes the manual page of `orvel` from its own help: `cmake -DORVEL=<program>
# -DOUTPUT=<orvel.1> -DVERSION=<version> -P man_page.cmake`. The help of the program and of
# each subcommand becomes a section of its own, the text kept as the program prints it.

function(help out)
  execute_process(COMMAND ${ORVEL} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${ORVEL} ${ARGN} --help failed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The text as roff shows it literally: backslashes doubled, a line's leading "." or "'"
# guarded.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help(main)
string(REGEX MATCH "Subcommands:\n(.*)" listed "${main}")
string(REGEX MATCHALL "\n  ([a-z]+) " names "\n${CMAKE_MATCH_1}")
list(TRANSFORM names REPLACE "\n  ([a-z]+) " "\\1")

string(REGEX MATCH "^[^\n]*" summary "${main}")
string(REGEX REPLACE "^[^\n]*\n" "" usage "${main}")
roff(summary "${summary}")
roff(main_text "${usage}")
set(page ".TH ORVEL 1 \"\" \"orvel ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\norvel \\- amounts of money in words, into documents or at the terminal\n")
string(APPEND page ".SH SYNOPSIS\n.B orvel\n.I SUBCOMMAND\n[\\fIOPTIONS\\fR]\n")
string(APPEND page ".SH DESCRIPTION\n${summary}\n.PP\n.nf\n${main_text}.fi\n")
foreach(name ${names})
  help(text ${name})
  roff(text "${text}")
  string(APPEND page ".SH \"orvel ${name}\"\n.nf\n${text}.fi\n")
endforeach()
string(APPEND page ".SH FILES\n.TP\n.I /var/lib/orvel/registry.reg\n")
string(APPEND page "The machine's part of the registry store, where the package registers the components.\n")
string(APPEND page ".TP\n.I ~/.config/orvel/registry.reg\nThe user's own part.\n")
string(APPEND page ".SH SEE ALSO\n.BR soffice (1)\n")
file(WRITE "${OUTPUT}" "${page}")
