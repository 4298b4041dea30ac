// The international word engine on amounts of any bytes: both paths agree, only errors 5,
// 6 and 9 come out, and the words are the limit text or table words, the scale joiners,
// " HUNDRED ", " and ", the placeholder and blanks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/words_fuzz.h"
#include "vb/variant.h"
#include "words_international/international_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto init = [](words_common::WordTables& tables) { words_international::INIT_ARR(tables); };
  const vb::Variant UNT = std::string("**");
  const fuzz::Outcome outcome =
      fuzz::CheckBothPaths(data, size, init, {5, 6, 9},
                           [&](const words_common::WordTables& tables, std::string& WRDS,
                               const std::string& amount, std::string& in_words) {
                             words_international::amt_words(tables, WRDS, amount, in_words, UNT);
                           });

  if (outcome.in_words == fuzz::kTooManyDigits) return 0;
  words_common::WordTables tables;
  init(tables);
  auto tokens = fuzz::TableWords(tables);
  tokens.insert(
      {"HUNDRED", "THOUSAND", "MILLION", "BILLION", "TRILLION", "QUADRILLION", "and", "**"});
  fuzz::CheckTokens(outcome.in_words, tokens);
  return 0;
}
