// Documents in memory made from fuzz input: a text of pieces that matter to a run (markers,
// figures, points, commas, blanks, paragraph ends, units, case words, non-ASCII letters), a
// selection, bookmarks named as base and partners, and settings variables; and the checks
// that a document's ranges, bookmarks and variables are consistent.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "host/memory/code_points.h"
#include "host/memory/memory_document.h"

namespace fuzz {

inline constexpr std::array<std::string_view, 24> kTextPieces = {
    "!@#", "!@#", "1", "2",      "5",     "9",     "0", ".", ",",  " ",  "  ", "\r",
    "Rs",  "**",  "-", "PROPER", "lower", "UPPER", "é", "₹", "\t", "!@", "#",  "_"};
inline constexpr std::array<std::string_view, 8> kBookmarkNames = {"AMT", "AMT_1", "AMT_2", "AMT_x",
                                                                   "B",   "B_",    "AMTX",  "X_1"};
inline constexpr std::array<std::string_view, 4> kVariableNames = {"UNIT1", "UNIT2", "KCASE",
                                                                   "OTHER"};

inline std::int32_t CodePoints(std::string_view text) {
  return static_cast<std::int32_t>(host::memory::DecodeUtf8(text).size());
}

// A stretch of a text of `length` code points.
inline void PickStretch(FuzzedDataProvider& input, std::int32_t length, std::int32_t& start,
                        std::int32_t& end) {
  start = input.ConsumeIntegralInRange<std::int32_t>(0, length);
  end = input.ConsumeIntegralInRange<std::int32_t>(start, length);
}

inline host::memory::DocumentData FuzzedDocument(FuzzedDataProvider& input) {
  host::memory::DocumentData data;
  const std::size_t pieces = input.ConsumeIntegralInRange<std::size_t>(0, 120);
  for (std::size_t i = 0; i < pieces; ++i) data.text += input.PickValueInArray(kTextPieces);
  const std::int32_t length = CodePoints(data.text);
  PickStretch(input, length, data.selection_start, data.selection_end);
  std::set<std::string_view> names;
  const std::size_t bookmarks = input.ConsumeIntegralInRange<std::size_t>(0, 6);
  for (std::size_t i = 0; i < bookmarks; ++i) {
    host::memory::BookmarkData bookmark;
    const std::string_view name = input.PickValueInArray(kBookmarkNames);
    PickStretch(input, length, bookmark.start, bookmark.end);
    if (!names.insert(name).second) continue;
    bookmark.name = std::string(name);
    data.bookmarks.push_back(bookmark);
  }
  names.clear();
  const std::size_t variables = input.ConsumeIntegralInRange<std::size_t>(0, 4);
  for (std::size_t i = 0; i < variables; ++i) {
    const std::string_view name = input.PickValueInArray(kVariableNames);
    std::string value = input.ConsumeRandomLengthString(12);
    if (!names.insert(name).second) continue;
    data.variables.push_back({std::string(name), std::move(value)});
  }
  return data;
}

// Every stretch lies in the text, bookmarks are in name order with no name twice, variable
// names are not repeated, and the data makes the same document again.
inline void CheckConsistent(const host::memory::DocumentData& data, std::string_view story) {
  const std::int32_t length = CodePoints(data.text);
  const auto inside = [&](std::int32_t start, std::int32_t end) {
    return 0 <= start && start <= end && end <= length;
  };
  Check(inside(data.selection_start, data.selection_end), "the selection lies in the text", story);
  for (std::size_t i = 0; i < data.bookmarks.size(); ++i) {
    const host::memory::BookmarkData& bookmark = data.bookmarks[i];
    Check(inside(bookmark.start, bookmark.end), "every bookmark lies in the text",
          std::string(story) + "\nbookmark " + bookmark.name);
    Check(!bookmark.name.empty(), "no bookmark has an empty name", story);
    if (i > 0) {
      Check(data.bookmarks[i - 1].name < bookmark.name,
            "bookmarks are in name order, no name twice", story);
    }
  }
  std::set<std::string> variable_names;
  for (const host::memory::VariableData& variable : data.variables) {
    Check(!variable.name.empty() && variable_names.insert(variable.name).second,
          "variable names are not empty and not repeated", story);
  }
  const auto again = host::memory::NewMemoryDocument(data);
  Check(again->Data() == data, "the data makes the same document again", story);
}

inline std::string Story(const host::memory::DocumentData& data) {
  std::string story = "text " + Delimited(data.text) + " selection " +
                      std::to_string(data.selection_start) + ":" +
                      std::to_string(data.selection_end);
  for (const auto& bookmark : data.bookmarks) {
    story += " bookmark " + bookmark.name + " " + std::to_string(bookmark.start) + ":" +
             std::to_string(bookmark.end);
  }
  for (const auto& variable : data.variables) {
    story += " variable " + variable.name + "=" + Delimited(variable.value);
  }
  return story;
}

}  // namespace fuzz
