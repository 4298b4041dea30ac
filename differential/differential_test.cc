// Every voucher of the suite, run through the .docx file host and through a real office: a
// converter over the bookmark AMT, with the gate passing and every message box answered OK.
// Both must read the same text and bookmarks before the run, and afterwards hold the same
// text, bookmarks and variables and have shown the same messages; or both must refuse. The
// .odt that the office makes of the logo voucher gives the words that the file host writes
// into the .docx.
#include <gtest/gtest.h>

#include <algorithm>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XRedlinesSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "automation/machine.h"
#include "converter/gate.h"
#include "differential/documents.h"
#include "host/application_cache.h"
#include "host/docx/docx_document.h"
#include "host/memory/memory_document.h"
#include "host/office/agreement.h"
#include "host/office/office_file.h"
#include "host/office/office_fixture.h"
#include "host/office/savable.h"
#include "host/office/uno_text.h"
#include "platform/registry_store.h"
#include "vb/error.h"
#include "vb/msgbox.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace differential {
namespace {

namespace fs = std::filesystem;
namespace uno = css::uno;
using host::office::FromOffice;
namespace testing = host::office::testing;

// What a host shows of a document: its text, its bookmarks ("NAME start end", in the
// collection's order), its variables ("NAME=value").
struct Seen {
  std::string text;
  std::vector<std::string> bookmarks;
  std::vector<std::string> variables;
  friend bool operator==(const Seen&, const Seen&) = default;
};

Seen Look(host::Document& document) {
  Seen seen{document.Content()->Text(), {}, {}};
  for (const auto& bookmark : document.Bookmarks()->Enumerate()) {
    const auto range = bookmark->Range();
    seen.bookmarks.push_back(bookmark->Name() + " " + std::to_string(range->Start()) + " " +
                             std::to_string(range->End()));
  }
  for (const auto& variable : document.Variables()->Enumerate()) {
    seen.variables.push_back(variable->Name() + "=" + variable->Value());
  }
  return seen;
}

// How one host fared: what it read, what the run left, the messages, or its refusal.
struct Outcome {
  Seen before;
  Seen after;
  std::vector<std::string> messages;
  std::string refusal;  // the description of the error that refused the voucher, if any
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  out << "«" << seen.text << "»";
  for (const auto& b : seen.bookmarks) out << " [" << b << "]";
  for (const auto& v : seen.variables) out << " {" << v << "}";
  return out;
}

// Selects AMT and runs the converter over the application's document; `save` then keeps
// the document, as a run's last step does.
Outcome RunOver(const std::shared_ptr<host::Application>& app, bool international,
                const std::function<void()>& save) {
  Outcome outcome;
  auto box = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed(box);
  try {
    const auto document = app->ActiveDocument();
    outcome.before = Look(*document);
    document->Bookmarks()->Item("AMT")->Select();
    const auto cache = host::NewApplicationCache(host::Keeping::kPerThread, [app] { return app; });
    // The gate is fixed, so the machine's store in memory is never asked.
    const auto machine = automation::NewMachine(platform::NewMemoryRegistryStore());
    if (international) {
      const auto converter = words_international::NewIntlWords(cache, machine);
      converter->putref_REGFUNS(converter::NewFixedGate(0));
      converter->putref_this_wkbook(document);
      converter->veki();
    } else {
      const auto converter = words_indian::NewIndWords(cache, machine);
      converter->putref_REGFUNS(converter::NewFixedGate(0));
      converter->putref_this_wkbook(document);
      converter->vek();
    }
    outcome.after = Look(*document);
    save();
  } catch (const vb::Error& error) {
    outcome.refusal = error.description();
  }
  for (const auto& record : box->records()) outcome.messages.push_back(record.request.prompt);
  return outcome;
}

Outcome ThroughFile(const Voucher& voucher, const fs::path& saved) {
  auto app = host::memory::NewMemoryApplication();
  std::shared_ptr<host::memory::MemoryDocument> document;
  try {
    document = docx::LoadDocx(voucher.path);
  } catch (const vb::Error& error) {
    return {{}, {}, {}, error.description()};
  }
  app->Open(document);
  return RunOver(app, voucher.international, [&] { docx::SaveDocx(saved, *document); });
}

// Through the office, as `orvel run --office` goes: a .docx that the office reads otherwise
// than the file host is refused before the run.
Outcome ThroughOffice(const uno::Reference<css::frame::XModel>& model, const fs::path& path,
                      bool international) {
  auto app = testing::ApplicationOver(model);
  if (path.extension() == ".docx") {
    try {
      host::office::CheckReadsAsPackage(*app->ActiveDocument(), path);
    } catch (const vb::Error& error) {
      Outcome refused{{}, {}, {}, error.description()};
      try {
        refused.before = Look(*app->ActiveDocument());
      } catch (const vb::Error&) {
        // What the office cannot place cannot be shown either.
      }
      return refused;
    }
  }
  return RunOver(app, international, [&] { host::office::CheckSavable(*app->ActiveDocument()); });
}

// The vouchers that the office's own import reads otherwise than their package holds them:
// a content control around the figures (the office makes it an input field and leaves the
// bookmark empty before it), an endnote anchor before a bookmark (the bookmark's end one
// character short), a logo in a table cell before a bookmark (its start one character on).
// The office refuses them, and must: what it reads differs from the package. And a bookmark
// in the page header, which the file host counts in a story of its own behind the main text
// and the office host, reading the main text alone, cannot place.
const std::set<std::string, std::less<>> kReadOtherwise = {
    "content_control_figures.docx", "endnote.docx", "table_logo.docx", "header_bookmark.docx"};

void ExpectSame(const Outcome& office, const Outcome& file) {
  EXPECT_EQ(office.refusal.empty(), file.refusal.empty())
      << "office: " << office.refusal << "\nfile: " << file.refusal;
  EXPECT_EQ(office.before, file.before);
  if (!file.refusal.empty() || !office.refusal.empty()) return;
  EXPECT_EQ(office.after, file.after);
  EXPECT_EQ(office.messages, file.messages);
}

TEST(Differential, EveryVoucherGivesTheSameDocumentThroughBothHosts) {
  const fs::path folder = testing::NewTestFolder();
  const std::vector<Voucher> vouchers = WriteVouchers(folder);
  ASSERT_GE(vouchers.size(), 40u);
  for (const Voucher& voucher : vouchers) {
    SCOPED_TRACE(voucher.name + ": " + voucher.story);
    const Outcome file = ThroughFile(voucher, folder / ("file-" + voucher.name));
    const Outcome office =
        ThroughOffice(testing::OpenFile(voucher.path), voucher.path, voucher.international);
    if (kReadOtherwise.contains(voucher.name)) {
      EXPECT_EQ(file.refusal, "");
      EXPECT_NE(office.before, file.before);
      EXPECT_TRUE(office.refusal.starts_with("Invalid document: the office reads "))
          << office.refusal;
      continue;
    }
    ExpectSame(office, file);
  }
  fs::remove_all(folder);
}

// The words written are the run's own: the logo voucher gets the words of 1000.50 at the
// block and the variables the block names.
TEST(Differential, TheLogoVoucherGetsItsWordsThroughTheOffice) {
  const fs::path folder = testing::NewTestFolder();
  const fs::path path = folder / "logo_voucher.docx";
  WriteLogoVoucher(path);
  const Outcome office = ThroughOffice(testing::OpenFile(path), path, false);
  ASSERT_EQ(office.refusal, "");
  EXPECT_EQ(office.after.text,
            " Orvel Traders\rIn words Rs One Thousand  And Paise Fifty  Only only.\rAmount: "
            "1000.50");
  fs::remove_all(folder);
}

// A tracked deletion of an old block before the live block: the variables come from the
// live block, the words go in its place, and the deletion stays in the office, still tracked,
// with the recording of changes as the document had it.
TEST(Differential, ATrackedDeletionIsNoTextAndStaysTracked) {
  const fs::path folder = testing::NewTestFolder();
  const auto vouchers = WriteVouchers(folder);
  const auto voucher = std::find_if(vouchers.begin(), vouchers.end(), [](const Voucher& v) {
    return v.name == "tracked_deletion_block.docx";
  });
  ASSERT_NE(voucher, vouchers.end());
  const auto model = testing::OpenFile(voucher->path);
  const Outcome office = ThroughOffice(model, voucher->path, false);
  ASSERT_EQ(office.refusal, "");
  EXPECT_EQ(office.after.text, "In words Rs One Thousand  And Paise Fifty  Only only.\r1000.50");
  EXPECT_EQ(office.after.variables,
            (std::vector<std::string>{"UNIT1=Rs", "UNIT2=Paise", "KCASE=PROPER"}));

  // The office's own text still holds the deleted block, tracked as a deletion.
  EXPECT_EQ(FromOffice(uno::Reference<css::text::XTextDocument>(model, uno::UNO_QUERY_THROW)
                           ->getText()
                           ->getString()),
            "In words !@#OLD,OLD,LOWER,!@#Rs One Thousand  And Paise Fifty  Only only.\n1000.50");
  std::vector<std::string> changes;
  const auto redlines =
      uno::Reference<css::container::XEnumerationAccess>(
          uno::Reference<css::document::XRedlinesSupplier>(model, uno::UNO_QUERY_THROW)
              ->getRedlines(),
          uno::UNO_QUERY_THROW)
          ->createEnumeration();
  while (redlines->hasMoreElements()) {
    rtl::OUString type;
    uno::Reference<css::beans::XPropertySet>(redlines->nextElement(), uno::UNO_QUERY_THROW)
        ->getPropertyValue("RedlineType") >>= type;
    changes.push_back(FromOffice(type));
  }
  EXPECT_EQ(changes, std::vector<std::string>{"Delete"});
  EXPECT_FALSE(uno::Reference<css::beans::XPropertySet>(model, uno::UNO_QUERY_THROW)
                   ->getPropertyValue("RecordChanges")
                   .get<bool>());
  fs::remove_all(folder);
}

// The logo voucher as the office's own .odt (pictures anchored as characters) gets the words
// that the file host writes into the .docx.
TEST(Differential, TheLogoVoucherAsOdtGetsTheFileHostsWords) {
  const fs::path folder = testing::NewTestFolder();
  const fs::path docx = folder / "logo_voucher.docx";
  const fs::path odt = folder / "logo_voucher.odt";
  WriteLogoVoucher(docx);
  const auto made = testing::OpenFile(docx);
  const rtl::OUString url = host::office::ToOffice(host::office::FileUrl(odt));
  uno::Sequence<css::beans::PropertyValue> filter(1);
  filter.getArray()[0].Name = "FilterName";
  filter.getArray()[0].Value <<= rtl::OUString("writer8");
  uno::Reference<css::frame::XStorable>(made, uno::UNO_QUERY_THROW)->storeToURL(url, filter);

  const Outcome file = ThroughFile({"logo_voucher.docx", "", docx}, folder / "file.docx");
  const Outcome office = ThroughOffice(testing::OpenFile(odt), odt, false);
  ASSERT_EQ(file.refusal, "");
  ASSERT_EQ(office.refusal, "");
  EXPECT_EQ(office.before.text, file.before.text);
  EXPECT_EQ(office.after, file.after);
  EXPECT_EQ(office.messages, file.messages);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace differential
