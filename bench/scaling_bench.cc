// How the work on a document grows with its size, so that no step that grows faster than
// its input can hide: loading a document of n bookmarks (from its data in memory and from a
// .docx file), creating n held ranges and n bookmarks in a document, and one run of
// CL_IND_WORDS with the size of the document (one marker, 1 to 100 MB), with the number of
// partner bookmarks it writes, with the number of markers it finds, and with the number of
// ranges the caller holds while it edits. Every row but the size's grows its document with
// the count, one short paragraph per bookmark, marker or range, so that a step that grows
// no faster than the document grows in proportion to the count. Each row times only its
// step, not the making of its input; the .docx files live in a folder of their own that
// goes when the row ends, also when the host refuses a size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "automation/machine.h"
#include "bench/bench_options.h"
#include "bench/temp_folder.h"
#include "converter/gate.h"
#include "converter/hosted_application.h"
#include "host/document_host.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "host/memory/json_document.h"
#include "host/memory/memory_document.h"
#include "platform/registry_store.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"

namespace {

// The application the documents are opened in, which the machine hands to the converters.
const std::shared_ptr<host::memory::MemoryApplication>& Application() {
  static const auto application = host::memory::NewMemoryApplication();
  return application;
}

// The machine the converters are made on: a registry store in memory, never asked, as the
// gate is fixed, handing the application of the documents.
const automation::Machine& BenchMachine() {
  static const automation::Machine machine = converter::WithApplication(
      automation::NewMachine(platform::NewMemoryRegistryStore()), Application());
  return machine;
}

constexpr char kAmountLine[] = "Amount: 1234.50\r";
constexpr std::int64_t kAmountLineLength = sizeof kAmountLine - 1;
constexpr std::int32_t kAmountStart = 8;  // where "1234.50" starts
constexpr std::int32_t kAmountEnd = 15;
constexpr char kFiller[] = "The quick brown fox jumps over the lazy dog, 0123456789.\r";
constexpr std::int64_t kFillerLength = sizeof kFiller - 1;

// The amount selected, as every row's document starts.
host::memory::DocumentData AmountDocument() {
  host::memory::DocumentData data;
  data.text = kAmountLine;
  data.selection_start = kAmountStart;
  data.selection_end = kAmountEnd;
  return data;
}

// A marker behind the amount, then filler up to `bytes`.
host::memory::DocumentData SizedDocument(std::int64_t bytes) {
  host::memory::DocumentData data = AmountDocument();
  data.text += "Pay !@# only.\r";
  data.text.reserve(static_cast<std::size_t>(bytes) + sizeof kFiller);
  while (static_cast<std::int64_t>(data.text.size()) < bytes) data.text += kFiller;
  return data;
}

// The name of partner `i`: names that sort as the partners lie, so that the collection
// order is the text order.
std::string PartnerName(std::int64_t i) {
  const std::string number = std::to_string(i);
  return "AMT_" + std::string(6 - std::min<std::size_t>(6, number.size()), '0') + number;
}

// The base bookmark over the amount and `count` partners, one per paragraph.
host::memory::DocumentData BookmarkDocument(std::int64_t count) {
  host::memory::DocumentData data = AmountDocument();
  data.bookmarks.push_back({"AMT", kAmountStart, kAmountEnd});
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string name = PartnerName(i);
    data.text += "In words: ";
    const auto start = static_cast<std::int32_t>(data.text.size());
    data.text += "(words)";
    data.bookmarks.push_back({name, start, static_cast<std::int32_t>(data.text.size())});
    data.text += "\r";
  }
  return data;
}

// `count` markers, one per paragraph.
host::memory::DocumentData MarkerDocument(std::int64_t count) {
  host::memory::DocumentData data = AmountDocument();
  for (std::int64_t i = 0; i < count; ++i) data.text += "Here !@# the words.\r";
  return data;
}

// One run of CL_IND_WORDS over the document, opened for it and closed after it; only the
// run is timed.
void TimedRun(benchmark::State& state,
              const std::shared_ptr<host::memory::MemoryDocument>& document) {
  Application()->Open(document);
  const auto converter =
      words_indian::NewIndWords(*words_indian::NewIndWordsApplications(), BenchMachine());
  converter->putref_REGFUNS(converter::NewFixedGate(0));
  converter->putref_this_wkbook(document);
  const auto start = std::chrono::steady_clock::now();
  converter->vek();
  const auto stop = std::chrono::steady_clock::now();
  state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  const std::string words = document->Range(0, 60)->Text();
  if (words.find("..ERROR...") != std::string::npos) state.SkipWithError(words.c_str());
  Application()->Close(*document);
}

