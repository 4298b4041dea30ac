// The Indian word engine on amounts of any bytes: both paths agree, only errors 5, 6 and 9
// come out, and the words are table words, " crore ", " lakh ", " thousand ", " hundred ",
// " and ", the placeholder and blanks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/words_fuzz.h"
#include "words_indian/indian_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto init = [](words_common::WordTables& tables) { words_indian::INIT_ARR(tables); };
  const std::string unt = "**";
  const fuzz::Outcome outcome = fuzz::CheckBothPaths(
      data, size, init, {5, 6, 9},
      [&](const words_common::WordTables& tables, std::string& WRDS, const std::string& amount,
          std::string& in_words) { words_indian::amt_words(tables, WRDS, amount, in_words, unt); });

  words_common::WordTables tables;
  init(tables);
  auto tokens = fuzz::TableWords(tables);
  tokens.insert({"crore", "lakh", "thousand", "hundred", "and", unt});
  fuzz::CheckTokens(outcome.in_words, tokens);
  return 0;
}
