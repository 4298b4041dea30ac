// How a run finishes the bare words of a word engine (steps 12 to 16): "  Only" added, the
// letter case converted, the placeholder "**" replaced by the unit of the hundredths, the
// main unit put in front.
#pragma once

#include <string>
#include <string_view>

#include "words_common/finished_texts.h"

namespace converter {

// The letter-case keyword that a "KCASE" setting gives (a document's variable, the
// command line's option): the setting without the blanks around it.
std::string CaseKeyword(std::string_view setting);

// Steps 14 to 16 over words that already end in "  Only": the case converted, the
// placeholder replaced, then the main unit and one blank in front. Both units keep their
// letters and blanks.
std::string FinishWords(std::string_view words, std::string_view UNIT1_TXT,
                        std::string_view UNIT2_TXT, std::string_view KCASE_TXT);

// The same steps written into `finished`, which allocates nothing once its capacity holds
// the words: the case converted eight bytes at a time as each piece is copied in. None of
// the texts may be a part of `finished`.
void FinishWords(std::string_view words, std::string_view UNIT1_TXT, std::string_view UNIT2_TXT,
                 std::string_view KCASE_TXT, std::string& finished);

// Steps 12 to 16 for the bare words of an engine: the finished words of `in_words` followed
// by "  Only", without a text of their own in between. None of the texts may be a part of
// `finished`.
void FinishBareWords(std::string_view in_words, std::string_view UNIT1_TXT,
                     std::string_view UNIT2_TXT, std::string_view KCASE_TXT, std::string& finished);

// Steps 12 to 16 as the engines' one pass takes them (append_finished_words): the units,
// the letter case the keyword selects and "  Only" in that case. The texts are views of
// the arguments.
words_common::Finish FinishOf(std::string_view UNIT1_TXT, std::string_view UNIT2_TXT,
                              std::string_view KCASE_TXT);

}  // namespace converter
