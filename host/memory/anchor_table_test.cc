// The table of stretches against FollowEdit applied to every stretch in turn: the same
// stretches after every edit, addition, setting and freeing, with edits that start and end
// on the stretches' own ends as often as between them, so that stretches are met, passed,
// held, emptied and placed.
#include "host/memory/anchor_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>

#include "host/memory/follow_edit.h"

namespace host::memory {
namespace {

// A fixed sequence of pseudo-random numbers (a linear congruential generator), so that the
// test replays the same steps every time.
class Random {
 public:
  std::int32_t Below(std::int32_t bound) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return bound <= 0 ? 0 : static_cast<std::int32_t>((state_ >> 33) % std::uint64_t(bound));
  }

 private:
  std::uint64_t state_ = 1218;
};

class Model {
 public:
  explicit Model(std::int32_t length) : length_(length) {}

  // A position in the text: the start or end of a held stretch, next to one, or anywhere.
  std::int32_t Position() {
    if (!held_.empty() && random_.Below(3) != 0) {
      auto it = held_.begin();
      std::advance(it, random_.Below(static_cast<std::int32_t>(held_.size())));
      const std::int32_t end = random_.Below(2) == 0 ? it->second.start : it->second.end;
      return std::clamp(end + random_.Below(3) - 1, 0, length_);
    }
    return random_.Below(length_ + 1);
  }
  Extent Stretch() {
    const std::int32_t a = Position();
    const std::int32_t b = Position();
    return Extent{std::min(a, b), std::max(a, b)};
  }

  void Step(AnchorTable& table) {
    const std::int32_t choice = random_.Below(held_.size() < 3 ? 2 : 8);
    if (choice <= 1) {
      const Extent extent = Stretch();
      held_[table.Add(extent)] = extent;
    } else if (choice <= 4) {
      const Extent stretch = Stretch();
      const Edit edit{stretch.start, stretch.end, random_.Below(6)};
      table.Follow(edit);
      for (auto& [id, extent] : held_) extent = FollowEdit(extent, edit);
      length_ += edit.length - (edit.end - edit.start);
    } else {
      auto it = held_.begin();
      std::advance(it, random_.Below(static_cast<std::int32_t>(held_.size())));
      if (choice == 5) {
        table.Free(it->first);
        held_.erase(it);
      } else {
        it->second = Stretch();
        table.Set(it->first, it->second);
      }
    }
  }

  void ExpectLike(const AnchorTable& table) const {
    for (const auto& [id, extent] : held_) {
      SCOPED_TRACE("stretch " + std::to_string(id));
      const Extent got = table.Get(id);
      ASSERT_EQ(got.start, extent.start);
      ASSERT_EQ(got.end, extent.end);
    }
  }

 private:
  Random random_;
  std::int32_t length_;
  std::map<AnchorTable::Id, Extent> held_;
};

TEST(AnchorTable, FollowsEditsLikeEachStretchAlone) {
  AnchorTable table;
  Model model(40);
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    model.Step(table);
    model.ExpectLike(table);
  }
}

TEST(AnchorTable, StretchesHeldThroughManyEditsAndSetAgain) {
  // A stretch behind every edit, one holding them all, one set after every edit as the
  // selection is, and one freed and added again; their slots are reused.
  AnchorTable table;
  const AnchorTable::Id behind = table.Add({50, 60});
  const AnchorTable::Id holding = table.Add({0, 60});
  const AnchorTable::Id selection = table.Add({0, 0});
  Extent behind_extent{50, 60};
  Extent holding_extent{0, 60};
  for (std::int32_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const Edit edit{i * 4, i * 4 + 3, 5};
    table.Follow(edit);
    behind_extent = FollowEdit(behind_extent, edit);
    holding_extent = FollowEdit(holding_extent, edit);
    table.Set(selection, {edit.start, edit.start + edit.length});
    const AnchorTable::Id passing = table.Add({edit.start, edit.start + 1});
    table.Free(passing);
    EXPECT_EQ(table.Add({1, 2}), passing);
    table.Free(passing);
    ASSERT_EQ(table.Get(behind).start, behind_extent.start);
    ASSERT_EQ(table.Get(behind).end, behind_extent.end);
    ASSERT_EQ(table.Get(holding).start, holding_extent.start);
    ASSERT_EQ(table.Get(holding).end, holding_extent.end);
    ASSERT_EQ(table.Get(selection).start, edit.start);
    ASSERT_EQ(table.Get(selection).end, edit.start + edit.length);
  }
  EXPECT_EQ(behind_extent.start, 70);
  EXPECT_EQ(holding_extent.end, 80);
}

}  // namespace
}  // namespace host::memory
