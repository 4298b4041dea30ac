// The stretches that follow edits, their ends kept in text order by their distances.
#include "host/memory/anchor_table.h"

#include <algorithm>

namespace host::memory {

AnchorTable::Id AnchorTable::Add(Extent extent) {
  ends_.Reserve(2);
  Id id = first_free_;
  if (id == kNone) {
    slots_.emplace_back();
    id = static_cast<Id>(slots_.size() - 1);
  } else {
    first_free_ = slots_[id].next_free;
  }
  place(id, extent);
  return id;
}

void AnchorTable::Free(Id id) noexcept {
  Slot& slot = slots_[id];
  erase_end(slot.start);
  erase_end(slot.end);
  slot = Slot{Ends::kEnd, Ends::kEnd, first_free_};
  first_free_ = id;
}

Extent AnchorTable::Get(Id id) const {
  const Slot& slot = slots_[id];
  return Extent{static_cast<std::int32_t>(position_of(slot.start)),
                static_cast<std::int32_t>(position_of(slot.end))};
}

void AnchorTable::Set(Id id, Extent extent) {
  // The two ends freed are the two taken again: nothing is allocated.
  erase_end(slots_[id].start);
  erase_end(slots_[id].end);
  place(id, extent);
}

void AnchorTable::Follow(Edit edit) {
  // The stretches with an end in the edited stretch or on its bounds, followed one by one.
  met_.clear();
  Ends::Handle end = first_from(edit.start);
  std::int64_t at = end == Ends::kEnd ? 0 : position_of(end);
  while (end != Ends::kEnd && at <= edit.end) {
    met_.push_back(Met{ends_[end], Extent{}});
    end = ends_.Next(end);
    if (end != Ends::kEnd) at += ends_.Weight(end);
  }
  std::sort(met_.begin(), met_.end(), [](const Met& a, const Met& b) { return a.id < b.id; });
  met_.erase(std::unique(met_.begin(), met_.end(),
                         [](const Met& a, const Met& b) { return a.id == b.id; }),
             met_.end());
  for (Met& met : met_) met.followed = FollowEdit(Get(met.id), edit);
  for (const Met& met : met_) {
    erase_end(slots_[met.id].start);
    erase_end(slots_[met.id].end);
  }
  // Every other end lies before the edited stretch and stays, or behind it and moves with
  // the first of them; FollowEdit agrees for a stretch with no end in [start, end].
  const Ends::Handle behind = first_from(edit.start);
  if (behind != Ends::kEnd) {
    const std::int64_t delta = std::int64_t{edit.length} - (std::int64_t{edit.end} - edit.start);
    ends_.SetWeight(behind, ends_.Weight(behind) + delta);
  }
  for (const Met& met : met_) place(met.id, met.followed);
}

AnchorTable::Ends::Handle AnchorTable::insert_end(Id id, std::int32_t at) {
  const Ends::Handle behind = ends_.Find(at);
  const std::int64_t distance = at - (behind == Ends::kEnd ? ends_.Total() : ends_.Offset(behind));
  if (behind != Ends::kEnd) ends_.SetWeight(behind, ends_.Weight(behind) - distance);
  return ends_.Insert(behind, id, distance);
}

void AnchorTable::erase_end(Ends::Handle end) noexcept {
  const Ends::Handle next = ends_.Next(end);
  if (next != Ends::kEnd) ends_.SetWeight(next, ends_.Weight(next) + ends_.Weight(end));
  ends_.Erase(end);
}

void AnchorTable::place(Id id, Extent extent) {
  slots_[id].start = insert_end(id, extent.start);
  slots_[id].end = insert_end(id, extent.end);
}

}  // namespace host::memory
