// The rules by which a stretch follows an edit, at the boundaries that the selection
// operations alone do not reach.
#include "host/memory/follow_edit.h"

#include <gtest/gtest.h>

#include <limits>

namespace host::memory {
namespace {

TEST(FollowEdit, KeepsCoveringTheSameText) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* story;
    Extent extent;
    Edit edit;
    Extent expected;
  };
  const Case cases[] = {
      {"empty, at the start of a deletion", {3, 3}, {3, 8, 0}, {3, 3}},
      {"empty, at the end of a deletion", {8, 8}, {3, 8, 0}, {3, 3}},
      {"empty, inside a deletion", {5, 5}, {3, 8, 0}, {3, 3}},
      {"starting where replaced text ends", {8, 10}, {3, 8, 2}, {5, 7}},
      {"ending where replaced text starts", {0, 3}, {3, 8, 2}, {0, 3}},
      {"sharing the start of a longer replacement", {3, 5}, {3, 8, 1}, {3, 3}},
      {"holding a replacement at its end", {0, 8}, {5, 8, 4}, {0, 9}},
      {"the head replaced", {5, 10}, {3, 7, 6}, {9, 12}},
      {"far behind, in a text near the largest length",
       {kMax - 2, kMax - 1},
       {0, 4, 1},
       {kMax - 5, kMax - 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const Extent followed = FollowEdit(c.extent, c.edit);
    EXPECT_EQ(followed.start, c.expected.start);
    EXPECT_EQ(followed.end, c.expected.end);
  }
}

TEST(FollowEdit, EndsOutsideTheEditedStretchStayBeforeItAndMoveBehindIt) {
  // Every extent and edit of a short text: an extent with no end from the edit's start to
  // its end moves each end by where it lies alone.
  constexpr std::int32_t kLength = 7;
  for (std::int32_t start = 0; start <= kLength; ++start) {
    for (std::int32_t end = start; end <= kLength; ++end) {
      for (std::int32_t length = 0; length <= 3; ++length) {
        const Edit edit{start, end, length};
        const std::int32_t delta = length - (end - start);
        const auto moved = [&](std::int32_t at) { return at < start ? at : at + delta; };
        for (std::int32_t from = 0; from <= kLength; ++from) {
          for (std::int32_t to = from; to <= kLength; ++to) {
            const auto met = [&](std::int32_t at) { return start <= at && at <= end; };
            if (met(from) || met(to)) continue;
            SCOPED_TRACE(testing::Message() << "extent " << from << ".." << to << ", edit " << start
                                            << ".." << end << " by " << length);
            const Extent followed = FollowEdit(Extent{from, to}, edit);
            EXPECT_EQ(followed.start, moved(from));
            EXPECT_EQ(followed.end, moved(to));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace host::memory
