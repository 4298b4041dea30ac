// Writes the documents whose run `scripts/bench` measures for its peak memory, into the folder
// named by the first argument, and prints one line for each: its file name and the bytes of
// its text. A document of 100 MB of text in paragraphs of some sixty characters, and a main
// document part of one paragraph of 200 MB; each with the amount under the base bookmark
// "AMT" and a marker, as a voucher has them. With --smoke both are a thousandth as large.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <tuple>

#include "bench/bench_options.h"
#include "host/docx/docx_fixture.h"

namespace {

constexpr char kFiller[] = "The quick brown fox jumps over the lazy dog, 0123456789.";
constexpr std::int64_t kFillerLength = sizeof kFiller - 1;
constexpr char kVoucher[] =
    "<w:p><w:r><w:t xml:space=\"preserve\">Amount: </w:t></w:r>"
    "<w:bookmarkStart w:id=\"0\" w:name=\"AMT\"/><w:r><w:t>1234.50</w:t></w:r>"
    "<w:bookmarkEnd w:id=\"0\"/></w:p><w:p><w:r><w:t xml:space=\"preserve\">Pay !@# "
    "only.</w:t></w:r></w:p>";
constexpr std::int64_t kVoucherText = 16 + 14;  // "Amount: 1234.50\r" and "Pay !@# only.\r"

// Writes the document and answers the bytes of its text.
std::int64_t Write(const std::filesystem::path& path, std::int64_t bytes, bool one_paragraph) {
  std::string body = kVoucher;
  std::int64_t text = kVoucherText;
  if (one_paragraph) {
    body += "<w:p><w:r><w:t xml:space=\"preserve\">";
    for (; text < bytes; text += kFillerLength + 1) body += std::string(kFiller) + " ";
    body += "</w:t></w:r></w:p>";
  } else {
    for (; text < bytes; text += kFillerLength + 1) {
      body += "<w:p><w:r><w:t>" + std::string(kFiller) + "</w:t></w:r></w:p>";
    }
  }
  docx::testing::WriteZip(path, docx::testing::MinimalDocx(body));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::TakeOptions(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: orvel_docx_memory_files [--smoke] FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::int64_t mb = options.smoke ? 1'000 : 1'000'000;
  for (const auto& [name, bytes, one_paragraph] :
       {std::tuple{"text-100MB.docx", 100 * mb, false},
        std::tuple{"paragraph-200MB.docx", 200 * mb, true}}) {
    std::cout << name << " " << Write(folder / name, bytes, one_paragraph) << "\n";
  }
  return 0;
}
