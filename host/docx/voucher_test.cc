// The sample voucher (examples/voucher.docx, written by examples/make-voucher) holds what
// the converters look for, and filling it the way a run does gives a valid file that reads
// back as filled. A voucher that LibreOffice wrote (testdata/office_voucher.docx), whose
// partner holds page-number fields, holds the words and nothing else there once filled, in
// its XML and as the office prints it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "vb/text_testing.h"

namespace docx {
namespace {

const std::filesystem::path kVoucher =
    std::filesystem::path(ORVEL_SOURCE_DIR) / "examples" / "voucher.docx";
const std::filesystem::path kOfficeVoucher =
    std::filesystem::path(ORVEL_SOURCE_DIR) / "host" / "docx" / "testdata" / "office_voucher.docx";

using vb::testing::Delimited;

std::string TextOf(host::memory::MemoryDocument& document, const char* bookmark) {
  return document.Bookmarks()->Item(bookmark)->Range()->Text();
}

TEST(Voucher, HoldsTheBlockTheAmountThePartnersAndTheDecoy) {
  const auto document = LoadDocx(kVoucher);
  std::vector<std::string> names;
  for (const auto& bookmark : document->Bookmarks()->Enumerate()) {
    names.push_back(bookmark->Name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"AMT", "AMTX", "AMT_1", "AMT_2"}));
  EXPECT_EQ(Delimited(TextOf(*document, "AMT")), Delimited("1234.50"));
  EXPECT_EQ(Delimited(TextOf(*document, "AMT_2")), Delimited("(words for the\rcounterfoil)"));
  auto marker = document->Content();
  ASSERT_TRUE(marker->FindExecute("!@#"));
  const std::int32_t first = marker->Start();
  ASSERT_TRUE(marker->FindExecute("!@#"));
  EXPECT_EQ(Delimited(document->Range(first + 3, marker->Start())->Text()),
            Delimited("Rs,Paise,PROPER,"));
  EXPECT_TRUE(document->Variables()->Enumerate().empty());
}

TEST(Voucher, FilledAsARunFillsItReadsBackFilled) {
  // The block replaced by the words, its parameters stored, every partner rewritten.
  const auto document = LoadDocx(kVoucher);
  auto block = document->Content();
  ASSERT_TRUE(block->FindExecute("!@#"));
  const std::int32_t start = block->Start();
  ASSERT_TRUE(block->FindExecute("!@#"));
  document->Range(start, block->End())->Select();
  const std::string words = "Rs One Thousand Two Hundred Thirty Four and Fifty Paise  Only";
  document->Selection()->SetText(words);
  document->Variables()->Add("UNIT1", "Rs");
  document->Variables()->Add("UNIT2", "Paise");
  document->Variables()->Add("KCASE", "PROPER");
  for (const char* name : {"AMT_1", "AMT_2"}) {
    document->Selection()->GoTo(host::kGoToBookmark, name);
    document->Bookmarks()->Item(name)->Select();
    document->Bookmarks()->Item(name)->Delete();
    document->Selection()->SetText(words);
    document->Bookmarks()->Add(name, *document->Selection()->Range());
  }
  const std::filesystem::path out = testing::NewTestFolder() / "filled.docx";
  SaveDocx(out, *document);

  ASSERT_EQ(std::system(("unzip -tq '" + out.string() + "' > /dev/null").c_str()), 0);
  const auto filled = LoadDocx(out);
  EXPECT_EQ(Delimited(TextOf(*filled, "AMT_1")), Delimited(words));
  EXPECT_EQ(Delimited(TextOf(*filled, "AMT_2")), Delimited(words));
  EXPECT_EQ(Delimited(TextOf(*filled, "AMT")), Delimited("1234.50"));
  EXPECT_EQ(Delimited(TextOf(*filled, "AMTX")), Delimited("AMTX-0427"));
  EXPECT_FALSE(filled->Content()->FindExecute("!@#"));
  EXPECT_EQ(filled->Data().variables, document->Data().variables);
  const std::string text = filled->Content()->Text();
  EXPECT_NE(text.find("The sum of " + words + " is paid in full."), std::string::npos) << text;
  EXPECT_NE(text.find("Received the sum of " + words + " with thanks."), std::string::npos) << text;
}

TEST(OfficeVoucher, FilledPartnerPrintsTheWordsAndNothingElseThere) {
  const auto document = LoadDocx(kOfficeVoucher);
  ASSERT_EQ(Delimited(TextOf(*document, "AMT_1")), Delimited("(page 1 of 1)"));
  const std::string words = "One Thousand Two Hundred Thirty Four and Fifty Paise Only";
  document->Bookmarks()->Item("AMT_1")->Select();
  document->Bookmarks()->Item("AMT_1")->Delete();
  document->Selection()->SetText(words);
  document->Bookmarks()->Add("AMT_1", *document->Selection()->Range());
  const std::filesystem::path folder = testing::NewTestFolder();
  SaveDocx(folder / "filled.docx", *document);

  // The XML: between the partner's markers one run of the words, bold as the partner's
  // first character was, and no field.
  pugi::xml_document xml;
  const std::string part = testing::ReadZip(folder / "filled.docx").at("word/document.xml");
  ASSERT_TRUE(xml.load_string(part.c_str()));
  std::vector<std::string> between;
  bool inside = false;
  for (pugi::xml_node node :
       xml.select_node("//w:bookmarkStart[@w:name='AMT_1']").parent().children()) {
    if (std::string_view(node.name()) == "w:bookmarkStart") inside = true;
    if (std::string_view(node.name()) == "w:bookmarkEnd") inside = false;
    if (!inside || std::string_view(node.name()) == "w:bookmarkStart") continue;
    std::ostringstream printed;
    node.print(printed, "", pugi::format_raw);
    between.push_back(printed.str());
  }
  EXPECT_EQ(between,
            std::vector<std::string>{"<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" +
                                     words + "</w:t></w:r>"});
  EXPECT_EQ(Delimited(LoadDocx(folder / "filled.docx")->Content()->Text()),
            Delimited("Payment voucher\rAmount: 1234.50\rIn words: " + words + " end."));

  // The office's print of it.
  ASSERT_EQ(std::system("command -v soffice > /dev/null 2>&1"), 0)
      << "LibreOffice must be installed (scripts/install-deps installs it)";
  const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                              "' soffice --headless -env:UserInstallation=file://" +
                              folder.string() +
                              "/profile --convert-to pdf filled.docx > /dev/null 2>&1 && "
                              "pdftotext -layout filled.pdf filled.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The page's lines, joined by single blanks, as the print may wrap a line.
  std::string printed;
  for (const char c : testing::ReadFile(folder / "filled.txt")) {
    const bool blank = c == ' ' || c == '\n' || c == '\f';
    if (!blank) printed += c;
    if (blank && !printed.empty() && printed.back() != ' ') printed += ' ';
  }
  EXPECT_NE(printed.find("Amount: 1234.50 In words: " + words + " end."), std::string::npos)
      << printed;
}

}  // namespace
}  // namespace docx
