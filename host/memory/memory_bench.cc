// How one converter run grows with the in-memory document: CL_IND_WORDS runs over documents
// of 1, 10 and 100 MB of ledger lines, holding 10, 1,000 or 10,000 partner bookmarks of the
// bookmark over the selected figures and 10, 1,000 or 30,000 markers "!@#" (the first two
// make a parameter block, the others draw the message about more than two markers). The run
// finds every marker, writes the words at the block and into every partner. A second
// benchmark holds a range over each of many lines through the run, as a caller may. The
// arguments of each row: megabytes, partners, markers (or held ranges). Only the run is
// timed; the document is built afresh for every run.
// Run: build/<dir>/bin/orvel_memory_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "converter/gate.h"
#include "host/document_host.h"
#include "host/memory/memory_document.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"

namespace {

using host::memory::DocumentData;

constexpr char kFigures[] = "1234.50";

// The one application of the program: CL_IND_WORDS keeps the application of its thread.
host::memory::MemoryApplication& application() { return host::memory::ProcessApplication(); }

std::int32_t position(const std::string& text) { return static_cast<std::int32_t>(text.size()); }

// About `megabytes` MB of ledger lines, with `partners` partners "AMT_<n>" over "old" and
// `markers` - 2 markers spread evenly through them. The parameter block and the figures,
// with the base bookmark "AMT" over them and selected, open the text.
DocumentData ledger(std::int64_t megabytes, std::int64_t partners, std::int64_t markers) {
  DocumentData data;
  std::string& text = data.text;
  const std::int64_t size = megabytes << 20;
  text.reserve(static_cast<std::size_t>(size) + 64);
  text += "Pay !@#Rs,Paise,UPPER,!@#\rAmount: ";
  data.selection_start = position(text);
  text += kFigures;
  data.selection_end = position(text);
  data.bookmarks.push_back({"AMT", data.selection_start, data.selection_end});
  text += "\r";

  const std::int64_t loose_markers = std::max<std::int64_t>(markers - 2, 0);
  std::int64_t partner = 0;
  std::int64_t marker = 0;
  for (std::int64_t line = 0; position(text) < size; ++line) {
    text += "Line " + std::to_string(line) + " of the ledger, amount 1234.50, bill " +
            std::to_string(line * 7);
    // The n-th partner (and marker) on the first line that reaches n / count of the size.
    for (; partner < partners && partner * size / partners <= position(text); ++partner) {
      text += " AMT_" + std::to_string(partner + 1) + ": ";
      data.bookmarks.push_back(
          {"AMT_" + std::to_string(partner + 1), position(text), position(text) + 3});
      text += "old";
    }
    for (; marker < loose_markers && marker * size / loose_markers <= position(text); ++marker) {
      text += " !@#";
    }
    text += ".\r";
  }
  return data;
}

// The document data of each row, built once.
const DocumentData& ledger_of(const benchmark::State& state, std::int64_t markers) {
  static std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, DocumentData> built;
  const auto key = std::tuple{state.range(0), state.range(1), markers};
  auto found = built.find(key);
  if (found == built.end()) {
    found = built.emplace(key, ledger(state.range(0), state.range(1), markers)).first;
  }
  return found->second;
}

// Whether the run replaced the block and wrote the same words into the first and the last
// partner.
bool written(host::memory::MemoryDocument& document, std::int64_t partners) {
  const std::string first = document.Bookmarks()->Item("AMT_1")->Range()->Text();
  const std::string last =
      document.Bookmarks()->Item("AMT_" + std::to_string(partners))->Range()->Text();
  return document.Range(0, 7)->Text() != "Pay !@#" && first != "old" && first == last;
}

// Runs the converter over a fresh document of `data` for every iteration; `held` ranges over
// evenly spread lines are held through each run.
void run_over(benchmark::State& state, const DocumentData& data, std::int64_t held) {
  auto box = std::make_shared<vb::ScriptedMessageBox>();
  const vb::ScopedMessageBox scoped_box(box);
  for (auto _ : state) {
    state.PauseTiming();
    auto document = host::memory::NewMemoryDocument(data);
    application().Open(document);
    std::vector<std::shared_ptr<host::Range>> ranges;
    const std::int32_t length = position(data.text);
    for (std::int64_t i = 0; i < held; ++i) {
      const auto at = static_cast<std::int32_t>(i * length / held);
      ranges.push_back(document->Range(at, std::min(at + 20, length)));
    }
    auto converter = std::make_shared<words_indian::CL_IND_WORDS>();
    converter->putref_REGFUNS(converter::NewFixedGate(0));
    converter->putref_this_wkbook(document);
    state.ResumeTiming();

    converter->vek();

    state.PauseTiming();
    if (!written(*document, state.range(1))) state.SkipWithError("the run wrote no words");
    ranges.clear();
    application().Close(*document);
    document.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(data.text.size());
}

void BM_Run(benchmark::State& state) { run_over(state, ledger_of(state, state.range(2)), 0); }
BENCHMARK(BM_Run)
    ->ArgsProduct({{1, 10, 100}, {10, 1000, 10000}, {10, 1000, 30000}})
    ->Unit(benchmark::kMillisecond);

void BM_RunHoldingRanges(benchmark::State& state) {
  run_over(state, ledger_of(state, 10), state.range(2));
}
BENCHMARK(BM_RunHoldingRanges)
    ->ArgsProduct({{10}, {1000, 10000}, {1000, 30000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
