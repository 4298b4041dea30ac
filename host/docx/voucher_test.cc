// The sample voucher (examples/voucher.docx, written by examples/make-voucher) holds what
// the converters look for, and filling it the way a run does gives a valid file that reads
// back as filled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "vb/text_testing.h"

namespace docx {
namespace {

const std::filesystem::path kVoucher =
    std::filesystem::path(ORVEL_SOURCE_DIR) / "examples" / "voucher.docx";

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

}  // namespace
}  // namespace docx
