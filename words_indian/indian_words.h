// The Indian word engine: an amount in figures as English words grouped in crore, lakh,
// thousand and hundred, with the hundredths written behind a unit placeholder. The
// converter class CL_IND_WORDS calls these on its own word tables and words field. The
// pieces both engines build on (INIT_ARR, the two-digit routine, the amount cut, plain
// figures) are in words_common/engine_pieces.h.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "words_common/engine_pieces.h"
#include "words_common/finished_texts.h"
#include "words_common/read_ahead.h"
#include "words_common/word_tables.h"
#include "words_common/word_texts.h"

namespace words_indian {

// INIT_ARR: the engine's word tables filled (words_common/engine_pieces.h).
using words_common::INIT_ARR;

// The words of a one- or two-digit text g, read by its value: below 20 the units word (a
// single blank for 0), otherwise the tens word of its first character and, unless its last
// character is 0, a blank and the units word of its last. Raises vb::Error 9 for a table
// index outside the tables (a negative value, a first character outside 2 to 9).
std::string TWO_DIGITS(const words_common::WordTables& tables, std::string_view g);

// Writes ch_amt in Indian words into WRDS and in_words, the hundredths joined as
// " and " + unt + " " + words. in_words is emptied first and stays empty when the amount has
// no non-zero part or the user cancels the decimals query; WRDS keeps its value when the
// call ends before the words are joined (the query cancelled, an error raised).
// Raises vb::Error 5 for an amount whose first non-blank character is "-", 6 for a decimal
// point beyond position 32,767, 9 for a group that makes a table index invalid; none is
// caught here. Integer parts of ten or more digits have a crore group of every digit before
// the last seven, itself written in these words. The groups are cut at characters, so a
// character of several bytes is one place of the amount («1½» has the last-two group «1½»).
void amt_words(const words_common::WordTables& tables, std::string& WRDS, const std::string& ch_amt,
               std::string& in_words, const std::string& unt);

// amt_words for each of many amounts held each in a text of its own (a program's list of
// them), in order: `take(in_words)` is called with the words of each as amt_words leaves
// them, and raises or asks as amt_words does for each. The texts of the amounts a few places
// on are fetched while the words of one are written (words_common/read_ahead.h), which
// spares the wait for each text where they lie anywhere in memory.
template <class Take>
void amt_words_each(const words_common::WordTables& tables, std::string& WRDS,
                    std::span<const std::string* const> amounts, std::string& in_words,
                    const std::string& unt, Take&& take) {
  words_common::EachReadAhead(amounts, [&](const std::string& ch_amt) {
    amt_words(tables, WRDS, ch_amt, in_words, unt);
    take(std::as_const(in_words));
  });
}

// The finished words of an amount of plain figures (digits, then at most a point and two
// digits; at most nineteen digits before it) appended to `out` in one pass: the words
// amt_words gives with the placeholder as the unit of the hundredths, finished as `finish`
// says, with the placeholder replaced by its second unit. Returns false, having appended
// nothing, for any other amount, before INIT_ARR has filled the tables, and for units too
// long to be copied whole; such an amount goes the general way.
bool append_finished_words(const words_common::WordTables& tables, std::string_view ch_amt,
                           const words_common::Finish& finish, std::string& out);
// The same for the amount plain_amount reads from such an amount text, read already
// (words_common/plain_figures.h); false, having appended nothing, for more than nineteen
// digits before the point.
bool append_finished_words(const words_common::WordTables& tables,
                           const words_common::PlainAmount& amount,
                           const words_common::Finish& finish, std::string& out);

}  // namespace words_indian
