// The office's templates through its template API, its path settings and the Templates
// dialog's accessible tree.
#include "office/testing/templates.h"

#include <algorithm>
#include <chrono>
#include <com/sun/star/accessibility/AccessibleRole.hpp>
#include <com/sun/star/accessibility/XAccessible.hpp>
#include <com/sun/star/accessibility/XAccessibleAction.hpp>
#include <com/sun/star/accessibility/XAccessibleSelection.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/beans/Property.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/DocumentTemplates.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/sdbc/XResultSet.hpp>
#include <com/sun/star/sdbc/XRow.hpp>
#include <com/sun/star/ucb/Command.hpp>
#include <com/sun/star/ucb/OpenCommandArgument2.hpp>
#include <com/sun/star/ucb/OpenMode.hpp>
#include <com/sun/star/ucb/UniversalContentBroker.hpp>
#include <com/sun/star/ucb/XCommandProcessor.hpp>
#include <com/sun/star/ucb/XContentAccess.hpp>
#include <com/sun/star/ucb/XDynamicResultSet.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/util/thePathSettings.hpp>
#include <functional>
#include <osl/file.hxx>
#include <stdexcept>
#include <utility>

#include "office/uno_text.h"

namespace office::testing {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
namespace a11y = css::accessibility;
using Clock = std::chrono::steady_clock;

// A child of a content of the office's template tree: its title, the file it stands for
// (empty for a category), and its own content.
struct Child {
  std::string title;
  std::string target;
  uno::Reference<css::ucb::XContent> content;
};

// The children of a content of the office's template tree, through the content's "open"
// command.
std::vector<Child> Children(const uno::Reference<css::ucb::XUniversalContentBroker>& broker,
                            const uno::Reference<css::ucb::XContent>& content) {
  css::ucb::OpenCommandArgument2 open;
  open.Mode = css::ucb::OpenMode::ALL;
  css::beans::Property properties[2];
  properties[0].Name = "Title";
  properties[1].Name = "TargetURL";
  open.Properties = uno::Sequence<css::beans::Property>(properties, 2);
  css::ucb::Command command;
  command.Name = "open";
  command.Handle = -1;
  command.Argument <<= open;
  uno::Reference<css::ucb::XDynamicResultSet> result;
  uno::Reference<css::ucb::XCommandProcessor>(content, uno::UNO_QUERY_THROW)
      ->execute(command, 0, {}) >>= result;
  std::vector<Child> children;
  if (!result.is()) return children;
  const uno::Reference<css::sdbc::XResultSet> rows = result->getStaticResultSet();
  const uno::Reference<css::sdbc::XRow> row(rows, uno::UNO_QUERY_THROW);
  const uno::Reference<css::ucb::XContentAccess> access(rows, uno::UNO_QUERY_THROW);
  while (rows->next()) {
    Child child;
    child.title = FromOffice(row->getString(1));
    child.target = FromOffice(row->getString(2));
    // The child's content comes from the broker by its identifier: asking the result set
    // for it deadlocks the office.
    child.content = broker->queryContent(
        broker->createContentIdentifier(access->queryContentIdentifierString()));
    children.push_back(std::move(child));
  }
  return children;
}

// An element of the dialog's accessible tree: its role, its name, the name of the nearest
// element around it that has one, and its context.
struct Element {
  sal_Int16 role = 0;
  std::string name;
  std::string within;
  uno::Reference<a11y::XAccessibleContext> context;
};

void Collect(const uno::Reference<a11y::XAccessibleContext>& context, const std::string& within,
             int depth, std::vector<Element>& elements) {
  // The dialog's tree is a few levels deep and holds one element for each template shown.
  if (!context.is() || depth > 16 || elements.size() > 5000) return;
  Element element{context->getAccessibleRole(), FromOffice(context->getAccessibleName()), within,
                  context};
  const std::string inner = element.name.empty() ? within : element.name;
  elements.push_back(std::move(element));
  const auto count = context->getAccessibleChildCount();
  for (std::remove_const_t<decltype(count)> i = 0; i < count; ++i) {
    const uno::Reference<a11y::XAccessible> child = context->getAccessibleChild(i);
    if (child.is()) Collect(child->getAccessibleContext(), inner, depth + 1, elements);
  }
}

std::vector<Element> ElementsOf(const uno::Reference<a11y::XAccessibleContext>& dialog) {
  std::vector<Element> elements;
  Collect(dialog, "", 0, elements);
  return elements;
}

// The names of the list items within the element of that name.
std::vector<std::string> ItemsWithin(const uno::Reference<a11y::XAccessibleContext>& dialog,
                                     const std::string& within) {
  std::vector<std::string> items;
  for (const Element& element : ElementsOf(dialog)) {
    if (element.role == a11y::AccessibleRole::LIST_ITEM && element.within == within) {
      items.push_back(element.name);
    }
  }
  return items;
}

// The dialog's own names of its parts (the office's English user interface).
constexpr char kTitle[] = "Templates";
constexpr char kCategories[] = "Filter by Category";
constexpr char kTemplates[] = "Template List";
constexpr char kClose[] = "Close";

// Waits until the condition holds, for the time given at most; returns whether it held.
bool Await(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// The accessible contexts of the office's top windows, its dialogs among them. The office
// lists them only through an interface that is marked deprecated and has no successor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::vector<uno::Reference<a11y::XAccessibleContext>> TopWindows(
    const uno::Reference<css::awt::XExtendedToolkit>& toolkit) {
  std::vector<uno::Reference<a11y::XAccessibleContext>> windows;
  const sal_Int32 count = toolkit->getTopWindowCount();
  for (sal_Int32 i = 0; i < count; ++i) {
    const uno::Reference<a11y::XAccessible> window(toolkit->getTopWindow(i), uno::UNO_QUERY);
    if (window.is() && window->getAccessibleContext().is()) {
      windows.push_back(window->getAccessibleContext());
    }
  }
  return windows;
}
#pragma GCC diagnostic pop

}  // namespace

