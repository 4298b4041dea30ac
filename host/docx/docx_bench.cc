// How long a large .docx takes to go through a run: a document whose main part is about
// 10 MB of XML (some 55,000 paragraphs over two runs each), and one of about 1 MB (5,500
// paragraphs), is loaded, its parameter block near the end is replaced by the words, a
// variable is stored, two partner bookmarks are rewritten, and it is saved; and each of the
// three steps alone. The argument of each benchmark is the number of paragraphs.
// Run: build/<dir>/bin/orvel_docx_bench
#include <benchmark/benchmark.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/docx/docx_document.h"
#include "host/memory/memory_document.h"

namespace {

constexpr char kWords[] = " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY  Paise   ONLY";

std::string run(const std::string& text, bool bold) {
  return std::string("<w:r>") + (bold ? "<w:rPr><w:b/></w:rPr>" : "") +
         "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

std::string large_document(std::size_t paragraphs) {
  std::string body;
  body.reserve(paragraphs * 200);
  for (std::size_t i = 0; i < paragraphs; ++i) {
    body += "<w:p>" + run("Line " + std::to_string(i) + " of the ledger, amount ", i % 2 == 0) +
            run("1234.50 paid against bill number " + std::to_string(i * 7) + ".", i % 2 != 0) +
            "</w:p>";
  }
  body += "<w:p>" + run("Pay ", false) + run("!@#Rs,Paise,", true) + run("UPPER,!@#", false) +
          "</w:p><w:p><w:bookmarkStart w:id=\"1\" w:name=\"AMT\"/>" + run("1234.50", false) +
          "<w:bookmarkEnd w:id=\"1\"/></w:p><w:p><w:bookmarkStart w:id=\"2\" w:name=\"AMT_1\"/>" +
          run("old", false) + "<w:bookmarkEnd w:id=\"2\"/></w:p><w:p>" +
          "<w:bookmarkStart w:id=\"3\" w:name=\"AMT_2\"/>" + run("old", true) +
          "<w:bookmarkEnd w:id=\"3\"/></w:p>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
         body + "<w:sectPr/></w:body></w:document>";
}

// Writes the document of `paragraphs` paragraphs once and answers its path.
const std::filesystem::path& large_docx(std::int64_t paragraphs) {
  static std::map<std::int64_t, std::filesystem::path> paths;
  const auto [it, added] = paths.try_emplace(paragraphs);
  if (added) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("orvel_docx_bench_input_" + std::to_string(paragraphs) + ".docx");
    const std::string document = large_document(static_cast<std::size_t>(paragraphs));
    static const std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot write the benchmark document");
    for (const auto& [name, bytes] :
         {std::pair{"[Content_Types].xml", &types}, std::pair{"word/document.xml", &document}}) {
      zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
      if (!source || zip_file_add(archive, name, source, 0) < 0) {
        throw std::runtime_error("cannot write the benchmark document");
      }
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write the benchmark document");
    it->second = file;
  }
  return it->second;
}

// The run's edits: the block replaced by the words, the parameters stored, the partners
// rewritten.
void fill(host::memory::MemoryDocument& document) {
  auto block = document.Content();
  block->FindExecute("!@#");
  const std::int32_t start = block->Start();
  block->FindExecute("!@#");
  document.Range(start, block->End())->Select();
  document.Selection()->SetText(kWords);
  document.Variables()->Add("UNIT1", "Rs");
  for (const char* name : {"AMT_1", "AMT_2"}) {
    document.Bookmarks()->Item(name)->Select();
    document.Bookmarks()->Item(name)->Delete();
    document.Selection()->SetText(kWords);
    document.Bookmarks()->Add(name, *document.Selection()->Range());
  }
}

const std::filesystem::path& output() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "orvel_docx_bench_output.docx";
  return path;
}

void BM_LoadFillSave(benchmark::State& state) {
  const std::filesystem::path& input = large_docx(state.range(0));
  for (auto _ : state) {
    const auto document = docx::LoadDocx(input);
    fill(*document);
    docx::SaveDocx(output(), *document);
  }
  state.counters["input_bytes"] = static_cast<double>(std::filesystem::file_size(input));
  state.counters["output_bytes"] = static_cast<double>(std::filesystem::file_size(output()));
}
BENCHMARK(BM_LoadFillSave)->Arg(55000)->Arg(5500)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  const std::filesystem::path& input = large_docx(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(docx::LoadDocx(input));
}
BENCHMARK(BM_Load)->Arg(55000)->Arg(5500)->Unit(benchmark::kMillisecond);

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto document = docx::LoadDocx(large_docx(state.range(0)));
    state.ResumeTiming();
    fill(*document);
  }
}
BENCHMARK(BM_Fill)->Arg(55000)->Arg(5500)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto document = docx::LoadDocx(large_docx(state.range(0)));
    fill(*document);
    state.ResumeTiming();
    docx::SaveDocx(output(), *document);
  }
}
BENCHMARK(BM_Save)->Arg(55000)->Arg(5500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
