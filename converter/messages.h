// The fixed texts of a converter run, shared by both converter classes: the messages its
// users see, the note and the error report written into documents, the marker, the
// document variables and the defaults. Each text is written once, exactly as users know it.
#pragma once

#include <string>
#include <string_view>

namespace converter {

// The marker that marks the place of the words, alone or at both ends of a parameter block.
inline constexpr std::string_view kMarker = "!@#";
// The placeholder the word engines leave where the unit of the hundredths belongs.
inline constexpr std::string_view kPlaceholder = "**";
// What the run adds to the bare words before the letter case is converted.
inline constexpr std::string_view kOnly = "  Only";

// The document variables of the settings.
inline constexpr std::string_view kUnit1Variable = "UNIT1";
inline constexpr std::string_view kUnit2Variable = "UNIT2";
inline constexpr std::string_view kCaseVariable = "KCASE";

// The settings every run starts from.
inline constexpr std::string_view kDefaultUnit1 = " RS. ";
inline constexpr std::string_view kDefaultUnit2 = " Paise ";
inline constexpr std::string_view kDefaultCase = "UPPER";

// The stage the error report names, and the joiners of the report.
inline constexpr std::string_view kStageBegin = "BEGIN";
inline constexpr std::string_view kErrorLead = "..ERROR...";
inline constexpr std::string_view kErrorStageEnd = "...";

// Appended to the selected text when the document marks no place for the words.
inline constexpr std::string_view kNoPlaceNote = "  NO PROPER BOOK MARKS  OR !@# ";

inline constexpr std::string_view kInvalidOsMessage =
    "THIS S/W WILL RUN PROPERLY ONLY ON WXP, W7 AND W VISTA. INVALID OS. QUITING";
inline constexpr std::string_view kBookmarksFailedMessage =
    "FAILED TO WRITE FIG-TO-WORDS BASED ON BOOKMARKS";
inline constexpr std::string_view kMoreThanTwoMarkersMessage =
    "WARNING !!! THERE ARE MORE THAN TWO !@#' OCCURANCES. ONLY FIRST TWO CONSIDERED"
    " to be valid such that the string between them are taken as Parameters. Example "
    "!@#Rs,Paise,UPPER,!@#";
// Shown for each partner bookmark that overlaps its base, the figures of the amount: the
// partner is left as it is, so that the figures are not written over.
inline std::string PartnerOverlapsMessage(std::string_view partner, std::string_view base) {
  return "BOOKMARK " + std::string(partner) + " OVERLAPS THE FIGURES IN BOOKMARK " +
         std::string(base) + ". IT IS LEFT AS IT WAS";
}
inline constexpr std::string_view kMoreThanThreeParametersMessage =
    " YOU HAVE PROVIDED MORE THAN 3 PARAMETERS. ONLY FIRST THREE CONSIDERED";

}  // namespace converter
