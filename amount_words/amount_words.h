// The words of amounts one after another, as `orvel words` prints them and the spreadsheet
// function gives them: the amount read
// as a run reads the selected figures, the engine's words, "  Only", the letter case, the
// unit of the hundredths in place of "**" and the unit in front. Everything is written into
// buffers kept from one amount to the next, so that an amount of plain figures allocates
// nothing once they have grown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "converter/messages.h"
#include "vb/variant.h"
#include "words_common/finished_texts.h"
#include "words_common/plain_figures.h"
#include "words_common/word_tables.h"

namespace amount_words {

struct WordsSettings {
  bool international = false;
  std::string unit1{converter::kDefaultUnit1};
  std::string unit2{converter::kDefaultUnit2};
  // Taken as a run takes the variable "KCASE": blanks around it removed.
  std::string kcase{converter::kDefaultCase};
  // More than two decimals: the first two, as OK answers the query, without asking (a
  // spreadsheet cell cannot ask). Otherwise the query goes to the process's message box.
  bool first_two_decimals = false;
};

class AmountWords {
 public:
  explicit AmountWords(WordsSettings settings);

  // The words of the amount in figures as a run writes them; valid until the next call.
  // Raises what reading the amount and the engine raise; asks the decimals query through
  // the process's message box unless the settings take the first two decimals.
  std::string_view Finished(std::string_view figures);
  // The same words appended to `out`, which must not be a text of this object; for plain
  // figures written there in one pass.
  void AppendFinished(std::string_view figures, std::string& out);

  // Figures read for their words: plain figures (digits, then at most a point and two
  // digits) are read once, and their words are written from that reading.
  struct Figures {
    std::string_view text;
    std::optional<words_common::PlainFigures> plain;
  };
  static Figures Read(std::string_view figures) {
    return {figures, words_common::read_plain_figures(figures)};
  }
  // The words of figures read so; the same as AppendFinished of their text.
  void AppendFinished(const Figures& figures, std::string& out);
  // What the engine's amt_words gives for the text as it is, with "**" for the unit of the
  // hundredths; valid until the next call.
  std::string_view Raw(std::string_view amount);

 private:
  // INIT_ARR and amt_words of the engine on amount_, into in_words_.
  void engine_words();

  WordsSettings settings_;
  // The letter case and "  Only" in it, as the settings' case keyword gives them; the units
  // are taken from the settings for each amount, so that a copy of the object needs no
  // views of its own.
  words_common::LetterCase letter_case_;
  std::string_view tail_;
  words_common::WordTables tables_;
  std::string WRDS_;
  std::string in_words_;
  std::string amount_;
  std::string finished_;
  std::string general_;  // the finished words of an amount that goes the general way
  const std::string unt_{converter::kPlaceholder};
  const vb::Variant UNT_{std::string(converter::kPlaceholder)};
};

}  // namespace amount_words
