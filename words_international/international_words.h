// The international word engine: an amount in figures as English words grouped by
// thousands (quadrillion, trillion, billion, million, thousand, hundred), for integer parts
// of up to eighteen digits, with the hundredths written behind a unit placeholder. It builds
// on what both engines share (words_common/engine_pieces.h): the word tables, INIT_ARR, the
// two-digit routine and the amount cut.
// The converter class INTL_WORDS calls these on its own word tables and words field.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vb/variant.h"
#include "words_common/engine_pieces.h"
#include "words_common/finished_texts.h"
#include "words_common/read_ahead.h"
#include "words_common/word_tables.h"

namespace words_international {

// The same tables as the Indian engine, filled the same way.
using words_common::INIT_ARR;

// The Indian two-digit words, except that a text whose value is 0 ("0", "00", the empty
// text) gives the empty text. Raises vb::Error 9 like the Indian routine.
std::string TWO_DIGITS(const words_common::WordTables& tables, std::string_view g);

// The words of a group of up to three digits: «123» gives «one HUNDRED twenty three», «100»
// «one HUNDRED », «005» «five», «000» the empty text. Raises nothing: a RUPE longer than
// three characters is reported in an OK-only message and gives "ERROR "; any error in
// converting the group is reported in an OK-only message and gives the empty text.
std::string HUNDREDS(const words_common::WordTables& tables, const std::string& RUPE);

// Writes ch_amt in international words into WRDS and in_words, the hundredths joined as
// " and " + the text of UNT + " " + words. in_words is emptied first and stays empty when the
// amount has no non-zero part or the user cancels the decimals query; an integer part of
// more than 18 characters gives the text " CANNOT BE MORE THAN 999QUADRILLION". WRDS keeps
// its value when the call ends before the words are joined (cancelled, too long, an error).
// Raises vb::Error 5 for an amount whose first non-blank character is "-", 6 for a decimal
// point beyond position 32,767, and 9 for hundredths that make a table index invalid.
// Lengths and groups count characters, not bytes: «１２» is one group of two characters.
void amt_words(const words_common::WordTables& tables, std::string& WRDS, const std::string& ch_amt,
               std::string& in_words, const vb::Variant& UNT);

// amt_words for each of many amounts held each in a text of its own (a program's list of
// them), in order: `take(in_words)` is called with the words of each as amt_words leaves
// them, and raises or asks as amt_words does for each. The texts of the amounts a few places
// on are fetched while the words of one are written (words_common/read_ahead.h), which
// spares the wait for each text where they lie anywhere in memory.
template <class Take>
void amt_words_each(const words_common::WordTables& tables, std::string& WRDS,
                    std::span<const std::string* const> amounts, std::string& in_words,
                    const vb::Variant& UNT, Take&& take) {
  words_common::EachReadAhead(amounts, [&](const std::string& ch_amt) {
    amt_words(tables, WRDS, ch_amt, in_words, UNT);
    take(std::as_const(in_words));
  });
}

// The finished words of an amount of plain figures of at most eighteen digits before the
// point, appended to `out` in one pass, as words_indian::append_finished_words does for the
// Indian words; false, having appended nothing, for any other amount.
bool append_finished_words(const words_common::WordTables& tables, std::string_view ch_amt,
                           const words_common::Finish& finish, std::string& out);
// The same for the amount plain_amount reads from such an amount text, read already
// (words_common/plain_figures.h); false, having appended nothing, for more than eighteen
// digits before the point.
bool append_finished_words(const words_common::WordTables& tables,
                           const words_common::PlainAmount& amount,
                           const words_common::Finish& finish, std::string& out);

}  // namespace words_international
