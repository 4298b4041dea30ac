// How a stretch of the document's text follows an edit. Every range the document has handed
// out, the selection and every bookmark move by these rules whenever the text changes.
#pragma once

#include <cstdint>

namespace host::memory {

// A stretch of the main text: positions from 0, end exclusive.
struct Extent {
  std::int32_t start = 0;
  std::int32_t end = 0;
};

// The text from start to end (exclusive) replaced by `length` new characters; start == end
// is a pure insertion, length 0 a pure deletion.
struct Edit {
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::int32_t length = 0;
};

// Where `extent` lies after `edit`, so that it still covers the text it covered:
// - wholly before the edited stretch (an end at its start included): unchanged;
// - wholly behind it (a start at its end included): moved by the change in length;
// - holding the edited stretch (equal to it included): it covers the new text as well;
// - inside the edited stretch: collapsed to the edit's start;
// - overlapping one side: it keeps the part that survives, without the new text.
// At a pure insertion, an extent that starts at the insertion point (an empty one
// included) moves behind the new text, one that ends there does not grow, and one that
// holds it strictly inside grows. The resulting positions must fit 32 bits; the document
// never makes a text longer than that.
// So an extent with neither end from edit.start to edit.end (both included) keeps each end
// before the edit and moves each end behind it by the change in length; the table of
// stretches (host/memory/anchor_table.h) moves such ends all at once and follows the others
// through this function.
Extent FollowEdit(Extent extent, Edit edit);

}  // namespace host::memory
