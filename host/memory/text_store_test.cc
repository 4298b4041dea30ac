// The chunked text against a plain string: the same text and the same search results after
// every edit, with chunks small enough that edits and hits straddle their boundaries.
#include "host/memory/text_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "host/memory/code_points.h"

namespace host::memory {
namespace {

// A fixed sequence of pseudo-random numbers (a linear congruential generator), so that the
// test replays the same edits every time.
class Sequence {
 public:
  std::size_t Below(std::size_t bound) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return bound == 0 ? 0 : static_cast<std::size_t>(state_ >> 33) % bound;
  }

 private:
  std::uint64_t state_ = 20240601;
};

TEST(TextStore, EditsAndSearchesLikeAPlainText) {
  const std::u32string alphabet = U"!@#a₹\r";
  const std::u32string needles[] = {U"!@#", U"!", U"a", U"#a!@", U"₹\r"};
  for (const std::size_t chunk : {1u, 2u, 3u, 7u, 4096u}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk));
    Sequence random;
    std::u32string plain = U"!@#Rs,Paise,!@# ₹";
    TextStore store(plain, chunk);
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE(step);
      // Replace a stretch of up to five characters by up to six new ones.
      const std::size_t start = random.Below(plain.size() + 1);
      const std::size_t end =
          start + random.Below(std::min<std::size_t>(5, plain.size() - start) + 1);
      std::u32string text;
      for (std::size_t n = random.Below(7); n > 0; --n)
        text += alphabet[random.Below(alphabet.size())];
      plain.replace(start, end - start, text);
      store.Replace(start, end, text);
      ASSERT_EQ(store.size(), plain.size());
      ASSERT_TRUE(store.Substr(0, store.size()) == plain);

      // Every hit of every needle in turn, and the first hit from a few starts.
      for (const std::u32string& needle : needles) {
        for (std::size_t from = 0; from <= plain.size();) {
          const std::size_t hit = plain.find(needle, from);
          ASSERT_EQ(store.Find(needle, from), hit) << "from " << from;
          from = hit == std::u32string::npos ? plain.size() + 1 : hit + 1;
        }
        for (int n = 0; n < 3; ++n) {
          const std::size_t from = random.Below(plain.size() + 2);
          ASSERT_EQ(store.Find(needle, from), plain.find(needle, from)) << "from " << from;
        }
      }
      const std::size_t at = random.Below(plain.size() + 1);
      const std::size_t length = random.Below(plain.size() - at + 1);
      ASSERT_TRUE(store.Substr(at, length) == plain.substr(at, length));
    }
  }
}

// A text built a piece at a time reads as the whole text would: pieces of every size, of
// narrow and wide characters, UTF-8 with bytes that are not UTF-8 among them, and UTF-8 long
// enough to be decoded in slices, one cut through a sequence's continuation bytes.
TEST(TextStore, BuiltAPieceAtATimeReadsAsTheWhole) {
  const std::string utf8_pieces[] = {"Rs ", "₹", "\xE2\x82", "\xAC", "\xFF", "a\r", "रुपये", ""};
  for (const std::size_t chunk : {1u, 3u, 4096u}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk));
    Sequence random;
    std::string whole;
    TextStore store({}, chunk);
    for (int step = 0; step < 300; ++step) {
      const std::string& piece = utf8_pieces[random.Below(std::size(utf8_pieces))];
      if (random.Below(2) == 0) {
        store.AppendUtf8(piece);
      } else {
        store.Append(DecodeUtf8(piece));
      }
      whole += piece;
    }
    // Appended code points are the piece's own: a sequence cut between two appends is two
    // pieces of text, as it is in the document it came from.
    std::u32string expected;
    Sequence replay;
    for (int step = 0; step < 300; ++step) {
      const std::string& piece = utf8_pieces[replay.Below(std::size(utf8_pieces))];
      replay.Below(2);
      expected += DecodeUtf8(piece);
    }
    ASSERT_EQ(store.size(), expected.size());
    EXPECT_TRUE(store.Substr(0, store.size()) == expected);
    EXPECT_EQ(store.Find(U"₹a", 0), expected.find(U"₹a"));
  }
  // A long UTF-8 text: its slices are cut where no sequence is cut.
  std::string long_text;
  while (long_text.size() < 200'000) long_text += "a₹\xE2\x82\xAC\x80\x80\x80\x80\x80 रु";
  const TextStore store = TextStore::FromUtf8(long_text, 4096);
  EXPECT_TRUE(store.Substr(0, store.size()) == DecodeUtf8(long_text));
}

TEST(TextStore, EmptyTextsAndNeedles) {
  TextStore store;
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(store.Find(U"!@#", 0), TextStore::npos);
  store.Replace(0, 0, U"!@#");
  EXPECT_EQ(store.Find(U"!@#", 0), 0u);
  EXPECT_EQ(store.Find(U"", 0), TextStore::npos);
  store.Replace(0, 3, U"");
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(store.Substr(0, 0).empty());
}

}  // namespace
}  // namespace host::memory
