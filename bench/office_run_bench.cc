// A run through LibreOffice against the same run through the .docx file host, on the
// sample voucher and on a document of 20,000 paragraphs (about 1.1 MB of text): open, run of
// CL_IND_WORDS over the
// bookmark AMT, save as .docx. The office runs warm (one office already listening, as with
// --office-pipe) and cold (an office started and ended for each run, as a plain
// `orvel run` does). Each step is counted apart (start_s, open_s, run_s, save_s, end_s;
// starting and ending are 0 but for the cold runs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "automation/machine.h"
#include "bench/bench_options.h"
#include "converter/gate.h"
#include "host/application_cache.h"
#include "host/document_host.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "host/memory/memory_document.h"
#include "host/office/office_application.h"
#include "host/office/office_file.h"
#include "host/office/office_process.h"
#include "platform/registry_store.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"

namespace {

// The machine the converters are made on: a registry store in memory, never asked, as the
// gate is fixed.
const automation::Machine& BenchMachine() {
  static const automation::Machine machine =
      automation::NewMachine(platform::NewMemoryRegistryStore());
  return machine;
}

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kFiller[] = "The quick brown fox jumps over the lazy dog, 0123456789.";

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

fs::path Folder() {
  static const fs::path folder = [] {
    fs::path made =
        fs::temp_directory_path() / ("orvel-office-bench-" + std::to_string(::getpid()));
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

// A package whose text is the amount under the bookmark AMT, a marker, and filler paragraphs,
// `paragraphs` in all.
fs::path LargeDocument(std::int64_t paragraphs) {
  const auto paragraph = [](const std::string& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
  };
  std::string body =
      "<w:p><w:r><w:t xml:space=\"preserve\">Amount: </w:t></w:r>"
      "<w:bookmarkStart w:id=\"0\" w:name=\"AMT\"/><w:r><w:t>1234.50</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"0\"/></w:p>" +
      paragraph("Pay !@# only.");
  for (std::int64_t made = 2; made < paragraphs; ++made) body += paragraph(kFiller);
  const fs::path path = Folder() / ("large-" + std::to_string(paragraphs) + ".docx");
  if (!fs::exists(path)) docx::testing::WriteZip(path, docx::testing::MinimalDocx(body));
  return path;
}

// CL_IND_WORDS over the document's bookmark AMT, with `app` as the application its cache
// gives it.
void Convert(const std::shared_ptr<host::Application>& app) {
  const auto document = app->ActiveDocument();
  document->Bookmarks()->Item("AMT")->Select();
  const auto converter = words_indian::NewIndWords(
      host::NewApplicationCache(host::Keeping::kPerThread, [app] { return app; }), BenchMachine());
  converter->putref_REGFUNS(converter::NewFixedGate(0));
  converter->putref_this_wkbook(document);
  converter->vek();
}

struct Steps {
  double start = 0;  // starting an office; 0 where one is running already or none is used
  double open = 0;
  double run = 0;
  double save = 0;
  double end = 0;  // ending it
};

void Report(benchmark::State& state, const Steps& steps, const fs::path& path) {
  const auto runs = static_cast<double>(state.iterations());
  state.counters["open_s"] = steps.open / runs;
  state.counters["run_s"] = steps.run / runs;
  state.counters["save_s"] = steps.save / runs;
  state.counters["start_s"] = steps.start / runs;
  state.counters["end_s"] = steps.end / runs;
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}

void FileHost(benchmark::State& state, const fs::path& path) {
  Steps steps;
  for (auto _ : state) {
    const auto start = Clock::now();
    const auto document = docx::LoadDocx(path);
    const auto opened = Clock::now();
    auto app = host::memory::NewMemoryApplication();
    app->Open(document);
    Convert(app);
    const auto ran = Clock::now();
    docx::SaveDocx(Folder() / "file-saved.docx", *document);
    const auto saved = Clock::now();
    steps.open += Seconds(opened - start);
    steps.run += Seconds(ran - opened);
    steps.save += Seconds(saved - ran);
    state.SetIterationTime(Seconds(saved - start));
  }
  Report(state, steps, path);
}

// Open, run and save in the office of `context`; adds each step's time.
void OfficeRun(const css::uno::Reference<css::uno::XComponentContext>& context,
               const fs::path& path, Steps& steps) {
  const auto start = Clock::now();
  host::office::OfficeFile file(context, path);
  auto app = host::office::NewOfficeApplication(context);
  app->SetFrame(file.model()->getCurrentController()->getFrame());
  const auto opened = Clock::now();
  Convert(app);
  const auto ran = Clock::now();
  file.Save(Folder() / "office-saved.docx");
  const auto saved = Clock::now();
  steps.open += Seconds(opened - start);
  steps.run += Seconds(ran - opened);
  steps.save += Seconds(saved - ran);
}

void OfficeWarm(benchmark::State& state, const fs::path& path) {
  const auto office = host::office::StartOffice();
  Steps steps;
  OfficeRun(office->context(), path, steps);  // the office's first document warms it up
  steps = {};
  for (auto _ : state) {
    const auto start = Clock::now();
    OfficeRun(office->context(), path, steps);
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  Report(state, steps, path);
}

void OfficeCold(benchmark::State& state, const fs::path& path) {
  Steps steps;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto office = host::office::StartOffice();
    const auto started = Clock::now();
    OfficeRun(office->context(), path, steps);
    const auto ran = Clock::now();
    office.reset();
    const auto ended = Clock::now();
    steps.start += Seconds(started - start);
    steps.end += Seconds(ended - ran);
    state.SetIterationTime(Seconds(ended - start));
  }
  Report(state, steps, path);
}

// The office's own conversion of the file, which a user without Orvel would make to have
// the document written again: opened and saved as .docx, nothing run; in an office already
// listening (warm), or in one started with a throw-away profile for it and ended after, as
// `soffice --convert-to docx` does (cold).
void OfficeConvert(const css::uno::Reference<css::uno::XComponentContext>& context,
                   const fs::path& path, Steps& steps) {
  const auto start = Clock::now();
  host::office::OfficeFile file(context, path);
  const auto opened = Clock::now();
  file.Save(Folder() / "office-converted.docx");
  steps.open += Seconds(opened - start);
  steps.save += Seconds(Clock::now() - opened);
}

void ConvertWarm(benchmark::State& state, const fs::path& path) {
  const auto office = host::office::StartOffice();
  Steps steps;
  OfficeConvert(office->context(), path, steps);  // the office's first document warms it up
  steps = {};
  for (auto _ : state) {
    const auto start = Clock::now();
    OfficeConvert(office->context(), path, steps);
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  Report(state, steps, path);
}

void ConvertCold(benchmark::State& state, const fs::path& path) {
  Steps steps;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto office = host::office::StartOffice();
    const auto started = Clock::now();
    OfficeConvert(office->context(), path, steps);
    const auto converted = Clock::now();
    office.reset();
    const auto ended = Clock::now();
    steps.start += Seconds(started - start);
    steps.end += Seconds(ended - converted);
    state.SetIterationTime(Seconds(ended - start));
  }
  Report(state, steps, path);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::TakeOptions(argc, argv);
  auto box = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed(box);
  const fs::path voucher = fs::path(ORVEL_SOURCE_DIR) / "examples" / "voucher.docx";
  const fs::path large = LargeDocument(options.smoke ? 200 : 20'000);
  const int runs = options.smoke ? 1 : 5;
  struct Row {
    const char* name;
    void (*bench)(benchmark::State&, const fs::path&);
    int iterations;
  };
  const Row rows[] = {
      {"file", FileHost, runs},
      {"office_warm", OfficeWarm, runs},
      {"office_cold", OfficeCold, options.smoke ? 1 : 3},
  };
  const auto add = [](const std::string& name, void (*bench)(benchmark::State&, const fs::path&),
                      const fs::path& path, int iterations) {
    benchmark::RegisterBenchmark(("office_run/" + name).c_str(),
                                 [bench, path](benchmark::State& state) { bench(state, path); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
  };
  for (const Row& row : rows) {
    for (const auto& [document, path] :
         {std::pair{"voucher", voucher}, {"20000_paragraphs", large}}) {
      add(std::string(row.name) + "/" + document, row.bench, path, row.iterations);
    }
  }
  // A voucher of 10 MB of text (175,000 paragraphs): a run through the file host against the
  // office's own conversion of the same file.
  const fs::path voucher_10mb = LargeDocument(options.smoke ? 2'000 : 175'000);
  add("file/10MB", FileHost, voucher_10mb, runs);
  add("convert_warm/10MB", ConvertWarm, voucher_10mb, options.smoke ? 1 : 3);
  add("convert_cold/10MB", ConvertCold, voucher_10mb, options.smoke ? 1 : 3);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Folder());
  return 0;
}
