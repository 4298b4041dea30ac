// The stretches of the main text that follow its edits: every range the document has handed
// out, its selection and its bookmarks. Each follows an edit as FollowEdit
// (host/memory/follow_edit.h) says, yet no edit visits every stretch.
//
// A stretch that has lived through two edits is placed: its two ends are kept in text order,
// each as its distance from the end before it, so that every end behind an edit moves by
// reweighing the first of them, and only the placed stretches with an end inside the edited
// stretch or on its bounds are followed one by one. A stretch set or added since is loose:
// followed one by one, in O(1), until its second edit places it; so the selection, set after
// every edit, and the short-lived ranges of a caller never enter the order. With n placed
// stretches, an edit costs O((1 + k) log n) for k placed ones met and O(1) for each loose
// one; adding, setting and freeing a loose stretch cost O(1), a placed one O(log n); where a
// placed stretch lies is found in O(log n) once after each edit and kept until the next.
#pragma once

#include <cstdint>
#include <vector>

#include "host/memory/follow_edit.h"
#include "host/memory/weighted_sequence.h"

namespace host::memory {

class AnchorTable {
 public:
  using Id = std::uint32_t;

  // A new stretch over `extent`, in a slot that a freed one leaves behind when there is one.
  Id Add(Extent extent);
  // The stretch's slot is free for reuse. Allocates nothing.
  void Free(Id id) noexcept;
  Extent Get(Id id) const;
  void Set(Id id, Extent extent);
  // Every stretch follows `edit`.
  void Follow(Edit edit);

 private:
  using Ends = WeightedSequence<Id>;  // each end names its stretch
  static constexpr Id kNone = 0xFFFFFFFFu;

  struct Slot {
    mutable Extent extent;               // where a loose one lies; a placed one, as of known_at
    mutable std::uint64_t known_at = 0;  // the count of edits when a placed one was found
    Ends::Handle start = Ends::kEnd;     // the ends of a placed one
    Ends::Handle end = Ends::kEnd;
    std::uint32_t loose_at = kNone;  // a loose one's index in loose_
    bool followed = false;           // a loose one has followed an edit
    Id next_free = kNone;            // while the slot is free
  };

  bool placed(const Slot& slot) const { return slot.start != Ends::kEnd; }
  std::int64_t position_of(Ends::Handle end) const { return ends_.Offset(end) + ends_.Weight(end); }
  // The first end at or behind `at`, or kEnd.
  Ends::Handle first_from(std::int64_t at) const { return ends_.Find(at - 1); }
  // Room for one more loose stretch, so that loosen cannot fail once a stretch is taken
  // out of the order; grown by doubling, so that adding n stretches costs O(n).
  void reserve_loose();
  // A stretch taken out of the order or out of the loose ones, and made loose at `extent`.
  void unplace(Id id) noexcept;
  void unloose(Id id) noexcept;
  void loosen(Id id, Extent extent);
  void place(Id id, Extent extent);
  Ends::Handle insert_end(Id id, std::int32_t at);
  void erase_end(Ends::Handle end) noexcept;
  // The placed stretches with an end in [edit.start, edit.end], followed one by one.
  void follow_placed(Edit edit);

  Ends ends_;
  std::vector<Slot> slots_;
  std::vector<Id> loose_;
  Id first_free_ = kNone;
  std::uint64_t edits_ = 0;
  struct Met {
    Id id;
    Extent followed;
  };
  std::vector<Met> met_;  // reused by follow_placed
};

}  // namespace host::memory
