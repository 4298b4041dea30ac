// The office's templates as a test reads them: the template list of the office's own template
// API (css.frame.DocumentTemplates, which File, New, Templates shows), the template folders of
// its path settings, and the Templates dialog itself, read through its accessible tree as it
// is shown on the office's display.
#pragma once

#include <atomic>
#include <com/sun/star/accessibility/XAccessibleContext.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace office::testing {

// A template of the office's template list.
struct ListedTemplate {
  std::string entry;           // "category/title", as the dialog files it
  std::filesystem::path file;  // the file it opens
};

// Every template of the office's template list.
std::vector<ListedTemplate> TemplateList(
    const css::uno::Reference<css::uno::XComponentContext>& context);

// The office's template folders of one kind of its path settings, as file URLs: "Template"
// for all of them, "Template_user" for the user's own, "Template_internal" for the office's.
std::vector<std::string> TemplateFolders(
    const css::uno::Reference<css::uno::XComponentContext>& context, const char* kind);

// The Templates dialog (File, New, Templates) over a document window, opened as the menu
// opens it, and closed with its Close button when this goes. The office must show windows
// (not headless).
class TemplatesDialog {
 public:
  // Opens the dialog and waits until it shows its templates; throws when it does not.
  TemplatesDialog(const css::uno::Reference<css::uno::XComponentContext>& context,
                  const css::uno::Reference<css::frame::XFrame>& frame);
  TemplatesDialog(const TemplatesDialog&) = delete;
  TemplatesDialog& operator=(const TemplatesDialog&) = delete;
  ~TemplatesDialog();

  // The categories the dialog offers, "All Categories" first.
  std::vector<std::string> Categories() const;
  // The titles of the templates the dialog shows.
  std::vector<std::string> Templates() const;
  // Chooses a category, as the user does in the dialog's list of categories, and waits until
  // the dialog shows its templates; throws when there is no such category.
  void ChooseCategory(const std::string& name);

 private:
  css::uno::Reference<css::accessibility::XAccessibleContext> dialog_;
  std::shared_ptr<std::atomic<bool>> closed_;  // the command that opened it has returned
  std::thread dispatch_;
};

}  // namespace office::testing
