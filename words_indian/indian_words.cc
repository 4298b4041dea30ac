// The Indian word engine. amt_words works out the words of every group first, as views of
// the word tables, and only then clears and joins WRDS, so that an error leaves WRDS as it
// was, and so that a conversion allocates nothing once WRDS and in_words have grown.
#include "words_indian/indian_words.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "vb/conversion.h"
#include "vb/error.h"
#include "vb/integer.h"
#include "vb/msgbox.h"
#include "vb/strings.h"

namespace words_indian {

namespace {

constexpr std::string_view kCrore = " crore ";
constexpr std::string_view kLakh = " lakh ";
constexpr std::string_view kThousand = " thousand ";
constexpr std::string_view kHundred = " hundred ";
constexpr std::string_view kAnd = " and ";
constexpr std::string_view kBlank = " ";
// The text of a group that the length of the amount does not reach.
constexpr std::string_view kAbsent = "0";

constexpr std::string_view kDecimalsPrompt = "Only first two decimal places will be considered.";
constexpr std::string_view kDecimalsTitle = "More than two decimal positions";
// The characters that the leading-number rule skips, so the ones that may precede a sign.
constexpr std::string_view kBlanks = " \t\n\r";
constexpr std::string_view kNegativeAmount =
    "The amount is negative: only amounts of zero or more can be written in words";

bool is_digit(char c) { return c >= '0' && c <= '9'; }


// The value of a single character: its digit, or 0 for any other character.
std::int64_t character_value(char c) { return is_digit(c) ? c - '0' : 0; }

// A value as a table index: rounded half to even, as the runtime rounds an index. Past the
// runtime's 32-bit index range it overflows.
std::int64_t table_index(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    throw vb::overflow();
  }
  return static_cast<std::int64_t>(rounded);
}

// The single digit of the hundreds place as the decimal text of its value: a character that
// is not a digit has the value 0.
std::string_view digit_text(const char& c) { return is_digit(c) ? std::string_view(&c, 1) : "0"; }

// Characters [from, to) of text, with from clamped to its start.
std::string_view slice(std::string_view text, std::ptrdiff_t from, std::ptrdiff_t to) {
  const auto start = static_cast<std::size_t>(from < 0 ? 0 : from);
  return text.substr(start, static_cast<std::size_t>(to) - start);
}

// The groups that the last seven characters of an integer text give, and their words.
struct SevenDigitGroups {
  std::string_view U = kAbsent;  // last-two group
  std::string_view H = kAbsent;  // hundreds digit
  std::string_view T = kAbsent;  // thousand group
  std::string_view L = kAbsent;  // lakh group
  Phrase WU, WH, WT, WL;
};

// Cuts the groups below the crore group and takes their words, last-two group first.
SevenDigitGroups last_seven(const converter::WordTables& tables, std::string_view I) {
  SevenDigitGroups groups;
  const auto n = static_cast<std::ptrdiff_t>(I.size());
  if (n == 1) groups.U = I;
  if (n >= 2) groups.U = I.substr(I.size() - 2);
  if (n >= 3) groups.H = digit_text(I[I.size() - 3]);
  if (n >= 4) groups.T = slice(I, n - 5, n - 3);
  if (n >= 6) groups.L = slice(I, n - 7, n - 5);
  groups.WU = two_digit_words(tables, groups.U);
  groups.WH = two_digit_words(tables, groups.H);
  groups.WT = two_digit_words(tables, groups.T);
  groups.WL = two_digit_words(tables, groups.L);
  return groups;
}

// Appends the groups that are not 0, each by its value, with their joiners.
void append_groups(const SevenDigitGroups& groups, std::string& out) {
  if (value_of(groups.L) != 0) {
    groups.WL.append_to(out);
    out.append(kLakh);
  }
  if (value_of(groups.T) != 0) {
    groups.WT.append_to(out);
    out.append(kThousand);
  }
  if (value_of(groups.H) != 0) {
    groups.WH.append_to(out);
    out.append(kHundred);
  }
  if (value_of(groups.U) != 0) groups.WU.append_to(out);
}

// The words of a crore group of three or more characters, a non-zero amount of its own:
// its groups below crore, after its own crore group when that is not 0, and so on inwards.
// The levels are counted first and then written from the left, which keeps the depth of
// the work flat however long the amount is.
std::string crore_words(const converter::WordTables& tables, std::string_view group) {
  std::size_t depth = 0;  // the crore groups nested inside the group
  for (std::string_view head = group; head.size() > 7; ++depth) {
    head.remove_suffix(7);
    if (value_of(head) == 0) break;
  }
  std::string words;
  for (std::size_t level = depth + 1; level-- > 0;) {
    append_groups(last_seven(tables, group.substr(0, group.size() - 7 * level)), words);
    if (level > 0) words.append(kCrore);
  }
  return words;
}

}  // namespace

