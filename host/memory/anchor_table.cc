// The stretches that follow edits: placed ones with their ends in text order by their
// distances, loose ones followed one by one until they are placed.
#include "host/memory/anchor_table.h"

#include <algorithm>

namespace host::memory {

void AnchorTable::reserve_loose() {
  if (loose_.size() == loose_.capacity()) {
    loose_.reserve(std::max<std::size_t>(8, 2 * loose_.size()));
  }
}

AnchorTable::Id AnchorTable::Add(Extent extent) {
  reserve_loose();
  Id id = first_free_;
  if (id == kNone) {
    slots_.emplace_back();
    id = static_cast<Id>(slots_.size() - 1);
  } else {
    first_free_ = slots_[id].next_free;
  }
  loosen(id, extent);
  return id;
}

void AnchorTable::Free(Id id) noexcept {
  if (placed(slots_[id])) {
    unplace(id);
  } else {
    unloose(id);
  }
  slots_[id] = Slot{};
  slots_[id].next_free = first_free_;
  first_free_ = id;
}

Extent AnchorTable::Get(Id id) const {
  const Slot& slot = slots_[id];
  if (placed(slot) && slot.known_at != edits_) {
    slot.extent = Extent{static_cast<std::int32_t>(position_of(slot.start)),
                         static_cast<std::int32_t>(position_of(slot.end))};
    slot.known_at = edits_;
  }
  return slot.extent;
}

void AnchorTable::Set(Id id, Extent extent) {
  if (placed(slots_[id])) {
    reserve_loose();
    unplace(id);
  } else {
    unloose(id);
  }
  loosen(id, extent);
}

void AnchorTable::Follow(Edit edit) {
  ends_.Reserve(2 * loose_.size());
  ++edits_;
  follow_placed(edit);
  // The loose ones; those that follow their second edit are placed.
  for (std::size_t i = 0; i < loose_.size();) {
    const Id id = loose_[i];
    Slot& slot = slots_[id];
    slot.extent = FollowEdit(slot.extent, edit);
    if (slot.followed) {
      unloose(id);
      place(id, slot.extent);
    } else {
      slot.followed = true;
      ++i;
    }
  }
}

void AnchorTable::follow_placed(Edit edit) {
  met_.clear();
  const auto [first, into] = ends_.Locate(std::int64_t{edit.start} - 1);
  Ends::Handle end = first;
  std::int64_t at = edit.start - 1 - into + (end == Ends::kEnd ? 0 : ends_.Weight(end));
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
  // The two ends freed for each are the two taken again: nothing is allocated.
  for (const Met& met : met_) place(met.id, met.followed);
}

void AnchorTable::unplace(Id id) noexcept {
  Slot& slot = slots_[id];
  erase_end(slot.start);
  erase_end(slot.end);
  slot.start = slot.end = Ends::kEnd;
}

void AnchorTable::unloose(Id id) noexcept {
  const std::uint32_t at = slots_[id].loose_at;
  loose_[at] = loose_.back();
  slots_[loose_[at]].loose_at = at;
  loose_.pop_back();
  slots_[id].loose_at = kNone;
}

void AnchorTable::loosen(Id id, Extent extent) {
  Slot& slot = slots_[id];
  slot.extent = extent;
  slot.followed = false;
  slot.loose_at = static_cast<std::uint32_t>(loose_.size());
  loose_.push_back(id);
}

void AnchorTable::place(Id id, Extent extent) {
  Slot& slot = slots_[id];
  slot.start = insert_end(id, extent.start);
  slot.end = insert_end(id, extent.end);
  slot.extent = extent;
  slot.known_at = edits_;
}

AnchorTable::Ends::Handle AnchorTable::insert_end(Id id, std::int32_t at) {
  // The new end lies `into` past the end before the first one behind it.
  const auto [behind, into] = ends_.Locate(at);
  if (behind != Ends::kEnd) ends_.SetWeight(behind, ends_.Weight(behind) - into);
  return ends_.Insert(behind, id, into);
}

void AnchorTable::erase_end(Ends::Handle end) noexcept {
  const Ends::Handle next = ends_.Next(end);
  if (next != Ends::kEnd) ends_.SetWeight(next, ends_.Weight(next) + ends_.Weight(end));
  ends_.Erase(end);
}

}  // namespace host::memory