// One run over `data`; `hold` ranges of one paragraph each are held by the caller.
template <host::memory::DocumentData (*Make)(std::int64_t)>
void Run(benchmark::State& state, std::int64_t hold) {
  auto box = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed(box);
  const std::int64_t count = state.range(0);
  const host::memory::DocumentData data = Make(hold > 0 ? 1 : count);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    host::memory::DocumentData held_data = data;
    for (std::int64_t i = 0; i < hold * count; ++i) held_data.text += kFiller;
    bytes = static_cast<std::int64_t>(held_data.text.size());
    const auto document = host::memory::NewMemoryDocument(held_data);
    std::vector<std::shared_ptr<host::Range>> held;
    const auto length = static_cast<std::int64_t>(held_data.text.size());
    for (std::int64_t i = 0; i < hold * count; ++i) {
      const auto start = static_cast<std::int32_t>(length - (i + 1) * kFillerLength);
      held.push_back(document->Range(start, start + 3));
    }
    TimedRun(state, document);
  }
  state.counters["count"] = static_cast<double>(count);
  state.counters["document_bytes"] = static_cast<double>(bytes);
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

void Counted(benchmark::State& state, std::int64_t bytes) {
  state.counters["count"] = static_cast<double>(state.range(0));
  state.counters["document_bytes"] = static_cast<double>(bytes);
}

// The document of `count` partner bookmarks made from its data, as a .json file or a
// loaded package gives it to the in-memory host.
void LoadBookmarks(benchmark::State& state) {
  const host::memory::DocumentData data = BookmarkDocument(state.range(0));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto document = host::memory::NewMemoryDocument(data);
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
    benchmark::DoNotOptimize(document.get());
  }
  Counted(state, static_cast<std::int64_t>(data.text.size()));
}

// The main document's body of the same document: the amount under "AMT", then one
// paragraph per partner, its words under the partner.
std::string BookmarkBody(std::int64_t count) {
  std::string body =
      "<w:p><w:r><w:t xml:space=\"preserve\">Amount: </w:t></w:r>"
      "<w:bookmarkStart w:id=\"0\" w:name=\"AMT\"/><w:r><w:t>1234.50</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"0\"/></w:p>";
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string id = std::to_string(i + 1);
    body += "<w:p><w:r><w:t xml:space=\"preserve\">In words: </w:t></w:r><w:bookmarkStart w:id=\"";
    body += id + "\" w:name=\"" + PartnerName(i) + "\"/><w:r><w:t>(words)</w:t></w:r>";
    body += "<w:bookmarkEnd w:id=\"" + id + "\"/></w:p>";
  }
  return body;
}

// The same document as a .docx package, loaded from its file.
void LoadDocxBookmarks(benchmark::State& state) {
  const bench::TempFolder folder("orvel-scaling-bench");
  const std::filesystem::path path = folder.path() / "bookmarks.docx";
  docx::testing::WriteZip(path, docx::testing::MinimalDocx(BookmarkBody(state.range(0))));
  std::int64_t bytes = 0;
  for (auto _ : state) {
    try {
      const auto start = std::chrono::steady_clock::now();
      const auto document = docx::LoadDocx(path);
      state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
      bytes = document->Content()->End();
    } catch (const std::exception& error) {
      // A size the host refuses: the row fails, and the folder goes with `folder`.
      state.SkipWithError(error.what());
      break;
    }
  }
  Counted(state, bytes);
}

// `count` ranges of one paragraph each, created and held, as a caller holds them.
void CreateRanges(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  host::memory::DocumentData data = AmountDocument();
  for (std::int64_t i = 0; i < count; ++i) data.text += kFiller;
  for (auto _ : state) {
    const auto document = host::memory::NewMemoryDocument(data);
    std::vector<std::shared_ptr<host::Range>> held;
    held.reserve(static_cast<std::size_t>(count));
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < count; ++i) {
      const auto at = static_cast<std::int32_t>(kAmountLineLength + i * kFillerLength);
      held.push_back(document->Range(at, at + 3));
    }
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  Counted(state, static_cast<std::int64_t>(data.text.size()));
}

