// The office host counts positions as the .docx host does: the same .docx files opened in
// a live office and by the file host give the same main text, the same bookmark positions
// and the same text for every stretch asked for, tables, split runs, nested cells and
// characters outside the Basic Multilingual Plane included; and an edit made through the office
// host lands where the file host puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "host/memory/code_points.h"
#include "host/memory/memory_document.h"
#include "host/office/office_fixture.h"

namespace host::office {
namespace {

namespace fs = std::filesystem;

std::string Run(const std::string& text) {
  return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string Para(const std::string& content) { return "<w:p>" + content + "</w:p>"; }
std::string Cell(const std::string& content) { return "<w:tc>" + content + "</w:tc>"; }
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::string table = "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>";
  for (const auto& row : rows) {
    table += "<w:tr>";
    for (const auto& cell : row) table += Cell(cell);
    table += "</w:tr>";
  }
  return table + "</w:tbl>";
}
std::string Mark(int id, const std::string& name) {
  return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
}
std::string End(int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; }

struct Fixture {
  const char* story;
  fs::path path;
};

std::vector<Fixture> Fixtures(const fs::path& folder) {
  const auto write = [&](const char* name, const std::string& body) {
    const fs::path path = folder / name;
    docx::testing::WriteZip(path, docx::testing::MinimalDocx(body));
    return path;
  };
  return {
      {"the sample voucher", fs::path(ORVEL_SOURCE_DIR) / "examples" / "voucher.docx"},
      {"cells of several paragraphs, a bookmark in the last cell, text behind the table",
       write("cells.docx",
             Para(Run("before")) +
                 Table({{Para(Run("a1")) + Para(Run("a1 second")), Para(Run("b1"))},
                        {Para(Run("a2")), Para(Mark(1, "IN_CELL") + Run("b2 ₹ 500") + End(1))}}) +
                 Para(Run("after 💰 ") + Mark(2, "AFTER") + Run("1234.50 💰x") + End(2)))},
      {"a table inside a cell",
       write("nested.docx",
             Table({{Para(Run("outer")) + Table({{Para(Run("x")), Para(Run("y"))}}) + Para(""),
                     Para(Mark(1, "OUTER_B") + Run("outer b") + End(1))}}) +
                 Para(Run("end")))},
      {"a bookmark across a paragraph end, runs split in a word",
       write("split.docx", Para(Run("Pay ") + Mark(1, "SPAN") + Run("!@") + Run("# to")) +
                               Para(Run("the 💰 bearer") + End(1) + Run(" now 💰")))},
  };
}

struct Seen {
  std::string text;
  std::vector<std::string> bookmarks;  // "NAME start end"
};

Seen Look(host::Document& document) {
  Seen seen{document.Content()->Text(), {}};
  for (const auto& bookmark : document.Bookmarks()->Enumerate()) {
    const auto range = bookmark->Range();
    seen.bookmarks.push_back(bookmark->Name() + " " + std::to_string(range->Start()) + " " +
                             std::to_string(range->End()));
  }
  return seen;
}

TEST(OfficePositions, CountAsTheDocxHostCounts) {
  const fs::path folder = testing::NewTestFolder();
  for (const Fixture& fixture : Fixtures(folder)) {
    SCOPED_TRACE(fixture.story);
    const auto by_file = docx::LoadDocx(fixture.path);
    const auto app = testing::ApplicationOver(testing::OpenFile(fixture.path));
    const auto by_office = app->ActiveDocument();

    const Seen file = Look(*by_file);
    const Seen office = Look(*by_office);
    EXPECT_EQ(office.text, file.text);
    EXPECT_EQ(office.bookmarks, file.bookmarks);
    ASSERT_FALSE(file.bookmarks.empty());

    // Every stretch of a few positions reads alike, wherever it begins.
    const std::int32_t length = by_file->Content()->End();
    ASSERT_EQ(by_office->Content()->End(), length);
    for (std::int32_t start = 0; start < length; ++start) {
      const std::int32_t end = std::min(length, start + 3);
      SCOPED_TRACE(std::to_string(start));
      EXPECT_EQ(by_office->Range(start, end)->Text(), by_file->Range(start, end)->Text());
    }
  }
  fs::remove_all(folder);
}

TEST(OfficePositions, AnInsertionLandsWhereTheFileHostPutsIt) {
  const fs::path folder = testing::NewTestFolder();
  for (const Fixture& fixture : Fixtures(folder)) {
    SCOPED_TRACE(fixture.story);
    auto file_app = host::memory::NewMemoryApplication();
    const auto by_file = docx::LoadDocx(fixture.path);
    file_app->Open(by_file);
    const auto office_app = testing::ApplicationOver(testing::OpenFile(fixture.path));
    const std::int32_t length = by_file->Content()->End();
    // At every fifth position that is not the end of a cell or row (which the office
    // cannot hold text behind), and selected through the selection, as a run writes.
    const std::u32string text = host::memory::DecodeUtf8(by_file->Content()->Text());
    for (std::int32_t at = length; at >= 0; at -= 5) {
      if (at < length && text[static_cast<std::size_t>(at)] == U'\a') continue;
      SCOPED_TRACE(std::to_string(at));
      by_file->Range(at, at)->Select();
      file_app->Selection()->SetText("<+>");
      office_app->ActiveDocument()->Range(at, at)->Select();
      office_app->Selection()->SetText("<+>");
    }
    EXPECT_EQ(office_app->ActiveDocument()->Content()->Text(), by_file->Content()->Text());
    EXPECT_EQ(Look(*office_app->ActiveDocument()).bookmarks, Look(*by_file).bookmarks);
  }
  fs::remove_all(folder);
}

std::string Formatted(const std::string& text, const std::string& properties) {
  return "<w:r><w:rPr>" + properties + "</w:rPr><w:t xml:space=\"preserve\">" + text +
         "</w:t></w:r>";
}

// Words written over a stretch whose first character is plain and the rest bold (or bold, then
// italic) take the first character's formatting, as the .docx host gives them the first run's.
TEST(OfficeEdits, AReplacementIsFormattedLikeItsFirstCharacter) {
  const fs::path folder = testing::NewTestFolder();
  const struct {
    const char* story;
    std::string body;
    float weight;  // of the words written
    css::awt::FontSlant slant;
  } cases[] = {
      {"plain, then bold",
       Para(office::Run("Pay !@") + Formatted("#1234", "<w:b/>") + office::Run(" now")),
       css::awt::FontWeight::NORMAL, css::awt::FontSlant_NONE},
      {"bold, then italic",
       Para(office::Run("Pay ") + Formatted("!@", "<w:b/>") + Formatted("#1234", "<w:i/>") +
            office::Run(" now")),
       css::awt::FontWeight::BOLD, css::awt::FontSlant_NONE},
  };
  int count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    const fs::path path = folder / ("formatted" + std::to_string(count++) + ".docx");
    docx::testing::WriteZip(path, docx::testing::MinimalDocx(c.body));
    const auto model = testing::OpenFile(path);
    const auto app = testing::ApplicationOver(model);
    app->ActiveDocument()->Range(4, 11)->Select();
    app->Selection()->SetText("ONE  ONLY");
    ASSERT_EQ(app->ActiveDocument()->Content()->Text(), "Pay ONE  ONLY now");
    // Each character of the words, read from the office.
    const auto text =
        css::uno::Reference<css::text::XTextDocument>(model, css::uno::UNO_QUERY_THROW)->getText();
    const auto cursor = text->createTextCursor();
    cursor->gotoStart(false);
    cursor->goRight(4, false);
    for (int i = 0; i < 9; ++i) {
      SCOPED_TRACE(i);
      cursor->goRight(1, true);
      const css::uno::Reference<css::beans::XPropertySet> character(cursor,
                                                                    css::uno::UNO_QUERY_THROW);
      float weight = 0;
      css::awt::FontSlant slant = css::awt::FontSlant_NONE;
      character->getPropertyValue("CharWeight") >>= weight;
      character->getPropertyValue("CharPosture") >>= slant;
      EXPECT_EQ(weight, c.weight);
      EXPECT_EQ(slant, c.slant);
      cursor->collapseToEnd();
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace host::office
