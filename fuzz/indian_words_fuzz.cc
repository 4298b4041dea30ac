// The Indian word engine on amounts of any bytes: both paths agree, only errors 5, 6 and 9
// come out, the words are table words, " crore ", " lakh ", " thousand ", " hundred ",
// " and ", the placeholder and blanks, the words of plain figures read back as them
// (crore nesting: "one lakh crore" is 10^12); and the one pass to finished words
// gives what finishing the words step by step gives, also for plain figures read once as
// `orvel words` reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/words_fuzz.h"
#include "words_indian/indian_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto init = [](words_common::WordTables& tables) { words_indian::INIT_ARR(tables); };
  const std::string unt = "**";
  words_common::WordTables tables;
  init(tables);
  const std::vector<fuzz::Scale> scales = {
      {"thousand", 1'000, false}, {"lakh", 100'000, false}, {"crore", 10'000'000, true}};
  const auto append_finished = [](auto&&... arguments) {
    return words_indian::append_finished_words(std::forward<decltype(arguments)>(arguments)...);
  };
  const fuzz::Outcome outcome = fuzz::CheckBothPaths(
      data, size, init, {5, 6, 9},
      [&](const words_common::WordTables& engine_tables, std::string& WRDS,
          const std::string& amount, std::string& in_words) {
        words_indian::amt_words(engine_tables, WRDS, amount, in_words, unt);
      },
      [&](const fuzz::Outcome& done, std::string_view amount, vb::MsgBoxResult answer) {
        fuzz::CheckFinishedWords(done, amount, tables, append_finished);
        fuzz::CheckPlainFigures(amount, tables, append_finished);
        fuzz::CheckMeaning(done, amount, answer, tables, "hundred", scales, unt);
      });

  auto tokens = fuzz::TableWords(tables);
  tokens.insert({"crore", "lakh", "thousand", "hundred", "and", unt});
  fuzz::CheckTokens(outcome.in_words, tokens);
  return 0;
}
