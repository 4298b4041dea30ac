// Conversions per second on one thread, all over the same seeded set of amounts: amt_words
// of both engines; the whole finishing of a run (the amount read from the figures, the
// tables filled, the words, "  Only", the letter case, the units), as `orvel words` does it;
// the peers, ICU's en_IN spell-out rules with the rupee and paise words joined and
// libnumbertext's money function (on a tenth of the set, it is slow); and an 80-byte copy
// per amount as the floor.
#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <Numbertext.hxx>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/amount_set.h"
#include "bench/bench_options.h"
#include "converter/amount.h"
#include "converter/finish.h"
#include "converter/messages.h"
#include "vb/variant.h"
#include "words_common/word_tables.h"
#include "words_indian/indian_words.h"
#include "words_international/international_words.h"

namespace {

using Amounts = std::span<const std::string>;

void CountConversions(benchmark::State& state, Amounts amounts) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
}

void IndianAmtWords(benchmark::State& state, Amounts amounts) {
  words_common::WordTables tables;
  words_indian::INIT_ARR(tables);
  std::string WRDS;
  std::string in_words;
  const std::string unt(converter::kPlaceholder);
  for (auto _ : state) {
    for (const std::string& amount : amounts) {
      words_indian::amt_words(tables, WRDS, amount, in_words, unt);
      benchmark::DoNotOptimize(in_words.data());
    }
  }
  CountConversions(state, amounts);
}

void InternationalAmtWords(benchmark::State& state, Amounts amounts) {
  words_common::WordTables tables;
  words_international::INIT_ARR(tables);
  std::string WRDS;
  std::string in_words;
  const vb::Variant UNT = std::string(converter::kPlaceholder);
  for (auto _ : state) {
    for (const std::string& amount : amounts) {
      words_international::amt_words(tables, WRDS, amount, in_words, UNT);
      benchmark::DoNotOptimize(in_words.data());
    }
  }
  CountConversions(state, amounts);
}

// The run's steps 3 and 8 to 16 with the default units and case, on tables that the
// converter object keeps.
template <bool kInternational>
void Finished(benchmark::State& state, Amounts amounts) {
  words_common::WordTables tables;
  std::string WRDS;
  const std::string unt(converter::kPlaceholder);
  const vb::Variant UNT = unt;
  for (auto _ : state) {
    for (const std::string& figures : amounts) {
      std::string in_words;
      const std::string amount = converter::AmountText(figures);
      if constexpr (kInternational) {
        words_international::INIT_ARR(tables);
        words_international::amt_words(tables, WRDS, amount, in_words, UNT);
      } else {
        words_indian::INIT_ARR(tables);
        words_indian::amt_words(tables, WRDS, amount, in_words, unt);
      }
      WRDS = in_words + std::string(converter::kOnly);
      WRDS = converter::FinishWords(WRDS, converter::kDefaultUnit1, converter::kDefaultUnit2,
                                    converter::kDefaultCase);
      benchmark::DoNotOptimize(WRDS.data());
    }
  }
  CountConversions(state, amounts);
}

// The rupees and the paise of an amount of the set.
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

// ICU's rule-based spell-out for en_IN (lakh and crore), the rupee and paise words joined.
void IcuSpellout(benchmark::State& state, Amounts amounts) {
  UErrorCode status = U_ZERO_ERROR;
  icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icu::Locale("en", "IN"), status);
  if (U_FAILURE(status)) {
    state.SkipWithError("ICU has no spell-out rules for en_IN");
    return;
  }
  icu::UnicodeString words;
  std::string text;
  for (auto _ : state) {
    for (const std::string& amount : amounts) {
      const Money money = MoneyOf(amount);
      words.remove();
      format.format(static_cast<int64_t>(money.rupees), words, status);
      words.append(u" rupees and ");
      format.format(static_cast<int32_t>(money.paise), words, status);
      words.append(u" paise");
      text.clear();
      words.toUTF8String(text);
      benchmark::DoNotOptimize(text.data());
    }
  }
  CountConversions(state, amounts);
}

// libnumbertext's money function for Indian rupees, numbered the en-IN way.
void NumbertextMoney(benchmark::State& state, Amounts amounts) {
  Numbertext numbertext;
  numbertext.set_prefix(LIBNUMBERTEXT_DATA "/");
  std::string text;
  for (auto _ : state) {
    for (const std::string& amount : amounts) {
      text = "money INR ";
      text += amount;
      if (!numbertext.numbertext(text, "en-IN")) {
        state.SkipWithError("libnumbertext has no en-IN rules");
        return;
      }
      benchmark::DoNotOptimize(text.data());
    }
  }
  CountConversions(state, amounts);
}

// The floor: 80 bytes, about the length of an amount's words, copied once per amount.
void Copy80Bytes(benchmark::State& state, Amounts amounts) {
  static constexpr char kWords[81] =
      "one crore twenty three lakh forty five thousand six hundred seventy eight and **";
  char out[80];
  for (auto _ : state) {
    for (const std::string& amount : amounts) {
      benchmark::DoNotOptimize(amount.data());
      std::memcpy(out, kWords, sizeof out);
      benchmark::DoNotOptimize(out);
    }
  }
  CountConversions(state, amounts);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::TakeOptions(argc, argv);
  const std::vector<std::string> amounts =
      bench::AmountSet(options.smoke ? 900 : bench::kAmountCount);
  const Amounts all(amounts);
  const Amounts tenth = all.first(all.size() / 10);

  const auto add = [&](const char* name, void (*body)(benchmark::State&, Amounts), Amounts set) {
    auto* registered = benchmark::RegisterBenchmark(name, body, set);
    registered->Unit(benchmark::kMillisecond);
    if (options.smoke) registered->Iterations(1);
  };
  add("engine/indian_amt_words", IndianAmtWords, all);
  add("engine/international_amt_words", InternationalAmtWords, all);
  add("finished/indian_run_finishing", Finished<false>, all);
  add("finished/international_run_finishing", Finished<true>, all);
  add("peer/icu_spellout_en_IN", IcuSpellout, all);
  add("peer/libnumbertext_money_INR_tenth", NumbertextMoney, tenth);
  add("floor/memcpy_80_bytes", Copy80Bytes, all);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
