// The rules by which ranges, the selection and bookmarks follow an edit of the text.
#include "host/memory/follow_edit.h"

namespace host::memory {

namespace {

std::int32_t moved(std::int32_t position, std::int32_t delta) {
  return static_cast<std::int32_t>(std::int64_t{position} + delta);
}

}  // namespace

Extent FollowEdit(Extent extent, Edit edit) {
  const auto delta =
      static_cast<std::int32_t>(std::int64_t{edit.length} - (std::int64_t{edit.end} - edit.start));
  const std::int32_t new_end = moved(edit.start, edit.length);
  if (edit.start == edit.end) {
    if (extent.end < edit.start || (extent.end == edit.start && extent.start < edit.start)) {
      return extent;
    }
    if (extent.start < edit.start) return {extent.start, moved(extent.end, delta)};
    return {moved(extent.start, delta), moved(extent.end, delta)};
  }
  if (extent.end <= edit.start) return extent;
  if (extent.start >= edit.end) return {moved(extent.start, delta), moved(extent.end, delta)};
  if (extent.start <= edit.start && edit.end <= extent.end) {
    return {extent.start, moved(extent.end, delta)};
  }
  if (edit.start <= extent.start && extent.end <= edit.end) return {edit.start, edit.start};
  if (extent.start < edit.start) return {extent.start, edit.start};
  return {new_end, moved(extent.end, delta)};
}

}  // namespace host::memory
