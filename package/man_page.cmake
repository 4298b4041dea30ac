# Writes the manual page of `orvel` from its own help: `cmake -DORVEL=<program>
# -DOUTPUT=<orvel.1> -DVERSION=<version> -P man_page.cmake`. The help of the program and of
# each subcommand becomes a section of its own, its usage and options kept as the program
# prints them.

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
# A subcommand's first line, what it does, is filled to the page's width; its usage and
# options stay laid out as the program prints them.
foreach(name ${names})
  help(text ${name})
  string(REGEX MATCH "^[^\n]*" what "${text}")
  string(REGEX REPLACE "^[^\n]*\n" "" usage "${text}")
  roff(what "${what}")
  roff(usage "${usage}")
  string(APPEND page ".SH \"orvel ${name}\"\n${what}\n.PP\n.nf\n${usage}.fi\n")
endforeach()
string(APPEND page ".SH \"EXIT STATUS\"\n.TP\n.B 0\nDone as asked: the words written.\n")
string(APPEND page ".TP\n.B 1\nA file could not be opened, read, saved or written, or the output could not be written.\n")
string(APPEND page ".TP\n.B 2\nA usage error, a missing file, a malformed or unsafe input.\n")
string(APPEND page ".TP\n.B 3\nThe run ended without the words as asked: its error report, the note that no place is marked, the OS gate's refusal, a partner bookmark left alone, a query answered Cancel, an amount with no figures or in digits other than 0 to 9.\n")
string(APPEND page ".SH ENVIRONMENT\n.TP\n.B ORVEL_SOFFICE\nThe soffice program that a run in LibreOffice starts (else soffice on PATH).\n")
string(APPEND page ".TP\n.B ORVEL_OFFICE_PIPE\nThe named pipe of a LibreOffice kept running, as \\-\\-office-pipe names it.\n")
string(APPEND page ".TP\n.B ORVEL_REGISTRY\nOne file that serves as the whole registry store instead of its two parts below.\n")
string(APPEND page ".SH FILES\n.TP\n.I /var/lib/orvel/registry.reg\n")
string(APPEND page "The machine's part of the registry store, where the package registers the components.\n")
string(APPEND page ".TP\n.I ~/.config/orvel/registry.reg\nThe user's own part.\n")
string(APPEND page ".SH SEE ALSO\n.BR soffice (1)\n")
file(WRITE "${OUTPUT}" "${page}")
