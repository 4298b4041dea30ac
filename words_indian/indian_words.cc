// The Indian word engine. amt_words works out the words of every group first, as views of
// the word tables, and only then clears and joins WRDS, so that an error leaves WRDS as it
// was, and so that a conversion allocates nothing once WRDS and in_words have grown.
#include "words_indian/indian_words.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "vb/characters.h"
#include "vb/conversion.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace words_indian {

using words_common::AmountText;
using words_common::cut_amount;
using words_common::GroupText;
using words_common::is_digit;
using words_common::kTwoDigitTexts;
using words_common::LetterCase;
using words_common::Phrase;
using words_common::plain_amount;
using words_common::PlainAmount;
using words_common::ShortText;
using words_common::two_digit_words;
using words_common::value_of;
using words_common::WordsBuffer;

namespace {

constexpr std::string_view kCrore = " crore ";
constexpr std::string_view kLakh = " lakh ";
constexpr std::string_view kThousand = " thousand ";
constexpr std::string_view kHundred = " hundred ";
constexpr std::string_view kAnd = " and ";
constexpr std::string_view kBlank = " ";
// The text of a group that the length of the amount does not reach.
constexpr std::string_view kAbsent = "0";

// The character of the hundreds place as the decimal text of its value: a character that
// is not a digit has the value 0.
std::string_view digit_text(std::string_view c) {
  return c.size() == 1 && is_digit(c[0]) ? c : "0";
}

// The character position `n` places before `end`, or the start.
std::size_t before(std::size_t end, std::size_t n) { return end > n ? end - n : 0; }

// A digit group, its value and its words.
struct Group {
  std::string_view text = kAbsent;
  double value = 0;
  Phrase words;
};

// The groups that the last seven characters of an integer text give.
struct SevenDigitGroups {
  Group U;  // last-two group
  Group H;  // hundreds digit
  Group T;  // thousand group
  Group L;  // lakh group
};

// Takes the value and the words of a group whose text is cut.
void take_words(const words_common::WordTables& tables, Group& group) {
  group.value = value_of(group.text);
  group.words = two_digit_words(tables, group.text, group.value);
}

// Cuts the groups below the crore group from the first n characters of I and takes their
// words, last-two group first.
SevenDigitGroups last_seven(const words_common::WordTables& tables, const vb::Characters& I,
                            std::size_t n) {
  SevenDigitGroups groups;
  if (n >= 1) groups.U.text = I.Slice(before(n, 2), n);
  if (n >= 3) groups.H.text = digit_text(I.Slice(n - 3, n - 2));
  if (n >= 4) groups.T.text = I.Slice(before(n, 5), n - 3);
  if (n >= 6) groups.L.text = I.Slice(before(n, 7), n - 5);
  take_words(tables, groups.U);
  take_words(tables, groups.H);
  take_words(tables, groups.T);
  take_words(tables, groups.L);
  return groups;
}

// Appends the groups that are not 0, each by its value, with their joiners.
void append_groups(const SevenDigitGroups& groups, std::string& out) {
  if (groups.L.value != 0) {
    groups.L.words.append_to(out);
    out.append(kLakh);
  }
  if (groups.T.value != 0) {
    groups.T.words.append_to(out);
    out.append(kThousand);
  }
  if (groups.H.value != 0) {
    groups.H.words.append_to(out);
    out.append(kHundred);
  }
  if (groups.U.value != 0) groups.U.words.append_to(out);
}

// The words of a crore group of three or more characters, the first `size` characters of
// I, a non-zero amount of its own: its groups below crore, after its own crore group when
// that is not 0, and so on inwards. The levels are counted first and then written from the
// left, which keeps the depth of the work flat however long the amount is.
std::string crore_words(const words_common::WordTables& tables, const vb::Characters& I,
                        std::size_t size) {
  std::size_t depth = 0;  // the crore groups nested inside the group
  for (std::size_t head = size; head > 7; ++depth) {
    head -= 7;
    if (value_of(I.Left(head)) == 0) break;
  }
  std::string words;
  for (std::size_t level = depth + 1; level-- > 0;) {
    append_groups(last_seven(tables, I, size - 7 * level), words);
    if (level > 0) words.append(kCrore);
  }
  return words;
}

// The words of each two-digit group value followed by `joiner`, the empty text for 0.
constexpr std::array<GroupText, 100> GroupsWith(std::string_view joiner) {
  std::array<GroupText, 100> texts;
  for (std::size_t value = 1; value < texts.size(); ++value) {
    texts[value].append(kTwoDigitTexts[value].view());
    texts[value].append(joiner);
  }
  return texts;
}

// The words of the last three digits of each value 0 to 999: the hundreds digit and
// " hundred " unless it is 0, then the last two unless they are 0.
constexpr std::array<GroupText, 1000> LastThreeTexts() {
  std::array<GroupText, 1000> texts;
  for (std::size_t value = 1; value < texts.size(); ++value) {
    if (value >= 100) {
      texts[value].append(kTwoDigitTexts[value / 100].view());
      texts[value].append(kHundred);
    }
    if (value % 100 != 0) texts[value].append(kTwoDigitTexts[value % 100].view());
  }
  return texts;
}

// The prebuilt texts the words of a plain amount are copied together from, in one letter
// case.
struct IndianTexts {
  std::array<GroupText, 100> crore;        // a two-digit crore group and " crore "
  std::array<GroupText, 100> lakh;         // a two-digit lakh group and " lakh "
  std::array<GroupText, 100> thousand;     // a two-digit thousand group and " thousand "
  std::array<GroupText, 1000> last_three;  // the hundreds digit and the last two
  std::array<ShortText, 100> two_digits;   // the hundredths
  ShortText crore_joiner;                  // between the levels of seven digits
  ShortText and_joiner;                    // before the unit of the hundredths
};

constexpr IndianTexts InCase(const IndianTexts& texts, LetterCase letter_case) {
  return {words_common::InCase(texts.crore, letter_case),
          words_common::InCase(texts.lakh, letter_case),
          words_common::InCase(texts.thousand, letter_case),
          words_common::InCase(texts.last_three, letter_case),
          words_common::InCase(texts.two_digits, letter_case),
          words_common::InCase(texts.crore_joiner, letter_case),
          words_common::InCase(texts.and_joiner, letter_case)};
}

// The engine's own words, as INIT_ARR's tables compose them: in lower case.
constexpr IndianTexts kEngineTexts = {GroupsWith(kCrore), GroupsWith(kLakh), GroupsWith(kThousand),
                                      LastThreeTexts(),   kTwoDigitTexts,    ShortText(kCrore),
                                      ShortText(kAnd)};
// The same in each letter case, for finished words; each a constant of its own, which keeps
// every evaluation within what a compiler allows one constant.
constexpr IndianTexts kUpperTexts = InCase(kEngineTexts, LetterCase::kUpper);
constexpr IndianTexts kLowerTexts = InCase(kEngineTexts, LetterCase::kLower);
constexpr IndianTexts kProperTexts = InCase(kEngineTexts, LetterCase::kProper);
// In the order of LetterCase.
constexpr std::array<const IndianTexts*, words_common::kLetterCases> kCasedTexts = {
    &kUpperTexts, &kLowerTexts, &kProperTexts};

constexpr ShortText kBlankSlot(kBlank);

// The longest integer part has three levels of seven digits; then " and ", a blank and
// the hundredths (the unit has room of its own).
static_assert(3 * (words_common::LongestText(kEngineTexts.lakh) +
                   words_common::LongestText(kEngineTexts.thousand) +
                   words_common::LongestText(kEngineTexts.last_three) + kCrore.size()) +
                  kAnd.size() + kBlank.size() +
                  words_common::LongestText(kEngineTexts.two_digits) <=
              WordsBuffer::kMostWordsBytes);

// The words of a level of seven digits: lakh, thousand and the last three. These pieces are
// always inlined, so that each caller copies from its own tables at fixed places.
[[gnu::always_inline]] inline void put_seven(WordsBuffer& out, const IndianTexts& texts,
                                             std::uint32_t level) {
  out.put(texts.lakh[level / 100'000]);
  out.put(texts.thousand[level / 1'000 % 100]);
  out.put(texts.last_three[level % 1'000]);
}

constexpr std::uint64_t kCroreValue = 10'000'000;

// The words of the integer part of a plain amount of up to nineteen digits, as the cut of
// its text gives them: up to nine digits a crore group of at most two digits; beyond, each
// level of seven digits joined to the next by " crore ", from the highest that is not 0,
// a level of zeros within the amount included (ten crore crore is «one crore  crore »).
[[gnu::always_inline]] inline void put_integer(WordsBuffer& out, const IndianTexts& texts,
                                               std::uint64_t value) {
  if (value < 100 * kCroreValue) {
    const auto v = static_cast<std::uint32_t>(value);
    out.put(texts.crore[v / kCroreValue]);
    put_seven(out, texts, v % kCroreValue);
    return;
  }
  if (value >= kCroreValue * kCroreValue) {
    put_seven(out, texts, static_cast<std::uint32_t>(value / (kCroreValue * kCroreValue)));
    out.put(texts.crore_joiner);
  }
  put_seven(out, texts, static_cast<std::uint32_t>(value / kCroreValue % kCroreValue));
  out.put(texts.crore_joiner);
  put_seven(out, texts, static_cast<std::uint32_t>(value % kCroreValue));
}

// The hundredths and their unit behind the words, when they are not 0.
[[gnu::always_inline]] inline void put_hundredths(WordsBuffer& out, const IndianTexts& texts,
                                                  std::uint32_t hundredths, std::string_view unit,
                                                  bool no_words) {
  if (hundredths == 0) return;
  out.put(no_words ? kBlankSlot : texts.and_joiner);
  out.put(unit);
  out.put(kBlankSlot);
  out.put(texts.two_digits[hundredths]);
}

// The most digits before the point that a plain amount's value holds.
constexpr std::size_t kMostPlainDigits = 19;

// amt_words for an amount of plain figures, whose groups are the arithmetic digit groups of
// its value: the same words as the cut of the amount text gives, without a text or a number
// of its own for each group. Returns false, having changed nothing, for any other amount,
// and before INIT_ARR has filled the tables.
bool write_plain_amount(const words_common::WordTables& tables, std::string& WRDS,
                        std::string_view ch_amt, std::string& in_words, const std::string& unt) {
  if (!tables.filled() || unt.size() > WordsBuffer::kMostUnitBytes || &unt == &WRDS) {
    return false;
  }
  const std::optional<PlainAmount> amount = plain_amount(ch_amt, kMostPlainDigits);
  if (!amount) return false;

  WordsBuffer::Storage storage;
  WordsBuffer out(storage);
  put_integer(out, kEngineTexts, amount->integer);
  put_hundredths(out, kEngineTexts, amount->hundredths, unt, out.empty());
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
  two_digit_words(tables, g).append_to(words);
  return words;
}

bool append_finished_words(const words_common::WordTables& tables, const PlainAmount& amount,
                           const words_common::Finish& finish, std::string& out) {
  if (!tables.filled() || !finish.fits() || amount.digits > kMostPlainDigits) return false;
  const IndianTexts& texts = *kCasedTexts[static_cast<std::size_t>(finish.letter_case)];

  WordsBuffer::Storage storage;
  WordsBuffer words(storage);
  words.put(finish.unit1);
  words.put(' ');
  const std::size_t start = words.size();
  put_integer(words, texts, amount.integer);
  put_hundredths(words, texts, amount.hundredths, finish.unit2, words.size() == start);
  words.put(finish.tail);
  words.append_to(out);
  return true;
}

bool append_finished_words(const words_common::WordTables& tables, std::string_view ch_amt,
                           const words_common::Finish& finish, std::string& out) {
  const std::optional<PlainAmount> amount = plain_amount(ch_amt, kMostPlainDigits);
  return amount && append_finished_words(tables, *amount, finish, out);
}

void amt_words(const words_common::WordTables& tables, std::string& WRDS, const std::string& ch_amt,
               std::string& in_words, const std::string& unt) {
  if (&ch_amt != &in_words && &unt != &in_words &&
      write_plain_amount(tables, WRDS, ch_amt, in_words, unt)) {
    return;
  }
  in_words.clear();
  const std::optional<AmountText> amount = cut_amount(ch_amt);
  if (!amount) return;
  const vb::Characters I(amount->integer);
  const std::size_t n = I.size();

  Group D;
  D.text = amount->hundredths();
  take_words(tables, D);
  const SevenDigitGroups groups = last_seven(tables, I, n);

  // The crore group: up to nine digits it is at most two and has its two-digit words; a
  // longer amount gives it every character before the last seven.
  Group C;
  const std::size_t crore_size = n > 7 ? n - 7 : 0;
  if (crore_size > 0) C.text = I.Left(crore_size);
  std::string long_crore;
  if (crore_size <= 2) {
    take_words(tables, C);
  } else {
    C.value = value_of(C.text);
    if (C.value != 0) long_crore = crore_words(tables, I, crore_size);
    C.words = {long_crore, {}, {}};
  }

  WRDS.clear();
  if (C.value != 0) {
    C.words.append_to(WRDS);
    WRDS.append(kCrore);
  }
  append_groups(groups, WRDS);
  if (D.value != 0) {
    WRDS.append(WRDS.empty() ? kBlank : kAnd).append(unt).append(kBlank);
    D.words.append_to(WRDS);
  }
  if (!WRDS.empty()) in_words = WRDS;
}

}  // namespace words_indian