std::vector<ListedTemplate> TemplateList(const uno::Reference<uno::XComponentContext>& context) {
  const auto templates = css::frame::DocumentTemplates::create(context);
  const auto broker = css::ucb::UniversalContentBroker::create(context);
  std::vector<ListedTemplate> listed;
  for (const Child& category : Children(broker, templates->getContent())) {
    for (const Child& item : Children(broker, category.content)) {
      OUString path;
      osl::FileBase::getSystemPathFromFileURL(ToOffice(item.target), path);
      listed.push_back({category.title + "/" + item.title, fs::path(FromOffice(path))});
    }
  }
  return listed;
}

std::vector<std::string> TemplateFolders(const uno::Reference<uno::XComponentContext>& context,
                                         const char* kind) {
  const uno::Any value = uno::Reference<css::beans::XPropertySet>(
                             css::util::thePathSettings::get(context), uno::UNO_QUERY_THROW)
                             ->getPropertyValue(OUString::createFromAscii(kind));
  std::vector<std::string> folders;
  OUString one;
  uno::Sequence<OUString> many;
  if (value >>= many) {
    for (const OUString& folder : many) folders.push_back(FromOffice(folder));
  } else if (value >>= one) {
    // The whole list as one text, its folders parted by ";".
    const std::string all = FromOffice(one);
    for (std::size_t at = 0; at <= all.size();) {
      const std::size_t end = std::min(all.find(';', at), all.size());
      if (end > at) folders.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  }
  return folders;
}

TemplatesDialog::TemplatesDialog(const uno::Reference<uno::XComponentContext>& context,
                                 const uno::Reference<css::frame::XFrame>& frame)
    : closed_(std::make_shared<std::atomic<bool>>(false)) {
  // The dialog is modal: the command that opens it returns when it closes, so it is given
  // from a thread of its own.
  dispatch_ = std::thread(
      [helper = css::frame::DispatchHelper::create(context),
       provider = uno::Reference<css::frame::XDispatchProvider>(frame, uno::UNO_QUERY_THROW),
       closed = closed_] {
        try {
          helper->executeDispatch(provider, ".uno:NewDoc", "_self", 0, {});
        } catch (const uno::Exception&) {
          // The office went away while the dialog was open.
        }
        *closed = true;
      });
  const uno::Reference<css::awt::XExtendedToolkit> toolkit(css::awt::Toolkit::create(context),
                                                           uno::UNO_QUERY_THROW);
  const bool shown = Await(
      [&] {
        for (const auto& window : TopWindows(toolkit)) {
          if (FromOffice(window->getAccessibleName()) == kTitle) {
            dialog_ = window;
            return !Templates().empty();
          }
        }
        return false;
      },
      std::chrono::seconds(60));
  if (!shown) {
    dispatch_.detach();
    throw std::runtime_error("the Templates dialog did not show its templates within a minute");
  }
}

TemplatesDialog::~TemplatesDialog() {
  if (!dispatch_.joinable()) return;
  try {
    for (const Element& element : ElementsOf(dialog_)) {
      if (element.role == a11y::AccessibleRole::PUSH_BUTTON && element.name == kClose) {
        uno::Reference<a11y::XAccessibleAction>(element.context, uno::UNO_QUERY_THROW)
            ->doAccessibleAction(0);
      }
    }
  } catch (const uno::Exception&) {
    // The dialog went away with the office.
  }
  // A dialog that stays open keeps its command waiting until the office ends, which may be
  // after this test: its thread is let go then.
  if (Await([this] { return closed_->load(); }, std::chrono::seconds(30))) {
    dispatch_.join();
  } else {
    dispatch_.detach();
  }
}

std::vector<std::string> TemplatesDialog::Categories() const {
  return ItemsWithin(dialog_, kCategories);
}

std::vector<std::string> TemplatesDialog::Templates() const {
  return ItemsWithin(dialog_, kTemplates);
}

void TemplatesDialog::ChooseCategory(const std::string& name) {
  for (const Element& element : ElementsOf(dialog_)) {
    if (element.role != a11y::AccessibleRole::LIST || element.name != kCategories) continue;
    const auto count = element.context->getAccessibleChildCount();
    for (std::remove_const_t<decltype(count)> i = 0; i < count; ++i) {
      const uno::Reference<a11y::XAccessible> item = element.context->getAccessibleChild(i);
      if (!item.is() || FromOffice(item->getAccessibleContext()->getAccessibleName()) != name) {
        continue;
      }
      const std::vector<std::string> before = Templates();
      uno::Reference<a11y::XAccessibleSelection>(element.context, uno::UNO_QUERY_THROW)
          ->selectAccessibleChild(i);
      // The dialog shows the category's templates once it has taken the choice; a category
      // that holds what all of them did shows no change.
      Await([&] { return Templates() != before; }, std::chrono::seconds(10));
      return;
    }
  }
  throw std::runtime_error("the Templates dialog offers no category " + name);
}

}  // namespace office::testing
