// The host contract suite on documents that went through .docx files: the plain data is
// written as a package (its text over many runs), loaded, saved, and loaded again. Every
// edit that the suite makes is then saved and loaded once more: a strict reader must take
// every part, and the document read back must hold what the model holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "host/host_contract.h"
#include "host/memory/memory_document.h"
#include "vb/error.h"

namespace host::contract {
namespace {

using host::memory::DocumentData;

DocumentData data_of(const DocumentContent& content) {
  DocumentData data;
  data.text = content.text;
  for (const auto& bookmark : content.bookmarks) {
    data.bookmarks.push_back({bookmark.name, bookmark.start, bookmark.end});
  }
  for (const auto& variable : content.variables) {
    data.variables.push_back({variable.name, variable.value});
  }
  return data;
}

// What a saved file must give back: everything but the selection, which is not saved.
DocumentData saved_part(DocumentData data) {
  data.selection_start = data.selection_end = 0;
  return data;
}

std::shared_ptr<host::Application> OpenThroughDocx(const DocumentContent& content) {
  const std::filesystem::path folder = docx::testing::NewTestFolder();
  const DocumentData data = data_of(content);
  const std::string settings = docx::testing::SettingsOf(data);
  docx::testing::WriteZip(folder / "made.docx",
                          docx::testing::MinimalDocx(docx::testing::BodyOf(data), &settings));
  docx::SaveDocx(folder / "saved.docx", *docx::LoadDocx(folder / "made.docx"));
  const std::shared_ptr<host::memory::MemoryDocument> document =
      docx::LoadDocx(folder / "saved.docx");
  document->Range(content.selection_start, content.selection_end)->Select();
  document->SetEditListener(
      [document = document.get(), folder](std::int32_t, std::int32_t, std::string_view) {
        try {
          docx::SaveDocx(folder / "edited.docx", *document);
          EXPECT_EQ(docx::testing::StrictReaderProblems(folder / "edited.docx"), "");
          EXPECT_EQ(saved_part(docx::LoadDocx(folder / "edited.docx")->Data()),
                    saved_part(document->Data()))
              << "text «" << document->Data().text << "»";
        } catch (const vb::Error& error) {
          ADD_FAILURE() << "the edit did not survive the file: " << error.number() << " "
                        << error.description();
        }
      });
  std::shared_ptr<host::memory::MemoryApplication> app = host::memory::NewMemoryApplication();
  app->Open(document);
  return app;
}

INSTANTIATE_TEST_SUITE_P(Docx, HostContractTest,
                         ::testing::Values(HostUnderTest{"Docx", &OpenThroughDocx}),
                         HostContractName);

}  // namespace
}  // namespace host::contract
