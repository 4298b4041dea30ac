// Conversions per second on one thread, over seeded sets of amounts: amt_words of both
// engines; the whole words as `orvel words` prints them (the amount read from the figures,
// the tables filled, the words, "  Only", the letter case, the units); the peers, ICU's
// en_IN spell-out rules with the rupee and paise words joined, as UTF-16 and as UTF-8, and
// libnumbertext's money function (on a tenth of the set, it is slow); and the copy floor.
//
// The main set has one to nine digits before the point, the lengths drawn at random; beside
// it a set of 10 to 15 digits (also with each amount in an allocation of its own, scattered
// in memory, as a program holding many texts has them) and a set of amounts as users type them
// (blanks, grouping commas, more than two decimals, the query answered OK). Every conversion row
// sums its words into a checksum after it is timed, with the same objects, and fails unless the sum
// equals that of the general way on the same set: the engines composing every group from
// their tables, the words finished by the plain text functions. So a fast way that goes
// wrong fails the benchmark instead of flattering it.
#include <benchmark/benchmark.h>
#include <unicode/fieldpos.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <Numbertext.hxx>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "amount_words/amount_words.h"
#include "bench/amount_set.h"
#include "bench/bench_options.h"
#include "bench/checksum.h"
#include "bench/temp_folder.h"
#include "bench/words_pipe.h"
#include "converter/amount.h"
#include "converter/finish.h"
#include "converter/finish_testing.h"
#include "converter/messages.h"
#include "vb/msgbox.h"
#include "vb/variant.h"
#include "words_common/read_ahead.h"
#include "words_common/word_tables.h"
#include "words_common/word_tables_testing.h"
#include "words_indian/indian_words.h"
#include "words_international/international_words.h"

namespace {

using Amounts = std::span<const std::string>;

// The decimals query of the written amounts, answered OK without a record of each.
class OkBox final : public vb::MessageBox {
 public:
  vb::MsgBoxResult Show(const vb::MsgBoxRequest& /*request*/) override {
    return vb::MsgBoxResult::kOk;
  }
};

// Tables as a converter object keeps them; for the general way filled and then marked
// unfilled, which makes the engines compose every group from them.
words_common::WordTables Tables(bool general) {
  words_common::WordTables tables;
  words_indian::INIT_ARR(tables);
  if (general) words_common::testing::WordTablesAccess::Unmark(tables);
  return tables;
}

// amt_words of the Indian engine on the amount text.
class IndianAmtWords {
 public:
  explicit IndianAmtWords(bool general = false) : tables_(Tables(general)) {}
  std::string_view operator()(const std::string& amount) {
    words_indian::amt_words(tables_, WRDS_, amount, in_words_, unt_);
    return in_words_;
  }

 private:
  words_common::WordTables tables_;
  std::string WRDS_;
  std::string in_words_;
  const std::string unt_{converter::kPlaceholder};
};

class InternationalAmtWords {
 public:
  explicit InternationalAmtWords(bool general = false) : tables_(Tables(general)) {}
  std::string_view operator()(const std::string& amount) {
    words_international::amt_words(tables_, WRDS_, amount, in_words_, UNT_);
    return in_words_;
  }

 private:
  words_common::WordTables tables_;
  std::string WRDS_;
  std::string in_words_;
  const vb::Variant UNT_ = std::string(converter::kPlaceholder);
};

// amt_words of each engine over many amounts in one call that reads ahead (amt_words_each):
// `take` sees the words of each in turn.
class IndianAmtWordsEach {
 public:
  template <class Take>
  void operator()(std::span<const std::string* const> amounts, Take&& take) {
    words_indian::amt_words_each(tables_, WRDS_, amounts, in_words_, unt_, take);
  }

 private:
  words_common::WordTables tables_ = Tables(false);
  std::string WRDS_;
  std::string in_words_;
  const std::string unt_{converter::kPlaceholder};
};

class InternationalAmtWordsEach {
 public:
  template <class Take>
  void operator()(std::span<const std::string* const> amounts, Take&& take) {
    words_international::amt_words_each(tables_, WRDS_, amounts, in_words_, UNT_, take);
  }

 private:
  words_common::WordTables tables_ = Tables(false);
  std::string WRDS_;
  std::string in_words_;
  const vb::Variant UNT_ = std::string(converter::kPlaceholder);
};

// The whole words of an amount in figures, as `orvel words` prints them with the default
// units and case.
template <bool kInternational>
class Words {
 public:
  std::string_view operator()(const std::string& figures) { return words_.Finished(figures); }

