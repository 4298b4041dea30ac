// What the engines' tests may do to the word tables that a run never does: write a slot,
// and take the mark of filled tables away, so that an engine composes the words from the
// tables instead of writing its prebuilt texts. Header-only, for test programs.
#pragma once

#include <cstdint>
#include <string>

#include "words_common/word_tables.h"

namespace words_common::testing {

struct WordTablesAccess {
  static std::string& OnesSlot(WordTables& tables, std::int64_t index) {
    return tables.ones_.at(index);
  }
  static void Unmark(WordTables& tables) { tables.filled_ = false; }
};

}  // namespace words_common::testing
