// What the office host checks before a document is saved, so that a run ends as it ends
// through the .docx host, whatever format the office saves.
#pragma once

#include "host/document_host.h"

namespace host::office {

// Raises cannot_save() (5 "Cannot save the document: ...", naming the variable and the
// character) when a variable's name or value holds a character that a .docx document
// cannot hold: a control character other than tab, line feed and carriage return (a line
// break inside a parameter block, U+000B, among them), a lone surrogate, U+FFFE or U+FFFF.
// Changes nothing.
void CheckSavable(host::Document& document);

}  // namespace host::office
