// A run through .docx files: load, run of CL_IND_WORDS at the marker, save, for a document
// whose main text is about 1 MB and 10 MB. The whole is timed, and each step is counted
// apart (load_s, run_s, save_s), so that the table shows where the time goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "automation/machine.h"
#include "bench/bench_options.h"
#include "bench/temp_folder.h"
#include "converter/gate.h"
#include "converter/hosted_application.h"
#include "host/document_host.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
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

constexpr char kFiller[] = "The quick brown fox jumps over the lazy dog, 0123456789.";

std::string Paragraph(const std::string& text) {
  return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// A package whose text is the amount with a bookmark over it, a marker, and filler
// paragraphs up to about `bytes` of text.
std::filesystem::path WriteDocument(const std::filesystem::path& folder, std::int64_t bytes) {
  std::string body =
      "<w:p><w:r><w:t xml:space=\"preserve\">Amount: </w:t></w:r>"
      "<w:bookmarkStart w:id=\"0\" w:name=\"AMT\"/><w:r><w:t>1234.50</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"0\"/></w:p>" +
      Paragraph("Pay !@# only.");
  constexpr auto kParagraphText = static_cast<std::int64_t>(sizeof kFiller);
  for (std::int64_t text = 0; text < bytes; text += kParagraphText) body += Paragraph(kFiller);
  const std::filesystem::path path = folder / ("document-" + std::to_string(bytes) + ".docx");
  docx::testing::WriteZip(path, docx::testing::MinimalDocx(body));
  return path;
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

void LoadRunSave(benchmark::State& state) {
  auto box = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed(box);
  const bench::TempFolder temp("orvel-docx-bench");
  const std::filesystem::path& folder = temp.path();
  const std::filesystem::path path = WriteDocument(folder, state.range(0));
  const std::filesystem::path saved = folder / "saved.docx";
  double load = 0;
  double run = 0;
  double save = 0;
  for (auto _ : state) {
    try {
      const auto start = std::chrono::steady_clock::now();
      const auto document = docx::LoadDocx(path);
      const auto loaded = std::chrono::steady_clock::now();
      Application()->Open(document);
      document->Bookmarks()->Item("AMT")->Select();
      const auto converter =
          words_indian::NewIndWords(*words_indian::NewIndWordsApplications(), BenchMachine());
      converter->putref_REGFUNS(converter::NewFixedGate(0));
      converter->putref_this_wkbook(document);
      converter->vek();
      const auto ran = std::chrono::steady_clock::now();
      docx::SaveDocx(saved, *document);
      const auto stop = std::chrono::steady_clock::now();
      Application()->Close(*document);
      load += Seconds(loaded - start);
      run += Seconds(ran - loaded);
      save += Seconds(stop - ran);
      state.SetIterationTime(Seconds(stop - start));
    } catch (const std::exception& error) {
      // A size the host refuses: the row fails, and the folder goes with `temp`.
      state.SkipWithError(error.what());
      break;
    }
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["load_s"] = load / runs;
  state.counters["run_s"] = run / runs;
  state.counters["save_s"] = save / runs;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::TakeOptions(argc, argv);
  const std::int64_t mb = options.smoke ? 10'000 : 1'000'000;
  benchmark::RegisterBenchmark("docx/load_run_save_text_bytes", LoadRunSave)
      ->Arg(mb)
      ->Arg(10 * mb)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(options.smoke ? 1 : 3);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