// `count` bookmarks added to a document, one over each paragraph, through its collection.
void CreateBookmarks(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  host::memory::DocumentData data = AmountDocument();
  for (std::int64_t i = 0; i < count; ++i) data.text += kFiller;
  std::vector<std::string> names;
  for (std::int64_t i = 0; i < count; ++i) names.push_back(PartnerName(i));
  for (auto _ : state) {
    const auto document = host::memory::NewMemoryDocument(data);
    const auto bookmarks = document->Bookmarks();
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < count; ++i) {
      const auto at = static_cast<std::int32_t>(kAmountLineLength + i * kFillerLength);
      bookmarks->Add(names[static_cast<std::size_t>(i)], *document->Range(at, at + 3));
    }
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  Counted(state, static_cast<std::int64_t>(data.text.size()));
}

// A document with the base bookmark "AMT" over the amount and `count` partners, one per
// paragraph, each followed by filler paragraphs, `filler_bytes` of text in all: as document
// data and as the body of a main document part.
struct PartnerFile {
  host::memory::DocumentData data;
  std::string body;
};
PartnerFile PartnerFileDocument(std::int64_t count, std::int64_t filler_bytes) {
  PartnerFile file;
  file.data.text = kAmountLine;
  file.data.bookmarks.push_back({"AMT", kAmountStart, kAmountEnd});
  file.body =
      "<w:p><w:r><w:t xml:space=\"preserve\">Amount: </w:t></w:r>"
      "<w:bookmarkStart w:id=\"0\" w:name=\"AMT\"/><w:r><w:t>1234.50</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"0\"/></w:p>";
  const std::string filler(kFiller, kFillerLength - 1);
  const std::string filler_paragraph = "<w:p><w:r><w:t>" + filler + "</w:t></w:r></w:p>";
  const std::int64_t fillers_each = filler_bytes / kFillerLength / count;
  file.data.text.reserve(static_cast<std::size_t>(filler_bytes + count * 20 + 64));
  file.body.reserve(static_cast<std::size_t>(
      (filler_bytes / kFillerLength) * static_cast<std::int64_t>(filler_paragraph.size()) +
      count * 200 + 256));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string name = PartnerName(i);
    file.data.text += "In words: ";
    const auto start = static_cast<std::int32_t>(file.data.text.size());
    file.data.text += "(words)";
    file.data.bookmarks.push_back({name, start, static_cast<std::int32_t>(file.data.text.size())});
    file.data.text += "\r";
    const std::string id = std::to_string(i + 1);
    file.body +=
        "<w:p><w:r><w:t xml:space=\"preserve\">In words: </w:t></w:r><w:bookmarkStart w:id=\"" +
        id + "\" w:name=\"" + name + "\"/><w:r><w:t>(words)</w:t></w:r><w:bookmarkEnd w:id=\"" +
        id + "\"/></w:p>";
    for (std::int64_t k = 0; k < fillers_each; ++k) {
      file.data.text += kFiller;
      file.body += filler_paragraph;
    }
  }
  // The model holds no end for the document's last paragraph.
  file.data.text.pop_back();
  return file;
}

// A run as `orvel run FILE --select-bookmark AMT --out NEW` makes it, timed whole: the
// document loaded from its file, one run of CL_IND_WORDS, the document saved to a new file;
// through the .docx host or the .json host, on the same document.
enum class FileHost { kDocx, kJson };
void FileRun(benchmark::State& state, FileHost host, std::int64_t filler_bytes) {
  auto box = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed(box);
  const bench::TempFolder folder("orvel-scaling-bench");
  const std::int64_t count = state.range(0);
  std::filesystem::path path;
  std::filesystem::path saved;
  std::int64_t bytes = 0;
  {
    PartnerFile file = PartnerFileDocument(count, filler_bytes);
    bytes = static_cast<std::int64_t>(file.data.text.size());
    if (host == FileHost::kDocx) {
      path = folder.path() / "partners.docx";
      docx::testing::WriteZip(path, docx::testing::MinimalDocx(file.body));
    } else {
      path = folder.path() / "partners.json";
      host::memory::SaveJsonDocument(path, file.data);
    }
  }
  saved = folder.path() / ("saved" + path.extension().string());
  for (auto _ : state) {
    try {
      const auto start = std::chrono::steady_clock::now();
      const std::shared_ptr<host::memory::MemoryDocument> document =
          host == FileHost::kDocx ? docx::LoadDocx(path) : host::memory::LoadJsonDocument(path);
      Application()->Open(document);
      document->Bookmarks()->Item("AMT")->Select();
      const auto converter =
          words_indian::NewIndWords(*words_indian::NewIndWordsApplications(), BenchMachine());
      converter->putref_REGFUNS(converter::NewFixedGate(0));
      converter->putref_this_wkbook(document);
      converter->vek();
      if (host == FileHost::kDocx) {
        docx::SaveDocx(saved, *document);
      } else {
        host::memory::SaveJsonDocument(saved, document->Data());
      }
      state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
      const std::string words =
          document->Bookmarks()->Item(PartnerName(count - 1))->Range()->Text();
      Application()->Close(*document);
      if (words.find("ONLY") == std::string::npos) {
        state.SkipWithError(("the last partner holds " + words).c_str());
        break;
      }
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      break;
    }
  }
  state.counters["count"] = static_cast<double>(count);
  state.counters["document_bytes"] = static_cast<double>(bytes);
}

