// The registry store's file format: the text that regedit exports and imports, header
// "Windows Registry Editor Version 5.00", one [ROOT\path] section per key, and one line per
// value: "Name"="text" (with \\ and \" escapes), "Name"=dword:00000002, "Name"=hex:01,02
// for raw bytes, "Name"=hex(2):.. and any other hex(N): for a value of type N; @ names the
// default value. Long byte lists continue on the next line after a final backslash.
// Lines starting with ";" are comments. The file is UTF-8; byte values hold the bytes of
// the narrow-character interface (an expandable text as its UTF-8 bytes and a NUL, not
// as the UTF-16 that Windows' own export writes).
#pragma once

#include <string>
#include <string_view>

#include "platform/registry_tree.h"

namespace platform {

// The tree that text describes. Raises RegistryError ERROR_BADDB whose description names
// file_name and the line at fault; an empty text is an empty tree.
RegistryTree ParseRegistryText(std::string_view text, std::string_view file_name);

// The text of the tree, which ParseRegistryText reads back to the same tree. Every key
// below a root gets a section, sub-keys after their parent; a root gets one only when it
// holds values.
std::string FormatRegistryText(const RegistryTree& tree);

// The line of one value as the file writes it, without its line end ("PlatformId"="2"),
// for messages that name a value.
std::string FormatRegistryValue(const RegistryValue& value);

}  // namespace platform
