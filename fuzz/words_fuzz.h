// The word engines under fuzzing: an amount of any bytes and an answer to the decimals
// query go through amt_words twice, once on tables with the prebuilt two-digit texts and
// once on tables without them, which take the engine's general path. Both must raise the
// same error or none, show the same messages, and leave the same words in in_words and
// WRDS; words that come back are made of the table words and the joiners alone.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "vb/error.h"
#include "vb/msgbox.h"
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

// Runs one input through both kinds of tables and checks the outcomes. `init` fills the
// tables; `convert(tables, WRDS, amount, in_words)` calls the engine.
template <class Init, class Convert>
Outcome CheckBothPaths(const std::uint8_t* data, std::size_t size, Init init,
                       std::initializer_list<std::int32_t> allowed, Convert convert) {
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
  return fast;
}

}  // namespace fuzz