void DocumentSize(benchmark::State& state) {
  auto box = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed(box);
  const host::memory::DocumentData data = SizedDocument(state.range(0));
  for (auto _ : state) {
    TimedRun(state, host::memory::NewMemoryDocument(data));
  }
  state.counters["count"] = 1;
  state.counters["document_bytes"] = static_cast<double>(data.text.size());
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::TakeOptions(argc, argv);
  const auto configure = [&](benchmark::internal::Benchmark* registered, int iterations) {
    registered->UseManualTime()->Unit(benchmark::kMillisecond);
    registered->Iterations(options.smoke ? 1 : iterations);
  };
  const std::int64_t mb = options.smoke ? 10'000 : 1'000'000;
  configure(benchmark::RegisterBenchmark("scaling/document_bytes", DocumentSize)
                ->Arg(mb)
                ->Arg(10 * mb)
                ->Arg(100 * mb),
            3);
  const auto rows = [&](const char* name, void (*body)(benchmark::State&, std::int64_t),
                        std::int64_t hold, std::vector<std::int64_t> counts) {
    auto* registered = benchmark::RegisterBenchmark(name, body, hold);
    for (const std::int64_t count : counts) registered->Arg(count);
    configure(registered, 3);
  };
  const auto small = [&](std::vector<std::int64_t> counts) {
    return options.smoke ? std::vector<std::int64_t>{10, 100} : counts;
  };
  const auto steps = [&](const char* name, void (*body)(benchmark::State&)) {
    auto* registered = benchmark::RegisterBenchmark(name, body);
    for (const std::int64_t count : small({10, 1'000, 10'000, 100'000})) registered->Arg(count);
    configure(registered, 3);
  };
  steps("scaling/load_bookmarks", LoadBookmarks);
  steps("scaling/load_docx_bookmarks", LoadDocxBookmarks);
  steps("scaling/create_ranges", CreateRanges);
  steps("scaling/create_bookmarks", CreateBookmarks);
  // A run counts partners and markers in 16 bits, so their rows stop below 32,768.
  rows("scaling/partner_bookmarks", Run<BookmarkDocument>, 0, small({10, 1'000, 10'000, 30'000}));
  rows("scaling/markers", Run<MarkerDocument>, 0, small({10, 1'000, 10'000, 30'000}));
  // Partners through the file hosts: load, run and save, as the count grows, and as the
  // count grows in a document of 100 MB of text.
  const auto file_rows = [&](const char* name, FileHost host, std::int64_t filler,
                             std::vector<std::int64_t> counts, int iterations) {
    auto* registered = benchmark::RegisterBenchmark(
        name, [host, filler](benchmark::State& state) { FileRun(state, host, filler); });
    for (const std::int64_t count : counts) registered->Arg(count);
    configure(registered, iterations);
  };
  file_rows("scaling/docx_partners", FileHost::kDocx, 0, small({1'000, 10'000, 30'000}), 3);
  file_rows("scaling/json_partners", FileHost::kJson, 0, small({1'000, 10'000, 30'000}), 3);
  file_rows("scaling/docx_partners_in_100MB", FileHost::kDocx, 100 * mb, small({1, 1'000}), 2);
  file_rows("scaling/json_partners_in_100MB", FileHost::kJson, 100 * mb, small({1, 1'000}), 2);
  rows("scaling/held_ranges", Run<SizedDocument>, 1, small({10, 1'000, 10'000, 100'000}));

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
