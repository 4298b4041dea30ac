// The international word engine on amounts of any bytes: both paths agree, only errors 5,
// 6 and 9 come out, the words are the limit text or table words, the scale joiners,
// " HUNDRED ", " and ", the placeholder and blanks, and the words of plain figures of up to
// 18 digits read back as them (past 18 digits the limit text comes instead); and the one
// pass to finished words gives what finishing the words step by step gives, also for plain figures
// read once as `orvel words` reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/words_fuzz.h"
#include "vb/variant.h"
#include "words_international/international_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto init = [](words_common::WordTables& tables) { words_international::INIT_ARR(tables); };
  const vb::Variant UNT = std::string("**");
  words_common::WordTables tables;
  init(tables);
  const std::vector<fuzz::Scale> scales = {
      {"THOUSAND", fuzz::Wide{1'000}, false},
      {"MILLION", fuzz::Wide{1'000'000}, false},
      {"BILLION", fuzz::Wide{1'000'000'000}, false},
      {"TRILLION", fuzz::Wide{1'000'000'000'000}, false},
      {"QUADRILLION", fuzz::Wide{1'000'000'000'000'000}, false}};
  const auto append_finished = [](auto&&... arguments) {
    return words_international::append_finished_words(
        std::forward<decltype(arguments)>(arguments)...);
  };
  const fuzz::Outcome outcome = fuzz::CheckBothPaths(
      data, size, init, {5, 6, 9},
      [&](const words_common::WordTables& engine_tables, std::string& WRDS,
          const std::string& amount, std::string& in_words) {
        words_international::amt_words(engine_tables, WRDS, amount, in_words, UNT);
      },
      [&](const fuzz::Outcome& done, std::string_view amount, vb::MsgBoxResult answer) {
        const std::size_t whole = amount.substr(0, amount.find('.')).size();
        if (done.in_words == fuzz::kTooManyDigits) {
          fuzz::Check(whole > 18, "the limit text only past 18 digits", fuzz::Delimited(amount));
          return;
        }
        fuzz::CheckFinishedWords(done, amount, tables, append_finished);
        fuzz::CheckPlainFigures(amount, tables, append_finished);
        fuzz::CheckMeaning(done, amount, answer, tables, "HUNDRED", scales, "**");
      });

  if (outcome.in_words == fuzz::kTooManyDigits) return 0;
  auto tokens = fuzz::TableWords(tables);
  tokens.insert(
      {"HUNDRED", "THOUSAND", "MILLION", "BILLION", "TRILLION", "QUADRILLION", "and", "**"});
  fuzz::CheckTokens(outcome.in_words, tokens);
  return 0;
}
