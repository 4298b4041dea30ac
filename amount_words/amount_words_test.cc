// The words of amounts one after another, as `orvel words` prints them: held byte for
// byte to the general way over seeded amounts in both numberings and with other settings,
// and, for amounts of plain figures, made without an allocation once the buffers have
// grown. The program counts every allocation of its own, which is why it is one of its own.
#include "amount_words/amount_words.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "converter/amount.h"
#include "converter/finish.h"
#include "converter/finish_testing.h"
#include "converter/messages.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "vb/strings.h"
#include "words_common/word_tables_testing.h"
#include "words_indian/indian_words.h"
#include "words_international/international_words.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }

namespace amount_words {
namespace {

std::string Delimited(std::string_view text) { return "«" + std::string(text) + "»"; }

// Amounts from a fixed sequence: plain figures of 1 to `most_digits` digits with no point,
// a lone point or one or two decimals, and unless `plain_only` every fifth one with blanks,
// a grouping, more decimals, letters or a sign.
std::vector<std::string> SeededAmounts(std::uint64_t most_digits, bool plain_only) {
  std::vector<std::string> amounts;
  std::uint64_t state = 0xa409'3822'299f'31d0;
  const auto next = [&] {
    state = state * 6364136223846793005 + 1442695040888963407;
    return state >> 33;
  };
  for (int i = 0; i < 4000; ++i) {
    std::string amount;
    const std::uint64_t digits = 1 + next() % most_digits;
    for (std::uint64_t k = 0; k < digits; ++k) amount += static_cast<char>('0' + next() % 10);
    const std::uint64_t decimals = next() % 4;
    if (decimals > 0) amount += '.';
    for (std::uint64_t k = 1; k < decimals; ++k) amount += static_cast<char>('0' + next() % 10);
    if (!plain_only && i % 5 == 4) {
      constexpr const char* kOthers[] = {" ", ",", "37", "Rs ", "-", "\t", "&H"};
      amount.insert(next() % (amount.size() + 1), kOthers[next() % 7]);
    }
    amounts.push_back(amount);
  }
  return amounts;
}

// The general way: the amount read by the two rules, the engine composing from its tables,
// the words finished step by step.
std::string GeneralWords(const WordsSettings& settings, const std::string& figures) {
  words_common::WordTables tables;
  words_indian::INIT_ARR(tables);
  words_common::testing::WordTablesAccess::Unmark(tables);
  const std::string amount = converter::AmountText(figures);
  std::string WRDS;
  std::string in_words;
  if (settings.international) {
    words_international::amt_words(tables, WRDS, amount, in_words,
                                   vb::Variant(std::string(converter::kPlaceholder)));
  } else {
    words_indian::amt_words(tables, WRDS, amount, in_words, std::string(converter::kPlaceholder));
  }
  const std::string cased = converter::testing::ConvertCase(
      in_words + std::string(converter::kOnly), vb::Trim(settings.kcase));
  return settings.unit1 + " " + converter::testing::ReplacePlaceholder(cased, settings.unit2);
}

// The words, or the error raised.
template <class Words>
std::string Outcome(Words words) {
  try {
    return Delimited(words());
  } catch (const vb::Error& error) {
    return "error " + std::to_string(error.number());
  }
}

const WordsSettings kSettings[] = {
    {},
    {.international = true},
    {.international = false, .unit1 = "Rs", .unit2 = "p", .kcase = " Proper"},
    {.international = true, .unit1 = "₹", .unit2 = "पैसे", .kcase = "lower"},
    {.international = true, .unit1 = "us$", .unit2 = " cents ** ", .kcase = "PROPER"},
    {.international = false, .unit1 = "rs", .unit2 = "PAISE", .kcase = " lower "},
    // Units longer than the one pass copies whole go the general way.
    {.international = false, .unit1 = std::string(70, 'r'), .unit2 = "p", .kcase = "Proper"},
    {.international = true, .unit1 = "r", .unit2 = std::string(65, 'p'), .kcase = ""},
};

TEST(AmountWords, GivesTheWordsOfTheGeneralWay) {
  auto box = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed(box);
  const std::vector<std::string> amounts = SeededAmounts(20, false);
  for (const WordsSettings& settings : kSettings) {
    AmountWords words(settings);
    for (const std::string& amount : amounts) {
      SCOPED_TRACE(Delimited(amount) + (settings.international ? " international " : " ") +
                   settings.kcase);
      ASSERT_EQ(Outcome([&] { return words.Finished(amount); }),
                Outcome([&] { return GeneralWords(settings, amount); }));
    }
  }
}

// A cell cannot answer the query of more than two decimals: the first two are taken, the
// words are those of the answer OK, and nothing is asked.
TEST(AmountWords, TakesTheFirstTwoDecimalsWithoutAsking) {
  const std::vector<std::string> amounts = SeededAmounts(20, false);
  for (WordsSettings settings : kSettings) {
    AmountWords asking(settings);
    settings.first_two_decimals = true;
    AmountWords first_two(settings);
    for (const std::string& amount : amounts) {
      SCOPED_TRACE(Delimited(amount) + (settings.international ? " international" : ""));
      auto answered_ok = std::make_shared<vb::ScriptedMessageBox>(vb::MsgBoxResult::kOk);
      std::string expected;
      {
        vb::ScopedMessageBox installed(answered_ok);
        expected = Outcome([&] { return asking.Finished(amount); });
      }
      auto silent = std::make_shared<vb::ScriptedMessageBox>(vb::MsgBoxResult::kCancel);
      vb::ScopedMessageBox installed(silent);
      ASSERT_EQ(Outcome([&] { return first_two.Finished(amount); }), expected);
      ASSERT_EQ(silent->prompts(), std::vector<std::string>{});
    }
  }
}

// Plain figures as the engines take them whole: as many digits as the reading writes back
// unchanged (fifteen significant digits with the two decimals).
TEST(AmountWords, AllocatesNothingForPlainFiguresOnceItsBuffersHaveGrown) {
  for (const WordsSettings& settings : kSettings) {
    SCOPED_TRACE(settings.international ? "international" : "Indian");
    const std::vector<std::string> amounts = SeededAmounts(13, true);
    AmountWords words(settings);
    for (const std::string& amount : amounts) words.Finished(amount);
    std::size_t bytes = 0;
    const std::uint64_t before = allocations;
    for (const std::string& amount : amounts) bytes += words.Finished(amount).size();
    EXPECT_EQ(allocations - before, 0u);
    EXPECT_GT(bytes, 40 * amounts.size());
  }
}

}  // namespace
}  // namespace amount_words
