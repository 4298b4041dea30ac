// The weighted sequence against a plain vector of items and weights: the same order, offsets
// and finds after every insertion, erasure and reweighing, zero weights included.
#include "host/memory/weighted_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host::memory {
namespace {

using Sequence = WeightedSequence<std::string>;

// A fixed sequence of pseudo-random numbers (a linear congruential generator), so that the
// test replays the same operations every time.
class Random {
 public:
  std::size_t Below(std::size_t bound) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return bound == 0 ? 0 : static_cast<std::size_t>(state_ >> 33) % bound;
  }

 private:
  std::uint64_t state_ = 20261218;
};

struct Held {
  Sequence::Handle handle;
  std::string item;
  std::int64_t weight;
};

// Everything the sequence answers, against the plain list `held` in order.
void ExpectLike(const Sequence& sequence, const std::vector<Held>& held) {
  ASSERT_EQ(sequence.size(), held.size());
  std::int64_t offset = 0;
  Sequence::Handle at = sequence.First();
  Sequence::Handle before = Sequence::kEnd;
  for (const Held& h : held) {
    ASSERT_EQ(at, h.handle);
    ASSERT_EQ(sequence.Previous(at), before);
    before = at;
    ASSERT_EQ(sequence[at], h.item);
    ASSERT_EQ(sequence.Weight(at), h.weight);
    ASSERT_EQ(sequence.Offset(at), offset);
    offset += h.weight;
    at = sequence.Next(at);
  }
  EXPECT_EQ(at, Sequence::kEnd);
  EXPECT_EQ(sequence.Previous(Sequence::kEnd), before);
  EXPECT_EQ(sequence.Total(), offset);
  EXPECT_EQ(sequence.Last(), held.empty() ? Sequence::kEnd : held.back().handle);
  // Locate and Find: the first item whose weights up to its own exceed the offset, and how
  // far into it the offset lies.
  std::size_t expected = 0;
  std::int64_t upto = held.empty() ? 0 : held[0].weight;
  for (std::int64_t wanted = -1; wanted <= offset; ++wanted) {
    while (expected < held.size() && upto <= wanted) {
      ++expected;
      if (expected < held.size()) upto += held[expected].weight;
    }
    SCOPED_TRACE("offset " + std::to_string(wanted));
    const Sequence::Place place = sequence.Locate(wanted);
    if (expected < held.size()) {
      ASSERT_EQ(place.item, held[expected].handle);
      ASSERT_EQ(place.into, wanted < 0 ? wanted : wanted - (upto - held[expected].weight));
    } else {
      ASSERT_EQ(place.item, Sequence::kEnd);
      ASSERT_EQ(place.into, wanted - offset);
    }
    ASSERT_EQ(sequence.Find(wanted), place.item);
  }
}

TEST(WeightedSequence, AnswersLikeAPlainList) {
  Random random;
  Sequence sequence;
  std::vector<Held> held;
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    const std::size_t choice = random.Below(held.size() < 4 ? 2 : 5);
    if (choice <= 1) {
      // Inserted before a held item or at the end, weighing 0 to 3.
      const std::size_t at = random.Below(held.size() + 1);
      const auto weight = static_cast<std::int64_t>(random.Below(4));
      const std::string item = "item " + std::to_string(step);
      const Sequence::Handle handle =
          sequence.Insert(at == held.size() ? Sequence::kEnd : held[at].handle, item, weight);
      held.insert(held.begin() + static_cast<std::ptrdiff_t>(at), Held{handle, item, weight});
    } else if (choice <= 3) {
      const std::size_t at = random.Below(held.size());
      sequence.Erase(held[at].handle);
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      Held& h = held[random.Below(held.size())];
      h.weight = static_cast<std::int64_t>(random.Below(5));
      sequence.SetWeight(h.handle, h.weight);
    }
    ExpectLike(sequence, held);
  }
}

TEST(WeightedSequence, PartitionPointFindsTheFirstItemNotBefore) {
  Sequence sequence;
  for (const char* name : {"AMT", "AMT_1", "AMT_10", "AMT_2", "B"}) {
    sequence.Insert(Sequence::kEnd, name, 1);
  }
  struct Case {
    const char* key;
    const char* found;  // nullptr: none
  };
  const Case cases[] = {{"", "AMT"},          {"AMT", "AMT"},      {"AMT_", "AMT_1"},
                        {"AMT_10", "AMT_10"}, {"AMT_11", "AMT_2"}, {"Z", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string key = c.key;
    const Sequence::Handle found =
        sequence.PartitionPoint([&](const std::string& item) { return item < key; });
    if (c.found == nullptr) {
      EXPECT_EQ(found, Sequence::kEnd);
    } else {
      ASSERT_NE(found, Sequence::kEnd);
      EXPECT_EQ(sequence[found], c.found);
    }
  }
}

TEST(WeightedSequence, EmptyAndEmptiedAgain) {
  Sequence sequence;
  EXPECT_EQ(sequence.First(), Sequence::kEnd);
  EXPECT_EQ(sequence.Find(0), Sequence::kEnd);
  const Sequence::Handle only = sequence.Insert(Sequence::kEnd, "only", 2);
  EXPECT_EQ(sequence.Find(-1), only);
  EXPECT_EQ(sequence.Find(1), only);
  EXPECT_EQ(sequence.Find(2), Sequence::kEnd);
  sequence.Erase(only);
  EXPECT_EQ(sequence.size(), 0u);
  EXPECT_EQ(sequence.Total(), 0);
  EXPECT_EQ(sequence.First(), Sequence::kEnd);
  EXPECT_EQ(sequence.Last(), Sequence::kEnd);
}

}  // namespace
}  // namespace host::memory
