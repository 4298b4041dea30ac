// The international word engine. Like the Indian one it works out the words of every group
// first, as views of the word tables, and then clears and joins WRDS; the groups are worked
// out from the right, so that HUNDREDS' messages come units first, and joined from the left.
#include "words_international/international_words.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "vb/characters.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace words_international {

namespace {

using words_common::is_digit;
using words_common::Phrase;
using words_common::value_of;

constexpr std::string_view kHundred = " HUNDRED ";
// The joiner after each group of three, units first.
constexpr std::array<std::string_view, 6> kScales = {"",          " THOUSAND ", " MILLION ",
                                                     " BILLION ", " TRILLION ", " QUADRILLION "};
constexpr std::size_t kMostDigits = 18;
constexpr std::string_view kTooManyDigits = " CANNOT BE MORE THAN 999QUADRILLION";
constexpr std::string_view kAnd = " and ";
constexpr std::string_view kBlank = " ";

constexpr std::string_view kLongGroupLeadIn =
    " HUNDREDS ROUTINE RECEIVED A NUMBER > 3 DIGITS. NUMBER is ..'";
constexpr std::string_view kLongGroupTail = "'..";
constexpr std::string_view kLongGroupWords = "ERROR ";
constexpr std::string_view kGroupErrorLeadIn = "ERROR IN ROUTINE HUNDREDS. ERROR IS ...";

// TWO_DIGITS without building its text: the two-digit words, none for a value of 0.
Phrase words_unless_zero(const words_common::WordTables& tables, std::string_view g) {
  const double value = value_of(g);
  if (value == 0) return {};
  return words_common::two_digit_words(tables, g, value);
}

// The words of one group of three: the hundreds word and its joiner, then the words of the
// last two digits.
struct GroupWords {
  Phrase hundreds;
  std::string_view joiner;
  Phrase last_two;