 private:
  amount_words::AmountWords words_{amount_words::WordsSettings{.international = kInternational}};
};

// The same words the general way: the amount read by the leading-number and number-to-text
// rules, the engine composing from its tables, the words finished by the text functions.
template <bool kInternational>
class GeneralWords {
 public:
  std::string_view operator()(const std::string& figures) {
    const std::string amount = converter::AmountText(figures);
    std::string in_words;
    if constexpr (kInternational) {
      words_international::amt_words(tables_, WRDS_, amount, in_words, UNT_);
    } else {
      words_indian::amt_words(tables_, WRDS_, amount, in_words, unt_);
    }
    const std::string cased = converter::testing::ConvertCase(
        in_words + std::string(converter::kOnly), converter::kDefaultCase);
    WRDS_ = std::string(converter::kDefaultUnit1) + " " +
            converter::testing::ReplacePlaceholder(cased, converter::kDefaultUnit2);
    return WRDS_;
  }

 private:
  words_common::WordTables tables_ = Tables(true);
  std::string WRDS_;
  const std::string unt_{converter::kPlaceholder};
  const vb::Variant UNT_ = unt_;
};

// The rupees and the paise of an amount of the main set.
struct Money {
  std::int64_t rupees = 0;
  std::int32_t paise = 0;
};
Money MoneyOf(std::string_view amount) {
  const std::size_t point = amount.find('.');
  Money money;
  std::from_chars(amount.data(), amount.data() + point, money.rupees);
  std::from_chars(amount.data() + point + 1, amount.data() + amount.size(), money.paise);
  return money;
}

constexpr char16_t kRupeesAnd[] = u" rupees and ";
constexpr char16_t kPaise[] = u" paise";

// ICU's rule-based spell-out for en_IN (lakh and crore), as a user of ICU writes it: one
// formatter, the direct integer calls, the rupee and paise words joined in one UTF-16
// text, and that text written as UTF-8 into a buffer kept from amount to amount.
class IcuWords {
 public:
  IcuWords() : format_(icu::URBNF_SPELLOUT, icu::Locale("en", "IN"), status_) {}
  bool ok() const { return U_SUCCESS(status_); }

  const icu::UnicodeString& Utf16(const std::string& amount) {
    const Money money = MoneyOf(amount);
    words_.remove();
    format_.format(money.rupees, words_, position_);
    words_.append(kRupeesAnd);
    format_.format(money.paise, words_, position_);
    words_.append(kPaise);
    return words_;
  }
  std::string_view Utf8(const std::string& amount) {
    const icu::UnicodeString& words = Utf16(amount);
    for (;;) {
      UErrorCode status = U_ZERO_ERROR;
      std::int32_t length = 0;
      u_strToUTF8(utf8_.data(), static_cast<std::int32_t>(utf8_.size()), &length, words.getBuffer(),
                  words.length(), &status);
      if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {utf8_.data(), static_cast<std::size_t>(length)};
      }
      utf8_.resize(static_cast<std::size_t>(length) + 1);
    }
  }
  // The same words through ICU's generic Formattable call and its own UTF-8 conversion:
  // the reference of both rows.
  std::string Generic(const std::string& amount) {
    const Money money = MoneyOf(amount);
    icu::UnicodeString words;
    UErrorCode status = U_ZERO_ERROR;
    format_.format(icu::Formattable(static_cast<int64_t>(money.rupees)), words, status);
    words.append(kRupeesAnd);
    format_.format(icu::Formattable(static_cast<int32_t>(money.paise)), words, status);
    words.append(kPaise);
    std::string text;
    words.toUTF8String(text);
    return text;
  }

 private:
  UErrorCode status_ = U_ZERO_ERROR;
  icu::RuleBasedNumberFormat format_;
  icu::FieldPosition position_;
  icu::UnicodeString words_;
  std::string utf8_ = std::string(256, '\0');
};

// The checksum a row is held to, worked out the first time it is asked for, after the row
// is timed: a run of some rows works out only theirs. Copies share the value.
class Expected {
 public:
  explicit Expected(std::function<std::uint64_t()> work)
      : state_(std::make_shared<State>(State{std::move(work), std::nullopt})) {}
  std::uint64_t operator()() const {
    if (!state_->value) state_->value = state_->work();
    return *state_->value;
  }

