// What the office host's tests share: one headless office for the whole test program,
// started on first use and ended at its exit, and Writer documents made through UNO.
#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/office/office_application.h"

namespace host::office::testing {

// The office of the test program. A failure to start it fails the test (never skips it).
css::uno::Reference<css::uno::XComponentContext> Office();

struct Mark {
  std::string name;
  std::int32_t start = 0;
  std::int32_t end = 0;
};

struct Setting {
  std::string name;
  std::string value;
};

// A new hidden Writer document holding `text` ("\r" ends a paragraph) with the bookmarks
// and User field masters given and the selection start..end, all made through the office's
// own calls (the cursor moving right, one step a character or paragraph end), not through
// the host. The document made before is closed. With `header_table`, the page header
// holds a small table: the main text is the same, but the host can no longer read it as one
// run of paragraphs and reads it paragraph by paragraph.
css::uno::Reference<css::frame::XModel> NewDocument(const std::string& text,
                                                    std::int32_t selection_start,
                                                    std::int32_t selection_end,
                                                    const std::vector<Mark>& bookmarks,
                                                    const std::vector<Setting>& variables,
                                                    bool header_table = false);

// The application over `document`'s frame.
std::shared_ptr<OfficeApplication> ApplicationOver(
    const css::uno::Reference<css::frame::XModel>& document);

// Opens the file (hidden, a copy of it, so that the file stays as it was) and closes the
// document made or opened before.
css::uno::Reference<css::frame::XModel> OpenFile(const std::filesystem::path& path);

// A new empty folder under the temporary folder.
std::filesystem::path NewTestFolder();

}  // namespace host::office::testing