  bool empty() const { return hundreds.empty() && joiner.empty() && last_two.empty(); }
  void append_to(std::string& out) const {
    hundreds.append_to(out);
    out.append(joiner);
    last_two.append_to(out);
  }
};

// HUNDREDS for a group of at most three characters, with its own error trap: an error in
// converting the group is shown and the group has no words.
GroupWords group_words(const words_common::WordTables& tables, std::string_view RUPE) {
  try {
    const vb::Characters R(words_common::trimmed(RUPE));
    const std::string_view last_two = R.size() == 0 ? "0" : R.Right(2);
    GroupWords words;
    words.last_two = words_unless_zero(tables, last_two);
    const std::string_view hundreds = R.size() <= 2 ? "0" : R.Left(1);
    if (hundreds.size() != 1 || !is_digit(hundreds[0])) throw vb::type_mismatch();
    if (hundreds == "0") return words;
    words.hundreds = words_unless_zero(tables, hundreds);
    words.joiner = kHundred;
    return words;
  } catch (const vb::Error& error) {
    vb::MsgBox(std::string(kGroupErrorLeadIn) + error.description());
    return {};
  }
}

// HUNDREDS' words of each group value 0 to 999, as group_words gives them for the digits of
// the value: the hundreds digit and " HUNDRED " unless it is 0, then the last two unless
// they are 0.
constexpr std::array<words_common::GroupText, 1000> GroupTexts() {
  std::array<words_common::GroupText, 1000> texts;
  for (std::size_t value = 1; value < texts.size(); ++value) {
    if (value >= 100) {
      texts[value].append(words_common::kTwoDigitTexts[value / 100].view());
      texts[value].append(kHundred);
    }
    if (value % 100 != 0) texts[value].append(words_common::kTwoDigitTexts[value % 100].view());
  }
  return texts;
}

// The prebuilt texts the words of a plain amount are copied together from, in one letter
// case or as the engine writes them.
struct InternationalTexts {
  std::array<words_common::GroupText, 1000> groups;            // each group of three
  std::array<words_common::ShortText, kScales.size()> scales;  // the joiners, units first
  std::array<words_common::ShortText, 100> two_digits;         // the hundredths
  words_common::ShortText and_joiner;                          // before the unit
};

constexpr InternationalTexts InCase(const InternationalTexts& texts,
                                    words_common::LetterCase letter_case) {
  return {words_common::InCase(texts.groups, letter_case),
          words_common::InCase(texts.scales, letter_case),
          words_common::InCase(texts.two_digits, letter_case),
          words_common::InCase(texts.and_joiner, letter_case)};
}

constexpr InternationalTexts kEngineTexts = {
    GroupTexts(),
    {words_common::ShortText(kScales[0]), words_common::ShortText(kScales[1]),
     words_common::ShortText(kScales[2]), words_common::ShortText(kScales[3]),
     words_common::ShortText(kScales[4]), words_common::ShortText(kScales[5])},
    words_common::kTwoDigitTexts,
    words_common::ShortText(kAnd)};
// The same in each letter case, for finished words; each a constant of its own, which keeps
// every evaluation within what a compiler allows one constant.
constexpr InternationalTexts kUpperTexts = InCase(kEngineTexts, words_common::LetterCase::kUpper);
constexpr InternationalTexts kLowerTexts = InCase(kEngineTexts, words_common::LetterCase::kLower);
constexpr InternationalTexts kProperTexts = InCase(kEngineTexts, words_common::LetterCase::kProper);
// In the order of LetterCase.
constexpr std::array<const InternationalTexts*, words_common::kLetterCases> kCasedTexts = {
    &kUpperTexts, &kLowerTexts, &kProperTexts};

constexpr words_common::ShortText kBlankSlot(kBlank);

// Six groups with their joiners, then " and ", a blank and the hundredths (the unit has
// room of its own).
static_assert(kScales.size() * (words_common::LongestText(kEngineTexts.groups) +
                                words_common::LongestText(kEngineTexts.scales)) +
                  kAnd.size() + kBlank.size() +
                  words_common::LongestText(kEngineTexts.two_digits) <=
              words_common::WordsBuffer::kMostWordsBytes);

// The words of a plain amount of at most eighteen digits before the point with `unit` as
// the unit of the hundredths: each group of three is its arithmetic digit group, empty
// exactly when its value is 0, and HUNDREDS cannot fail on it.
[[gnu::always_inline]] inline void put_plain_amount(words_common::WordsBuffer& out,
                                                    const InternationalTexts& texts,
                                                    const words_common::PlainAmount& amount,
                                                    std::string_view unit) {
  // The groups of three, units first, split off by a constant divisor.
  std::array<std::uint32_t, kScales.size()> groups{};
  std::uint64_t rest = amount.integer;
  for (std::uint32_t& group : groups) {
    group = static_cast<std::uint32_t>(rest % 1000);
    rest /= 1000;
  }
  // Each group is written and kept only when it is not 0, which costs no branch but the one
  // for the number of groups.
  const std::size_t count = (amount.digits + 2) / 3;
  const std::size_t start = out.size();
  for (std::size_t k = count; k-- > 0;) {
    out.put(texts.groups[groups[k]]);
    out.put_if(groups[k] != 0, texts.scales[k]);
  }
  if (amount.hundredths != 0) {
    if (out.size() != start) out.put(texts.and_joiner);
    out.put(unit);
    out.put(kBlankSlot);
    out.put(texts.two_digits[amount.hundredths]);
  }
}

// amt_words for an amount of plain figures with a text for UNT. Returns false, having
// changed nothing, for any other amount, and before INIT_ARR has filled the tables.
bool write_plain_amount(const words_common::WordTables& tables, std::string& WRDS,
                        std::string_view ch_amt, std::string& in_words, const vb::Variant& UNT) {
  const auto* unit = std::get_if<std::string>(&UNT);
  if (!tables.filled() || unit == nullptr ||
      unit->size() > words_common::WordsBuffer::kMostUnitBytes) {
    return false;
  }
  const std::optional<words_common::PlainAmount> amount =
      words_common::plain_amount(ch_amt, kMostDigits);
  if (!amount) return false;
  words_common::WordsBuffer::Storage storage;
  words_common::WordsBuffer out(storage);
  put_plain_amount(out, kEngineTexts, *amount, *unit);
  out.copy_to(WRDS);
  if (out.empty()) {
    in_words.clear();
  } else {
    out.copy_to(in_words);
  }
  return true;
}

}  // namespace

