// What the tests of both word engines share: texts shown between visible delimiters, the
// refusal of a negative amount, a table of amounts checked the same way for either engine,
// and amt_words_each held to amt_words one amount at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vb/error_testing.h"
#include "vb/msgbox.h"
#include "vb/text_testing.h"

namespace words_indian::testing {

inline constexpr char kNegative[] =
    "The amount is negative: only amounts of zero or more can be written in words";
// What WRDS holds before a call, as the words of a last run.
inline constexpr char kPreviousWords[] = "words of the last run";

using vb::testing::Delimited;

struct WordsCase {
  std::string amount;
  std::string expected;
  bool query = false;  // the decimals query is shown (and answered OK)
};

// For each case, converts the amount twice with `words` and checks the words, WRDS after the
// call (every call that gets past the query and any limit leaves the words there, even when
// they are empty), whether the query was shown, and that nothing of one call survives into
// the next.
template <class Words>
void ExpectEveryCase(const std::vector<WordsCase>& cases, Words&& words, const std::string& WRDS,
                     const vb::ScriptedMessageBox& box) {
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(Delimited(c.amount));
    const std::size_t shown_before = box.records().size();
    const std::string first = words(c.amount);
    EXPECT_EQ(Delimited(first), Delimited(c.expected));
    EXPECT_EQ(Delimited(WRDS), Delimited(c.expected));
    EXPECT_EQ(box.records().size() - shown_before, c.query ? 1u : 0u);
    EXPECT_EQ(Delimited(words(c.amount)), Delimited(first));
  }
}

// 3,000 amounts of plain figures from a fixed sequence, the same on every run: 1 to
// most_digits digits, about every third one a zero so that whole groups are zero too, and
// no decimals, a lone point, one or two decimals.
inline std::vector<std::string> SeededAmounts(std::size_t most_digits) {
  std::vector<std::string> amounts;
  std::uint64_t state = 0x9e3779b97f4a7c15;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005 + 1442695040888963407;
    const std::size_t digits = 1 + (state >> 33) % most_digits;
    std::string amount;
    for (std::size_t k = 0; k < digits; ++k) {
      const auto bits = (state >> (3 * k % 60)) + k;
      amount += bits % 3 == 0 ? '0' : static_cast<char>('0' + bits % 10);
    }
    const std::size_t decimals = (state >> 60) % 4;
    if (decimals > 0) amount += '.' + std::to_string(state % 100).substr(0, decimals - 1);
    amounts.push_back(amount);
  }
  return amounts;
}

// Holds amt_words_each (`each(amounts, take)`) to amt_words one amount at a time (`one(amount)`,
// which gives in_words): the seeded amounts with amounts of the general way among them
// (blanks, three decimals whose query is answered OK, the empty text), each in an
// allocation of its own; then the first forty with a negative amount at place 20, which
// raises there, after the words of the twenty before it.
template <class Each, class One>
void ExpectEachAsOneAtATime(Each&& each, One&& one) {
  const char* const general[] = {" 12 345.67 ", "4071.385", " 7 ", "", "0012.5"};
  std::vector<std::unique_ptr<std::string>> held;
  std::vector<const std::string*> amounts;
  for (const std::string& amount : SeededAmounts(15)) {
    if (held.size() % 50 == 7)
      held.push_back(std::make_unique<std::string>(general[held.size() % 5]));
    held.push_back(std::make_unique<std::string>(amount));
  }
  std::vector<std::string> expected;
  for (const auto& amount : held) {
    amounts.push_back(amount.get());
    expected.push_back(one(*amount));
  }
  std::vector<std::string> given;
  const auto take = [&given](const std::string& words) { given.push_back(words); };
  each(std::span<const std::string* const>(amounts), take);
  EXPECT_EQ(given, expected);

  const std::string negative = "-5";
  std::vector<const std::string*> with_negative(amounts.begin(), amounts.begin() + 40);
  with_negative[20] = &negative;
  given.clear();
  EXPECT_TRUE(vb::testing::RaisesError(
      [&] { each(std::span<const std::string* const>(with_negative), take); }, 5, kNegative));
  EXPECT_EQ(given, std::vector<std::string>(expected.begin(), expected.begin() + 20));
}

}  // namespace words_indian::testing