 private:
  struct State {
    std::function<std::uint64_t()> work;
    std::optional<std::uint64_t> value;
  };
  std::shared_ptr<State> state_;
};

// Times `convert` (which gives a view of an amount's words, valid until its next call) over
// the set, then sums its words over the set once more and fails the row unless the sum is
// the expected one.
template <class Amount, class Convert>
void Conversions(benchmark::State& state, std::span<const Amount> amounts, Convert convert,
                 const Expected& expected) {
  for (auto _ : state) {
    for (const Amount& amount : amounts) {
      const std::string_view words = convert(bench::AmountOf(amount));
      benchmark::DoNotOptimize(words.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
  if (bench::Checksum(amounts, convert) != expected()) {
    state.SkipWithError("the words differ from the general way's on the same set");
  }
}

// Times `convert_each` (which gives the words of each amount of a span in turn, in one
// call) over the whole set, then sums its words over the set once more and fails the row
// unless the sum is the expected one.
template <class ConvertEach>
void ConversionsInOneCall(benchmark::State& state, std::span<const std::string* const> amounts,
                          ConvertEach convert_each, const Expected& expected) {
  for (auto _ : state) {
    convert_each(amounts, [](std::string_view words) { benchmark::DoNotOptimize(words.data()); });
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
  bench::WordsSum sum;
  convert_each(amounts, [&sum](std::string_view words) { sum.Add(words); });
  if (sum.value() != expected()) {
    state.SkipWithError("the words differ from the general way's on the same set");
  }
}

// ICU's UTF-8 words; the formatter is shared by the copies the benchmark makes.
class IcuUtf8 {
 public:
  std::string_view operator()(const std::string& amount) { return icu_->Utf8(amount); }

 private:
  std::shared_ptr<IcuWords> icu_ = std::make_shared<IcuWords>();
};

// The same over many amounts in one call, each fetched a few places ahead.
class IcuUtf8Each {
 public:
  template <class Take>
  void operator()(std::span<const std::string* const> amounts, Take&& take) {
    words_common::EachReadAhead(amounts,
                                [&](const std::string& amount) { take(icu_(amount)); });
  }

 private:
  IcuUtf8 icu_;
};

// The UTF-16 row: the same, over the UTF-16 words, against the generic call's UTF-8
// words read back as UTF-16.
void IcuUtf16(benchmark::State& state, Amounts amounts, const Expected& expected) {
  IcuWords icu;
  for (auto _ : state) {
    for (const std::string& amount : amounts) {
      benchmark::DoNotOptimize(icu.Utf16(amount).getBuffer());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
  const std::uint64_t sum = bench::Checksum(amounts, [&](const std::string& amount) {
    const icu::UnicodeString& words = icu.Utf16(amount);
    return std::string_view(reinterpret_cast<const char*>(words.getBuffer()),
                            2 * static_cast<std::size_t>(words.length()));
  });
  if (sum != expected()) state.SkipWithError("the UTF-16 words differ from the generic call's");
}

// libnumbertext's money function for Indian rupees, numbered the en-IN way. It has no
// second way to hold it to; the row fails when a call gives no words.
void NumbertextMoney(benchmark::State& state, Amounts amounts) {
  Numbertext numbertext;
  numbertext.set_prefix(LIBNUMBERTEXT_DATA "/");
  std::string text;
  for (auto _ : state) {
    for (const std::string& amount : amounts) {
      text = "money INR ";
      text += amount;
      if (!numbertext.numbertext(text, "en-IN") || text.empty()) {
        state.SkipWithError("libnumbertext gave no words for an amount");
        return;
      }
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
}

// The floor: for each amount its figures read and 80 bytes, about the length of its words,
// written at its own place in a buffer the size of the whole output.
constexpr char kFloorLabel[] = "reads each amount and writes 80 bytes for it into an output buffer";
template <class Amount>
void CopyFloor(benchmark::State& state, std::span<const Amount> amounts) {
  static constexpr char kWords[81] =
      "one crore twenty three lakh forty five thousand six hundred seventy eight and **";
  constexpr std::size_t kBytes = 80;
  std::string out(kBytes * amounts.size(), ' ');
  for (auto _ : state) {
    char* to = out.data();
    for (const Amount& held : amounts) {
      const std::string& amount = bench::AmountOf(held);
      std::memcpy(to, kWords, kBytes);
      std::memcpy(to, amount.data(), std::min(amount.size(), kBytes));
      to += kBytes;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
  state.SetLabel(kFloorLabel);
}

// The floor of a program that reads ahead: the same copies, with the amounts fetched a few
// places ahead as amt_words_each fetches them.
void CopyFloorReadAhead(benchmark::State& state, std::span<const std::string* const> amounts) {
  static constexpr char kWords[81] =
      "one crore twenty three lakh forty five thousand six hundred seventy eight and **";
  constexpr std::size_t kBytes = 80;
  std::string out(kBytes * amounts.size(), ' ');
  for (auto _ : state) {
    char* to = out.data();
    words_common::EachReadAhead(amounts, [&to, kBytes](const std::string& amount) {
      std::memcpy(to, kWords, kBytes);
      std::memcpy(to, amount.data(), std::min(amount.size(), kBytes));
      to += kBytes;
    });
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
  state.SetLabel(kFloorLabel);
}

// The words of the main set through `orvel words --batch`: the amounts one a line into its
// standard input, its words read from its standard output; the wall time of the whole. Its
// lines must sum to the in-process words' checksum.
void WordsBatch(benchmark::State& state, Amounts amounts, const Expected& expected) {
  std::string input;
  for (const std::string& amount : amounts) input.append(amount).append("\n");
  for (auto _ : state) {
    const bench::PipeResult result =
        bench::RunThroughPipe(ORVEL_PROGRAM, {"words", "--batch"}, input);
    state.SetIterationTime(result.seconds);
    if (!result.ok) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    if (bench::LinesChecksum(result.output) != expected()) {
      state.SkipWithError("the batch's lines differ from the in-process words");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
}

// The same words through `orvel words --batch <FILE >/dev/null`: the wall time of the
// program alone. One more run into a file must give the lines of the in-process words.
void WordsBatchFile(benchmark::State& state, Amounts amounts, const Expected& expected) {
  const bench::TempFolder folder("orvel-words-batch");
  const std::string input = (folder.path() / "amounts.txt").string();
  {
    std::ofstream file(input, std::ios::binary);
    for (const std::string& amount : amounts) file << amount << '\n';
  }
  for (auto _ : state) {
    const bench::PipeResult result =
        bench::RunWithFiles(ORVEL_PROGRAM, {"words", "--batch"}, input, "/dev/null");
    state.SetIterationTime(result.seconds);
    if (!result.ok) {
      state.SkipWithError(result.error.c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
  const std::string output = (folder.path() / "words.txt").string();
  const bench::PipeResult result =
      bench::RunWithFiles(ORVEL_PROGRAM, {"words", "--batch"}, input, output);
  std::string words(result.ok ? std::filesystem::file_size(output) : 0, '\0');
  std::ifstream(output, std::ios::binary)
      .read(words.data(), static_cast<std::streamsize>(words.size()));
  if (!result.ok || bench::LinesChecksum(words) != expected()) {
    state.SkipWithError("the batch's lines differ from the in-process words");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::TakeOptions(argc, argv);
  vb::ScopedMessageBox box(std::make_shared<OkBox>());
  const std::size_t count = options.smoke ? 900 : bench::kAmountCount;
  const std::vector<std::string> main_set = bench::AmountSet(count, 1, 9);
  const std::vector<std::string> long_set = bench::AmountSet(count, 10, 15);
  const bench::ScatteredSet scattered_long_set(long_set);
  const std::vector<std::string> indian_written =
      bench::WrittenAmountSet(count, bench::Commas::kIndian);
  const std::vector<std::string> international_written =
      bench::WrittenAmountSet(count, bench::Commas::kInternational);
  const Amounts all(main_set);
  const Amounts tenth = all.first(all.size() / 10);

  const auto configure = [&](benchmark::internal::Benchmark* registered) {
    registered->Unit(benchmark::kMillisecond);
    if (options.smoke) registered->Iterations(1);
    return registered;
  };
  // A conversion row, held to the checksum of `general` on its set.
  const auto row = [&]<class Amount, class Convert>(const std::string& name,
                                                    std::span<const Amount> set, Convert convert,
                                                    const Expected& expected) {
    configure(benchmark::RegisterBenchmark(name.c_str(), Conversions<Amount, Convert>, set, convert,
                                           expected));
  };
  const auto general = [](Amounts set, auto convert) {
    return Expected([set, convert]() mutable { return bench::Checksum(set, convert); });
  };
  const Expected indian_words = general(all, GeneralWords<false>());
  for (const auto& [suffix, set] : {std::pair<std::string, Amounts>{"", all},
                                    std::pair<std::string, Amounts>{" 10-15 digits", long_set}}) {
    const Expected indian = general(set, IndianAmtWords(true));
    const Expected international = general(set, InternationalAmtWords(true));
    const Expected indian_finished =
        suffix.empty() ? indian_words : general(set, GeneralWords<false>());
    const Expected international_finished = general(set, GeneralWords<true>());
    row("indian amt_words" + suffix, set, IndianAmtWords(), indian);
    row("international amt_words" + suffix, set, InternationalAmtWords(), international);
    row("indian words" + suffix, set, Words<false>(), indian_finished);
    row("international words" + suffix, set, Words<true>(), international_finished);
    if (suffix.empty()) continue;
    // The same amounts, each in an allocation of its own, scattered: the same sums.
    const std::span<const std::string* const> scattered(scattered_long_set.amounts());
    row("indian amt_words" + suffix + " scattered", scattered, IndianAmtWords(), indian);
    row("international amt_words" + suffix + " scattered", scattered, InternationalAmtWords(),
        international);
    row("indian words" + suffix + " scattered", scattered, Words<false>(), indian_finished);
    row("international words" + suffix + " scattered", scattered, Words<true>(),
        international_finished);
    // The same scattered amounts, all of them in one call that reads ahead.
    configure(benchmark::RegisterBenchmark(
        ("indian amt_words" + suffix + " scattered read ahead").c_str(),
        ConversionsInOneCall<IndianAmtWordsEach>, scattered, IndianAmtWordsEach(), indian));
    configure(benchmark::RegisterBenchmark(
        ("international amt_words" + suffix + " scattered read ahead").c_str(),
        ConversionsInOneCall<InternationalAmtWordsEach>, scattered, InternationalAmtWordsEach(),
        international));
  }
  row("indian words written", Amounts(indian_written), Words<false>(),
      general(indian_written, GeneralWords<false>()));
  row("international words written", Amounts(international_written), Words<true>(),
      general(international_written, GeneralWords<true>()));

  if (!IcuWords().ok()) {
    std::fprintf(stderr, "ICU has no spell-out rules for en_IN\n");
    return 1;
  }
  for (const auto& [suffix, set] : {std::pair<std::string, Amounts>{"", all},
                                    std::pair<std::string, Amounts>{" 10-15 digits", long_set}}) {
    const auto icu = std::make_shared<IcuWords>();
    const Expected generic =
        general(set, [icu](const std::string& amount) { return icu->Generic(amount); });
    const Expected generic_utf16 = general(set, [icu](const std::string& amount) {
      const icu::UnicodeString words = icu::UnicodeString::fromUTF8(icu->Generic(amount));
      return std::string(reinterpret_cast<const char*>(words.getBuffer()),
                         2 * static_cast<std::size_t>(words.length()));
    });
    configure(benchmark::RegisterBenchmark(("icu en_IN utf16" + suffix).c_str(), IcuUtf16, set,
                                           generic_utf16));
    row("icu en_IN utf8" + suffix, set, IcuUtf8(), generic);
    if (!suffix.empty()) {
      const std::span<const std::string* const> scattered(scattered_long_set.amounts());
      row("icu en_IN utf8" + suffix + " scattered", scattered, IcuUtf8(), generic);
      // ICU given the same help: each amount fetched a few places ahead.
      configure(benchmark::RegisterBenchmark(
          ("icu en_IN utf8" + suffix + " scattered read ahead").c_str(),
          ConversionsInOneCall<IcuUtf8Each>, scattered, IcuUtf8Each(), generic));
    }
  }
  configure(benchmark::RegisterBenchmark("libnumbertext money", NumbertextMoney, tenth));
  configure(benchmark::RegisterBenchmark("copy floor", CopyFloor<std::string>, all));
  configure(benchmark::RegisterBenchmark(
      "copy floor 10-15 digits scattered", CopyFloor<const std::string*>,
      std::span<const std::string* const>(scattered_long_set.amounts())));
  configure(benchmark::RegisterBenchmark(
      "copy floor 10-15 digits scattered read ahead", CopyFloorReadAhead,
      std::span<const std::string* const>(scattered_long_set.amounts())));
  configure(benchmark::RegisterBenchmark("words batch", WordsBatch, all, indian_words))
      ->UseManualTime();
  configure(benchmark::RegisterBenchmark("words batch file", WordsBatchFile, all, indian_words))
      ->UseManualTime();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
