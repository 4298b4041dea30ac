// The steps of a run from the amount to the finished words, for one amount after another.
#include "amount_words/amount_words.h"

#include <optional>
#include <utility>

#include "converter/amount.h"
#include "converter/finish.h"
#include "words_indian/indian_words.h"
#include "words_international/international_words.h"

namespace amount_words {

AmountWords::AmountWords(WordsSettings settings) : settings_(std::move(settings)) {
  settings_.kcase = converter::CaseKeyword(settings_.kcase);
  const words_common::Finish cased = converter::FinishOf({}, {}, settings_.kcase);
  letter_case_ = cased.letter_case;
  tail_ = cased.tail;
  words_indian::INIT_ARR(tables_);
}

void AmountWords::engine_words() {
  if (settings_.international) {
    words_international::INIT_ARR(tables_);
    words_international::amt_words(tables_, WRDS_, amount_, in_words_, UNT_);
  } else {
    words_indian::INIT_ARR(tables_);
    words_indian::amt_words(tables_, WRDS_, amount_, in_words_, unt_);
  }
}

std::string_view AmountWords::Finished(std::string_view figures) {
  finished_.clear();
  AppendFinished(figures, finished_);
  return finished_;
}

void AmountWords::AppendFinished(std::string_view figures, std::string& out) {
  AppendFinished(Read(figures), out);
}

void AmountWords::AppendFinished(const Figures& figures, std::string& out) {
  const words_common::Finish finish{settings_.unit1, settings_.unit2, letter_case_, tail_};
  const auto in_one_pass = [&](const auto& amount) {
    return settings_.international
               ? words_international::append_finished_words(tables_, amount, finish, out)
               : words_indian::append_finished_words(tables_, amount, finish, out);
  };
  // Plain figures that the reading gives back go from that one reading to the finished
  // words in one pass, without a text of their own on the way; other figures once the
  // reading has written their amount text.
  if (figures.plain && !figures.plain->rounded) {
    if (in_one_pass(figures.plain->amount)) return;
    amount_.assign(figures.plain->amount_text);
  } else {
    converter::AmountText(figures.text, amount_);
    // Plain figures have two decimals at most; an amount text has one point at most and
    // nothing but digits after it.
    if (const auto point = amount_.find('.');
        settings_.first_two_decimals && point != std::string::npos && amount_.size() > point + 3) {
      amount_.resize(point + 3);
    }
    if (in_one_pass(std::string_view(amount_))) return;
  }
  engine_words();
  converter::FinishBareWords(in_words_, settings_.unit1, settings_.unit2, settings_.kcase,
                             general_);
  out.append(general_);
}

std::string_view AmountWords::Raw(std::string_view amount) {
  amount_.assign(amount);
  engine_words();
  return in_words_;
}

}  // namespace amount_words
