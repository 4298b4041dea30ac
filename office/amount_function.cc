// The arguments of AMOUNTINWORDS read into the settings of `orvel words`, and its words.
#include "office/amount_function.h"

#include <memory>
#include <utility>

#include "converter/amount.h"
#include "vb/conversion.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "vb/strings.h"

namespace office {
namespace {

// A text option: the text as typed, a number as the runtime writes it.
std::string TextOf(const CellValue& value, std::string_view left_out) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<double>(&value)) return vb::CStr(*number);
  return std::string(left_out);
}

bool International(const CellValue& numbering) {
  if (std::holds_alternative<std::monostate>(numbering)) return false;
  const auto* text = std::get_if<std::string>(&numbering);
  const std::string name = text == nullptr ? std::string() : vb::UCase(vb::Trim(*text));
  if (name == "INDIAN") return false;
  if (name == "INTERNATIONAL") return true;
  throw AmountRefused("Numbering is \"INDIAN\" or \"INTERNATIONAL\"");
}

std::string AmountText(const CellValue& amount) {
  if (const auto* number = std::get_if<double>(&amount)) {
    try {
      return vb::CStr(*number);
    } catch (const vb::Error& error) {
      throw AmountRefused(error.description());
    }
  }
  const auto* text = std::get_if<std::string>(&amount);
  if (text == nullptr) throw AmountRefused("an amount is needed");
  if (!converter::HasFiguresInFront(*text)) {
    throw AmountRefused("the amount has no figures in front: \"" + *text + "\"");
  }
  return *text;
}

// Takes every message of the word engine while the words are made, so that a cell shows
// none: the words the engine gives with a message say what the message says.
class NoMessages final : public vb::MessageBox {
 public:
  vb::MsgBoxResult Show(const vb::MsgBoxRequest& /*request*/) override {
    return vb::MsgBoxResult::kOk;
  }
};

bool SameSettings(const amount_words::WordsSettings& a, const amount_words::WordsSettings& b) {
  return a.international == b.international && a.unit1 == b.unit1 && a.unit2 == b.unit2 &&
         a.kcase == b.kcase;
}

}  // namespace

std::string AmountFunction::Words(const AmountArguments& arguments) {
  amount_words::WordsSettings settings{
      .international = International(arguments.numbering),
      .unit1 = TextOf(arguments.unit1, amount_words::WordsSettings{}.unit1),
      .unit2 = TextOf(arguments.unit2, amount_words::WordsSettings{}.unit2),
      .kcase = TextOf(arguments.kcase, amount_words::WordsSettings{}.kcase),
      .first_two_decimals = true,
  };
  const std::string amount = AmountText(arguments.amount);
  if (!words_ || !SameSettings(settings, settings_)) {
    words_.emplace(settings);
    settings_ = std::move(settings);
  }
  // The office calls the function on its main thread, as it runs the Writer commands, so
  // the box of the process is put back before any command can show a message.
  static const auto kNoMessages = std::make_shared<NoMessages>();
  const vb::ScopedMessageBox quiet(kNoMessages);
  try {
    return std::string(words_->Finished(amount));
  } catch (const vb::Error& error) {
    throw AmountRefused(error.description());
  }
}

}  // namespace office
