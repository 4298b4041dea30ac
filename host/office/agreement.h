// Whether the office read a .docx as the file host reads the same package: the office's own
// import may place a bookmark otherwise than the file's markers say (beside a note anchor,
// an object in a table cell, a content control it turns into an input field), and a run
// over such a reading would write the words of another amount, or at another place.
#pragma once

#include <filesystem>

#include "host/document_host.h"

namespace host::office {

// Raises invalid_document() ("Invalid document: the office reads FILE otherwise than the
// .docx file holds it: " and the first difference: the text, a bookmark missing or its
// place) when `document`, the office's reading of the .docx package at `path`, does not
// hold the text and the bookmarks (names and places) that the file host reads from it, or
// holds a bookmark outside its main text (a header's, a note's, a text box's), which the
// office host does not place. A package that the file host cannot read is left to the
// office. Changes nothing.
void CheckReadsAsPackage(host::Document& document, const std::filesystem::path& path);

}  // namespace host::office
