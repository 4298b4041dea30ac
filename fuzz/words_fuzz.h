// The word engines under fuzzing: an amount of any bytes and an answer to the decimals
// query go through amt_words twice, once on tables with the prebuilt two-digit texts and
// once on tables without them, which take the engine's general path. Both must raise the
// same error or none, show the same messages, and leave the same words in in_words and
// WRDS; words that come back are made of the table words and the joiners alone. And the
// words mean the figures: for an amount of plain figures, the words read back by a small
// parser of the tables' words and the scale words are the amount's whole part and its
// hundredths.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "vb/strings.h"
#include "words_common/finished_texts.h"
#include "words_common/plain_figures.h"
#include "words_common/word_tables_testing.h"

namespace fuzz {

// The words of the international engine for an integer part of more than 18 digits, which
// leave WRDS as it was.
inline constexpr std::string_view kTooManyDigits = " CANNOT BE MORE THAN 999QUADRILLION";

// What one call of amt_words did.
struct Outcome {
  std::optional<std::int32_t> error;
  std::string description;
  std::string in_words;
  std::string WRDS;
  std::vector<std::string> prompts;

  bool operator==(const Outcome&) const = default;
};

inline std::string Story(const Outcome& outcome) {
  std::string story = "error " + (outcome.error ? std::to_string(*outcome.error) : "none") + " " +
                      outcome.description + ", in_words " + Delimited(outcome.in_words) +
                      ", WRDS " + Delimited(outcome.WRDS) + ", messages:";
  for (const std::string& prompt : outcome.prompts) story += " " + Delimited(prompt);
  return story;
}

// Calls `convert(tables, WRDS, in_words)` with the query answered by `answer` and WRDS
// holding the words of an earlier call.
template <class Convert>
Outcome Call(const words_common::WordTables& tables, vb::MsgBoxResult answer,
             std::initializer_list<std::int32_t> allowed, Convert convert) {
  auto box = std::make_shared<vb::ScriptedMessageBox>(answer);
  vb::ScopedMessageBox installed(box);
  Outcome outcome;
  outcome.WRDS = "words of an earlier call";
  outcome.in_words = "left over";
  try {
    convert(tables, outcome.WRDS, outcome.in_words);
  } catch (const vb::Error& error) {
    CheckAllowed(error, allowed, "amt_words");
    outcome.error = error.number();
    outcome.description = error.description();
  }
  outcome.prompts = box->prompts();
  return outcome;
}

// Every blank-separated part of `words` is one of `tokens`.
inline void CheckTokens(std::string_view words, const std::set<std::string, std::less<>>& tokens) {
  std::size_t from = 0;
  while (from < words.size()) {
    std::size_t to = words.find(' ', from);
    if (to == std::string_view::npos) to = words.size();
    const std::string_view token = words.substr(from, to - from);
    Check(token.empty() || tokens.contains(token), "words only from the tables and joiners",
          Delimited(words) + " holds " + Delimited(token));
    from = to + 1;
  }
}

// The words of the tables that INIT_ARR fills, without the single blank.
inline std::set<std::string, std::less<>> TableWords(const words_common::WordTables& tables) {
  std::set<std::string, std::less<>> words;
  for (std::int64_t slot = 1; slot <= 19; ++slot) words.insert(tables.ONES_ARR()[slot]);
  for (std::int64_t slot = 2; slot <= 9; ++slot) words.insert(tables.TENS_ARR()[slot]);
  return words;
}

// Whole numbers up to 38 digits, enough for the amounts whose meaning is checked.
__extension__ using Wide = unsigned __int128;

inline std::string WideText(Wide value) {
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return text;
}

// What an amount means: its whole part and its hundredths.
struct Figures {
  Wide integer = 0;
  int hundredths = 0;
  bool operator==(const Figures&) const = default;
};

inline std::string Story(const Figures& figures) {
  return WideText(figures.integer) + " and " + std::to_string(figures.hundredths) + "/100";
}

// The most digits of a whole part whose meaning is checked.
inline constexpr std::size_t kMostCheckedDigits = 36;

// The figures of an amount of plain figures (digits, then optionally a point and digits;
// the first two decimals count, a single one as tens), when the engine writes its words:
// none for any other text, for a whole part past kMostCheckedDigits digits, and for more
// than two decimals that the query's answer Cancel drops.
inline std::optional<Figures> PlainFigures(std::string_view amount, vb::MsgBoxResult answer) {
  const std::size_t point = amount.find('.');
  const std::string_view whole = amount.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : amount.substr(point + 1);
  const auto digits = [](std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() || whole.size() > kMostCheckedDigits || !digits(whole) || !digits(decimals)) {
    return std::nullopt;
  }
  if (decimals.size() > 2 && answer == vb::MsgBoxResult::kCancel) return std::nullopt;
  Figures figures;
  for (const char c : whole) figures.integer = figures.integer * 10 + static_cast<Wide>(c - '0');
  if (!decimals.empty()) figures.hundredths = (decimals[0] - '0') * 10;
  if (decimals.size() > 1) figures.hundredths += decimals[1] - '0';
  return figures;
}

// A scale word of an engine and what it does: multiplies the number before it and adds
// that to the amount (thousand, lakh, million), or multiplies all that comes before it
// (crore, which the Indian engine nests: "one lakh crore").
struct Scale {
  std::string_view word;
  Wide factor;
  bool of_all_before;
};

// The figures that `words` mean, read with the tables' words, the engine's word for a
// hundred, its scales, the "and" before the hundredths and the unit text `unt` in front of
// them; none when the words are not such a sequence (two ones in a row, a tens word after
// a ones word, a scale with nothing before it, anything after the hundredths...).
inline std::optional<Figures> ReadWords(std::string_view words,
                                        const words_common::WordTables& tables,
                                        std::string_view hundred, const std::vector<Scale>& scales,
                                        std::string_view unt) {
  enum class Last { kNothing, kOnes, kTens, kHundred, kScale, kAnd, kUnit };
  Last last = Last::kNothing;
  Wide total = 0;
  Wide current = 0;
  bool in_hundredths = false;
  int hundredths = 0;
  std::size_t from = 0;
  while (from <= words.size()) {
    std::size_t to = words.find(' ', from);
    if (to == std::string_view::npos) to = words.size();
    const std::string_view token = words.substr(from, to - from);
    from = to + 1;
    if (token.empty()) continue;
    int number = 0;
    bool tens = false;
    for (std::int64_t slot = 1; slot <= 19 && number == 0; ++slot) {
      if (token == tables.ONES_ARR()[slot]) number = static_cast<int>(slot);
    }
    for (std::int64_t slot = 2; slot <= 9 && number == 0; ++slot) {
      if (token == tables.TENS_ARR()[slot]) {
        number = static_cast<int>(slot * 10);
        tens = true;
      }
    }
    if (number != 0) {
      if (last == Last::kOnes || (last == Last::kTens && (tens || number > 9))) return std::nullopt;
      if (in_hundredths) {
        hundredths += number;
      } else {
        current += static_cast<Wide>(number);
      }
      last = tens ? Last::kTens : Last::kOnes;
      continue;
    }
    if (in_hundredths) return std::nullopt;
    if (token == unt && last != Last::kUnit) {
      in_hundredths = true;
      last = Last::kUnit;
      continue;
    }
    if (token == "and") {
      if (last == Last::kNothing || last == Last::kAnd) return std::nullopt;
      last = Last::kAnd;
      continue;
    }
    if (last == Last::kAnd) return std::nullopt;
    if (token == hundred) {
      if (current == 0 || current > 9 || last != Last::kOnes) return std::nullopt;
      current *= 100;
      last = Last::kHundred;
      continue;
    }
    const Scale* scale = nullptr;
    for (const Scale& s : scales) {
      if (token == s.word) scale = &s;
    }
    if (scale == nullptr) return std::nullopt;
    if (scale->of_all_before) {
      if (total + current == 0) return std::nullopt;
      total = (total + current) * scale->factor;
    } else {
      if (current == 0) return std::nullopt;
      total += current * scale->factor;
    }
    current = 0;
    last = Last::kScale;
  }
  if (last == Last::kAnd || last == Last::kUnit) return std::nullopt;
  return Figures{total + current, hundredths};
}

// For an amount of plain figures, the words read back are its figures.
inline void CheckMeaning(const Outcome& outcome, std::string_view amount, vb::MsgBoxResult answer,
                         const words_common::WordTables& tables, std::string_view hundred,
                         const std::vector<Scale>& scales, std::string_view unt) {
  const std::optional<Figures> figures = PlainFigures(amount, answer);
  if (!figures || outcome.error) return;
  const std::optional<Figures> read = ReadWords(outcome.in_words, tables, hundred, scales, unt);
  Check(read == figures, "the words mean the figures",
        "amount " + Delimited(amount) + " means " + Story(*figures) + ", words " +
            Delimited(outcome.in_words) + " read as " + (read ? Story(*read) : "nothing"));
}

// What a reading of plain figures gave, as one text.
inline std::string Story(const std::optional<words_common::PlainFigures>& figures) {
  if (!figures) return "no plain figures";
  if (figures->rounded) return "rounded";
  return "amount text " + Delimited(figures->amount_text) + ", " +
         std::to_string(figures->amount.digits) + " digits of value " +
         std::to_string(figures->amount.integer) + ", hundredths " +
         std::to_string(figures->amount.hundredths);
}

// The figures read once, as `orvel words` reads them: the reading in blocks and a character
// at a time agree, and the amount the reading hands the engine gives the words its amount
// text gives (or neither gives any). `append` takes either.
template <class Append>
void CheckPlainFigures(std::string_view amount, const words_common::WordTables& tables,
                       Append append) {
  const std::optional<words_common::PlainFigures> figures =
      words_common::read_plain_figures(amount);
  Check(Story(figures) == Story(words_common::read_plain_figures_by_character(amount)),
        "plain figures read alike in blocks and a character at a time",
        Delimited(amount) + ": " + Story(figures));
  if (!figures || figures->rounded) return;
  const words_common::Finish finish{" Rs", "p", words_common::LetterCase::kProper, "  Only"};
  std::string by_text = "before ";
  std::string by_amount = "before ";
  const bool text_taken = append(tables, figures->amount_text, finish, by_text);
  const bool amount_taken = append(tables, figures->amount, finish, by_amount);
  Check(text_taken == amount_taken && by_text == by_amount,
        "the amount read once gives the words of its amount text",
        Delimited(amount) + ": " + Story(figures) + ": " + Delimited(by_amount) + " against " +
            Delimited(by_text));
}

// The engine's one pass to finished words agrees with finishing its bare words step by
// step, in every letter case, whenever it takes the amount: the case of the words with
// "  Only", then every placeholder replaced by the unit of the hundredths, then the main
// unit and a blank in front. `append(tables, amount, finish, out)` is the one pass.
template <class Append>
void CheckFinishedWords(const Outcome& outcome, std::string_view amount,
                        const words_common::WordTables& tables, Append append) {
  constexpr std::string_view kUnit1 = " Rs*";
  constexpr std::string_view kUnit2 = "p** ";
  const std::pair<words_common::LetterCase, std::string_view> cases[] = {
      {words_common::LetterCase::kUpper, "  ONLY"},
      {words_common::LetterCase::kLower, "  only"},
      {words_common::LetterCase::kProper, "  Only"}};
  for (const auto& [letter_case, tail] : cases) {
    std::string out = "before ";
    if (!append(tables, amount, words_common::Finish{kUnit1, kUnit2, letter_case, tail}, out)) {
      continue;
    }
    Check(!outcome.error, "the one pass takes no amount that raises", Delimited(amount));
    const std::string words = outcome.in_words + "  Only";
    const std::string cased = letter_case == words_common::LetterCase::kUpper ? vb::UCase(words)
                              : letter_case == words_common::LetterCase::kLower
                                  ? vb::LCase(words)
                                  : vb::ProperCase(words);
    std::string expected = "before " + std::string(kUnit1) + " ";
    std::size_t from = 0;
    for (std::size_t at = cased.find("**"); at != std::string::npos; at = cased.find("**", from)) {
      expected.append(cased, from, at - from).append(kUnit2);
      from = at + 2;
    }
    expected.append(cased, from);
    Check(
        out == expected, "one pass gives the finished words",
        "amount " + Delimited(amount) + ": " + Delimited(out) + " against " + Delimited(expected));
  }
}

// Runs one input through both kinds of tables and checks the outcomes. `init` fills the
// tables; `convert(tables, WRDS, amount, in_words)` calls the engine; `meaning(outcome,
// amount, answer)` checks what the words say.
template <class Init, class Convert, class Meaning>
Outcome CheckBothPaths(const std::uint8_t* data, std::size_t size, Init init,
                       std::initializer_list<std::int32_t> allowed, Convert convert,
                       Meaning meaning) {
  FuzzedDataProvider input(data, size);
  const vb::MsgBoxResult answer =
      input.ConsumeBool() ? vb::MsgBoxResult::kOk : vb::MsgBoxResult::kCancel;
  const std::string amount = input.ConsumeRemainingBytesAsString();

  words_common::WordTables prebuilt;
  init(prebuilt);
  words_common::WordTables composed = prebuilt;
  words_common::testing::WordTablesAccess::Unmark(composed);

  const auto call = [&](const words_common::WordTables& tables, std::string& WRDS,
                        std::string& in_words) { convert(tables, WRDS, amount, in_words); };
  const Outcome fast = Call(prebuilt, answer, allowed, call);
  const Outcome general = Call(composed, answer, allowed, call);
  Check(fast == general, "prebuilt texts give the words the tables compose",
        "amount " + Delimited(amount) + "\nprebuilt: " + Story(fast) +
            "\ncomposed: " + Story(general));
  if (fast.error) {
    Check(fast.in_words.empty(), "in_words is empty after an error", Story(fast));
  } else if (!fast.in_words.empty() && fast.in_words != kTooManyDigits) {
    Check(fast.in_words == fast.WRDS, "in_words holds the words of WRDS", Story(fast));
  }
  meaning(fast, amount, answer);
  return fast;
}

}  // namespace fuzz