void INIT_ARR(converter::WordTables& tables) {
  tables.TENS_ARR[2] = "twenty";
  tables.TENS_ARR[3] = "thirty";
  tables.TENS_ARR[4] = "forty";
  tables.TENS_ARR[5] = "fifty";
  tables.TENS_ARR[6] = "sixty";
  tables.TENS_ARR[7] = "seventy";
  tables.TENS_ARR[8] = "eighty";
  tables.TENS_ARR[9] = "ninety";

  tables.ONES_ARR[0] = " ";
  tables.ONES_ARR[1] = "one";
  tables.ONES_ARR[2] = "two";
  tables.ONES_ARR[3] = "three";
  tables.ONES_ARR[4] = "four";
  tables.ONES_ARR[5] = "five";
  tables.ONES_ARR[6] = "six";
  tables.ONES_ARR[7] = "seven";
  tables.ONES_ARR[8] = "eight";
  tables.ONES_ARR[9] = "nine";
  tables.ONES_ARR[10] = "ten";
  tables.ONES_ARR[11] = "eleven";
  tables.ONES_ARR[12] = "twelve";
  tables.ONES_ARR[13] = "thirteen";
  tables.ONES_ARR[14] = "fourteen";
  tables.ONES_ARR[15] = "fifteen";
  tables.ONES_ARR[16] = "sixteen";
  tables.ONES_ARR[17] = "seventeen";
  tables.ONES_ARR[18] = "eighteen";
  tables.ONES_ARR[19] = "nineteen";
}

double value_of(std::string_view text) {
  if (text.size() > 3) return vb::Val(text);
  double value = 0;
  for (const char c : text) {
    if (!is_digit(c)) return vb::Val(text);
    value = value * 10 + (c - '0');
  }
  return value;
}

Phrase two_digit_words(const converter::WordTables& tables, std::string_view g) {
  const double v = value_of(g);
  if (v < 20) return {tables.ONES_ARR[table_index(v)], {}, {}};
  const std::string& tens = tables.TENS_ARR[character_value(g.front())];
  const std::int64_t last = character_value(g.back());
  if (last == 0) return {tens, {}, {}};
  return {tens, kBlank, tables.ONES_ARR[last]};
}

std::string TWO_DIGITS(const converter::WordTables& tables, std::string_view g) {
  std::string words;
  two_digit_words(tables, g).append_to(words);
  return words;
}

std::optional<AmountText> cut_amount(std::string_view ch_amt) {
  const auto sign = ch_amt.find_first_not_of(kBlanks);
  if (sign != std::string_view::npos && ch_amt[sign] == '-') {
    throw vb::invalid_procedure_call(kNegativeAmount);
  }

  const std::size_t point = ch_amt.find('.');
  if (point == std::string_view::npos) return AmountText{ch_amt, {}};

  const std::int16_t p = vb::to_integer(static_cast<std::int64_t>(point) + 1);
  const std::string_view R = ch_amt.substr(static_cast<std::size_t>(p));
  if (R.size() > 2 && vb::MsgBox(kDecimalsPrompt, vb::MsgBoxButtons::kOkCancel, kDecimalsTitle) ==
                          vb::MsgBoxResult::kCancel) {
    return std::nullopt;
  }
  AmountText amount{ch_amt.substr(0, point), std::string(R.substr(0, 2))};
  if (vb::Trim(amount.hundredths).size() < 2) amount.hundredths.push_back('0');
  return amount;
}

void amt_words(const converter::WordTables& tables, std::string& WRDS, const std::string& ch_amt,
               std::string& in_words, const std::string& unt) {
  in_words.clear();
  const std::optional<AmountText> amount = cut_amount(ch_amt);
  if (!amount) return;
  const std::string_view I = amount->integer;
  const std::string_view D = amount->hundredths;

  const Phrase WP = two_digit_words(tables, D);
  const SevenDigitGroups groups = last_seven(tables, I);

  // The crore group: up to nine digits it is at most two and has its two-digit words; a
  // longer amount gives it every character before the last seven.
  const std::string_view C = I.size() > 7 ? I.substr(0, I.size() - 7) : kAbsent;
  std::string long_crore;
  Phrase WC;
  if (C.size() <= 2) {
    WC = two_digit_words(tables, C);
  } else if (value_of(C) != 0) {
    long_crore = crore_words(tables, C);
    WC = {long_crore, {}, {}};
  }

  WRDS.clear();
  if (value_of(C) != 0) {
    WC.append_to(WRDS);
    WRDS.append(kCrore);
  }
  append_groups(groups, WRDS);
  if (value_of(D) != 0) {
    WRDS.append(WRDS.empty() ? kBlank : kAnd).append(unt).append(kBlank);
    WP.append_to(WRDS);
  }
  if (!WRDS.empty()) in_words = WRDS;
}

}  // namespace words_indian
