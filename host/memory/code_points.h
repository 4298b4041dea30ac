// Texts of the in-memory document as Unicode code points. The document counts its positions
// in code points, while every text at the host interface is UTF-8. Bytes that are not part
// of valid UTF-8 are kept, not dropped: each stands for one position and comes back out as
// the same byte (each is held as one of the code points U+DC80..U+DCFF, which valid UTF-8
// never yields). Its code points are the characters of vb/characters.h, so the document and
// the converters count the same positions in a text.
#pragma once

#include <string>
#include <string_view>

namespace host::memory {

// The code points of a UTF-8 text; never raises.
std::u32string DecodeUtf8(std::string_view text);
// The UTF-8 text of code points made by DecodeUtf8: the exact bytes it was made from.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace host::memory
