// The test program's office and documents made in it through the office's own calls.
#include "host/office/office_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <string_view>

#include "host/office/office_file.h"
#include "host/office/office_process.h"
#include "host/office/uno_text.h"
#include "vb/error.h"

namespace host::office::testing {
namespace {

namespace uno = css::uno;
namespace text = css::text;

// Function-local statics keep one office connection for the test program, and at most one test
// document with it, either made in memory (LastDocument) or opened from disk (LastFile).
// NewDocument and OpenFile both begin with CloseLast, so a model that a test got earlier is no
// longer usable after either call. Office() starts the office on first need, and the environment
// registered with the test framework ends it after the last test. Documents are closed before the
// connection goes, because they live in the office's process.
std::unique_ptr<OfficeConnection>& Connection() {
  static std::unique_ptr<OfficeConnection> connection;
  return connection;
}

uno::Reference<css::frame::XModel>& LastDocument() {
  static uno::Reference<css::frame::XModel> last;
  return last;
}

std::unique_ptr<OfficeFile>& LastFile() {
  static std::unique_ptr<OfficeFile> last;
  return last;
}

// Empties both holders, since the last document may have come from either path. Resetting the
// OfficeFile closes its document and removes its private copy; a document from NewDocument has no
// such owner, so it is closed here by hand.
void CloseLast() {
  LastFile().reset();
  CloseDocument(LastDocument());
  LastDocument().clear();
}

// Ends the office once every test has run.
class OfficeEnvironment : public ::testing::Environment {
 public:
  // The order matters: the references held in the two statics point into the office, so they are
  // let go while it still runs. Left to static destruction, they would outlive it.
  void TearDown() override {
    CloseLast();
    Connection().reset();
  }
};

// Registered while statics are initialised, because the framework must know an environment before
// it runs the tests. The framework owns and deletes the object; the pointer exists just to make
// the call happen.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

// A cursor over start..end, moving right from the start of the text.
uno::Reference<text::XTextRange> CursorOver(const uno::Reference<text::XText>& body,
                                            std::int32_t start, std::int32_t end) {
  // For 4..9 the cursor goes to the start, steps 4 right without selecting, then 5 right with the
  // selection extended. Equal positions give an empty range. Each distance is passed as a
  // sal_Int16, so it has to stay at or below 32767.
  const auto cursor = body->createTextCursor();
  cursor->gotoStart(false);
  cursor->goRight(static_cast<sal_Int16>(start), false);
  cursor->goRight(static_cast<sal_Int16>(end - start), true);
  return uno::Reference<text::XTextRange>(cursor, uno::UNO_QUERY_THROW);
}

}  // namespace

uno::Reference<uno::XComponentContext> Office() {
  // If the start fails, the connection stays null and the next caller tries again. The failure is
  // recorded with its description before the error is rethrown, so the test's report names the
  // cause.
  if (!Connection()) {
    try {
      Connection() = StartOffice();
    } catch (const vb::Error& error) {
      ADD_FAILURE() << error.description();
      throw;
    }
  }
  return Connection()->context();
}

uno::Reference<css::frame::XModel> NewDocument(
    const std::string& content, std::int32_t selection_start, std::int32_t selection_end,
    const std::vector<Mark>& bookmarks, const std::vector<Setting>& variables, bool header_table) {
  CloseLast();
  const auto context = Office();
  uno::Sequence<css::beans::PropertyValue> hidden(1);
  hidden.getArray()[0] = css::beans::PropertyValue("Hidden", 0, uno::Any(true),
                                                   css::beans::PropertyState_DIRECT_VALUE);
  const auto component = css::frame::Desktop::create(context)->loadComponentFromURL(
      "private:factory/swriter", "_blank", 0, hidden);
  const uno::Reference<text::XTextDocument> document(component, uno::UNO_QUERY_THROW);
  // Stored before the content is built, so that if a later step raises, the next CloseLast still
  // finds the half-made document and closes it.
  LastDocument().set(component, uno::UNO_QUERY_THROW);

  const auto body = document->getText();
  const auto cursor = body->createTextCursor();
  // The same object as the cursor, seen as a range, so it follows each gotoEnd and can be passed
  // as the place to insert at.
  const uno::Reference<text::XTextRange> end(cursor, uno::UNO_QUERY_THROW);
  std::string_view rest = content;
  for (;;) {
    // A new document already has one paragraph, so a break goes in per "\r" and none after the
    // last piece. "a\rb" inserts "a", a break, then "b"; "a\r" ends with an empty second
    // paragraph.
    const std::size_t cut = rest.find('\r');
    cursor->gotoEnd(false);
    body->insertString(end, ToOffice(rest.substr(0, cut)), false);
    if (cut == std::string_view::npos) break;
    cursor->gotoEnd(false);
    body->insertControlCharacter(end, text::ControlCharacter::PARAGRAPH_BREAK, false);
    rest.remove_prefix(cut + 1);
  }

  const uno::Reference<css::lang::XMultiServiceFactory> factory(document, uno::UNO_QUERY_THROW);
  for (const Mark& mark : bookmarks) {
    const uno::Reference<text::XTextContent> bookmark(
        factory->createInstance("com.sun.star.text.Bookmark"), uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XNamed>(bookmark, uno::UNO_QUERY_THROW)
        ->setName(ToOffice(mark.name));
    // Bookmarks wait until the text is complete, since their positions count over all of it.
    // Passing true makes the bookmark span the range rather than sit at one point of it.
    body->insertTextContent(CursorOver(body, mark.start, mark.end), bookmark, true);
  }
  for (const Setting& setting : variables) {
    const uno::Reference<css::beans::XPropertySet> master(
        factory->createInstance("com.sun.star.text.fieldmaster.User"), uno::UNO_QUERY_THROW);
    // No field showing the variable is inserted, so the main text and its positions stay as they
    // were.
    master->setPropertyValue("Name", uno::Any(ToOffice(setting.name)));
    master->setPropertyValue("Content", uno::Any(ToOffice(setting.value)));
  }
  if (header_table) {
    const uno::Reference<css::beans::XPropertySet> page(
        uno::Reference<css::style::XStyleFamiliesSupplier>(document, uno::UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName("PageStyles")
            .get<uno::Reference<css::container::XNameAccess>>()
            ->getByName("Standard"),
        uno::UNO_QUERY_THROW);
    // The header must be switched on first: a page style without one has no header text to hand
    // out.
    page->setPropertyValue("HeaderIsOn", uno::Any(true));
    const auto header = page->getPropertyValue("HeaderText").get<uno::Reference<text::XText>>();
    const uno::Reference<text::XTextTable> table(
        factory->createInstance("com.sun.star.text.TextTable"), uno::UNO_QUERY_THROW);
    // One row of two columns, set before insertion because a text table cannot be given its size
    // once it is in a document.
    table->initialize(1, 2);
    header->insertTextContent(
        header->getEnd(), uno::Reference<text::XTextContent>(table, uno::UNO_QUERY_THROW), false);
  }
  // Selected last, so that none of the insertions above can shift or widen the selection a test
  // asked for.
  uno::Reference<css::view::XSelectionSupplier>(LastDocument()->getCurrentController(),
                                                uno::UNO_QUERY_THROW)
      ->select(uno::Any(CursorOver(body, selection_start, selection_end)));
  return LastDocument();
}

std::shared_ptr<OfficeApplication> ApplicationOver(
    const uno::Reference<css::frame::XModel>& document) {
  auto app = NewOfficeApplication(Office());
  app->SetFrame(document->getCurrentController()->getFrame());
  return app;
}

uno::Reference<css::frame::XModel> OpenFile(const std::filesystem::path& path) {
  CloseLast();
  // The static keeps the OfficeFile alive after this returns; its destructor closes the document,
  // so the returned model is good until the next OpenFile or NewDocument.
  LastFile() = std::make_unique<OfficeFile>(Office(), path);
  return LastFile()->model();
}

std::filesystem::path NewTestFolder() {
  // mkdtemp writes the unique name over the X's in place, which is why the string is not const and
  // is itself the result.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orvel_office_test.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no test folder";
  return pattern;
}

}  // namespace host::office::testing
