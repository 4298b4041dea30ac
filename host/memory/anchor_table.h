// The stretches of the main text that follow its edits: every range the document has handed
// out, its selection and its bookmarks. Each follows an edit as FollowEdit
// (host/memory/follow_edit.h) says, yet an edit costs O((1 + k) log n) for n stretches, k of
// them with an end inside the edited stretch or on its bounds: the ends are kept in text
// order, each as its distance from the end before it, so that every end behind an edit moves
// by reweighing one, and only the k stretches met by the edit are followed one by one.
#pragma once

#include <cstdint>
#include <vector>

#include "host/memory/follow_edit.h"
#include "host/memory/weighted_sequence.h"

namespace host::memory {

class AnchorTable {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = 0xFFFFFFFFu;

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

  struct Slot {
    Ends::Handle start = Ends::kEnd;
    Ends::Handle end = Ends::kEnd;
    Id next_free = 0;  // while the slot is free
  };

  std::int64_t position_of(Ends::Handle end) const { return ends_.Offset(end) + ends_.Weight(end); }
  // The first end at or behind `position`, or kEnd.
  Ends::Handle first_from(std::int64_t at) const { return ends_.Find(at - 1); }
  Ends::Handle insert_end(Id id, std::int32_t at);
  void erase_end(Ends::Handle end) noexcept;
  void place(Id id, Extent extent);

  Ends ends_;
  std::vector<Slot> slots_;
  Id first_free_ = kNone;
  struct Met {
    Id id;
    Extent followed;
  };
  std::vector<Met> met_;  // reused by Follow: the stretches met by the edit
};

}  // namespace host::memory