std::string TWO_DIGITS(const words_common::WordTables& tables, std::string_view g) {
  std::string words;
  words_unless_zero(tables, g).append_to(words);
  return words;
}

std::string HUNDREDS(const words_common::WordTables& tables, const std::string& RUPE) {
  if (vb::Len(RUPE) > 3) {
    vb::MsgBox(std::string(kLongGroupLeadIn) + RUPE + std::string(kLongGroupTail));
    return std::string(kLongGroupWords);
  }
  std::string words;
  group_words(tables, RUPE).append_to(words);
  return words;
}

bool append_finished_words(const words_common::WordTables& tables,
                           const words_common::PlainAmount& amount,
                           const words_common::Finish& finish, std::string& out) {
  if (!tables.filled() || !finish.fits() || amount.digits > kMostDigits) return false;
  words_common::WordsBuffer::Storage storage;
  words_common::WordsBuffer words(storage);
  words.put(finish.unit1);
  words.put(' ');
  put_plain_amount(words, *kCasedTexts[static_cast<std::size_t>(finish.letter_case)], amount,
                   finish.unit2);
  words.put(finish.tail);
  words.append_to(out);
  return true;
}

bool append_finished_words(const words_common::WordTables& tables, std::string_view ch_amt,
                           const words_common::Finish& finish, std::string& out) {
  const std::optional<words_common::PlainAmount> amount =
      words_common::plain_amount(ch_amt, kMostDigits);
  return amount && append_finished_words(tables, *amount, finish, out);
}

void amt_words(const words_common::WordTables& tables, std::string& WRDS, const std::string& ch_amt,
               std::string& in_words, const vb::Variant& UNT) {
  if (&ch_amt != &in_words && write_plain_amount(tables, WRDS, ch_amt, in_words, UNT)) return;
  in_words.clear();
  const std::optional<words_common::AmountText> amount = words_common::cut_amount(ch_amt);
  if (!amount) return;
  const vb::Characters I(amount->integer);
  const std::string_view D = amount->hundredths();

  const Phrase WP = words_unless_zero(tables, D);
  if (I.size() > kMostDigits) {
    in_words = kTooManyDigits;
    return;
  }

  // The groups of three characters from the right; the leftmost may be shorter, a group
  // that the amount does not reach has no words.
  std::array<GroupWords, kScales.size()> groups;
  for (std::size_t k = 0; k == 0 || 3 * k < I.size(); ++k) {
    const std::size_t end = I.size() - 3 * k;
    groups[k] = group_words(tables, I.Slice(end > 3 ? end - 3 : 0, end));
  }

  // Each group is tested by its words, the hundredths by their value.
  WRDS.clear();
  for (std::size_t k = groups.size(); k-- > 0;) {
    if (groups[k].empty()) continue;
    groups[k].append_to(WRDS);
    WRDS.append(kScales[k]);
  }
  if (value_of(D) != 0) {
    if (!WRDS.empty()) WRDS.append(kAnd);
    if (const auto* text = std::get_if<std::string>(&UNT)) {
      WRDS.append(*text);
    } else {
      WRDS.append(vb::CStr(UNT));
    }
    WRDS.append(kBlank);
    WP.append_to(WRDS);
  }
  if (!WRDS.empty()) in_words = WRDS;
}

}  // namespace words_international
