// INTL_WORDS as a component: its identity and creation by class, its component file
// registered and created like the template creates it, a new object's empty fields, and the
// one application object it keeps for the whole component.
#include "words_international/intl_words.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "automation/component_exports.h"
#include "converter/gate.h"
#include "host/memory/memory_document.h"
#include "vb/error_testing.h"

namespace words_international {
namespace {

const std::string kComponentFile = ORVEL_INTL_WORDS_DLL;  // built beside the test

// The process's first application, which the main thread meets first.
const std::shared_ptr<host::memory::MemoryApplication>& FirstApplication() {
  static const auto application = [] {
    auto app = host::memory::NewMemoryApplication();
    host::SetApplication(app);
    return app;
  }();
  return application;
}

// A new document "!@# 250" with the figures selected, the active one of `application`.
std::shared_ptr<host::memory::MemoryDocument> OpenVoucher(
    host::memory::MemoryApplication& application) {
  auto document = host::memory::NewMemoryDocument(
      {.text = "!@# 250", .selection_start = 4, .selection_end = 7});
  application.Open(document);
  return document;
}

void RunOn(_INTL_WORDS& converter, const std::shared_ptr<host::Document>& workbook) {
  converter.putref_REGFUNS(converter::NewFixedGate(0));
  converter.putref_this_wkbook(workbook);
  converter.veki();
}

const std::string kWritten = " RS.  TWO HUNDRED FIFTY  ONLY 250";

TEST(IntlWords, IsCreatedByItsClassWithEmptyFields) {
  EXPECT_EQ(IntlWordsClass().prog_id, "Proj_INTL_WORDS.INTL_WORDS");
  EXPECT_EQ(IntlWordsClass().default_interface, "_INTL_WORDS");
  EXPECT_EQ(IntlWordsClass().type_library, "Proj_INTL_WORDS");
  RegisterClass();

  for (const std::string& id : {IntlWordsClass().prog_id, IntlWordsClass().class_id}) {
    SCOPED_TRACE(id);
    const auto converter = automation::QueryInterface<_INTL_WORDS>(automation::CreateObject(id));
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->get_REGFUNS(), nullptr);
    EXPECT_EQ(converter->get_sect(), "");
    EXPECT_EQ(converter->get_this_wkbook(), nullptr);
    EXPECT_EQ(converter->get_WKBOOK(), nullptr);
    // sect and WKBOOK are kept for the caller and nothing else.
    converter->put_sect("voucher");
    EXPECT_EQ(converter->get_sect(), "voucher");
  }
  automation::RevokeClassFactory(IntlWordsClass().prog_id);
}

TEST(IntlWords, ComponentFileRegistersAndCreatesTheClass) {
  const auto folder = std::filesystem::temp_directory_path() / "orvel_intl_words_test";
  std::filesystem::create_directories(folder);
  setenv("ORVEL_REGISTRY", (folder / "registry.reg").c_str(), 1);
  void* library = dlopen(kComponentFile.c_str(), RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  using Export = std::int32_t (*)();
  const auto do_register = reinterpret_cast<Export>(dlsym(library, "DllRegisterServer"));
  const auto do_unregister = reinterpret_cast<Export>(dlsym(library, "DllUnregisterServer"));
  ASSERT_NE(do_register, nullptr);
  ASSERT_NE(do_unregister, nullptr);

  // Registered, the class is created from its file by its programmatic identifier.
  ASSERT_EQ(do_register(), automation::kS_OK);
  const auto converter =
      automation::QueryInterface<_INTL_WORDS>(automation::CreateObject(kIntlWordsProgId));
  ASSERT_NE(converter, nullptr);
  const auto document = OpenVoucher(*FirstApplication());
  RunOn(*converter, document);
  EXPECT_EQ(document->Data().text, kWritten);

  // Unregistered, it cannot be created any more.
  ASSERT_EQ(do_unregister(), automation::kS_OK);
  EXPECT_TRUE(vb::testing::RaisesError([] { automation::CreateObject(kIntlWordsProgId); }, 429,
                                       "ActiveX component can't create object"));
  dlclose(library);
  std::filesystem::remove_all(folder);
}

TEST(IntlWords, KeepsOneApplicationForTheWholeComponent) {
  const auto& first = FirstApplication();
  const auto before = OpenVoucher(*first);
  RunOn(*NewIntlWords(), before);
  ASSERT_EQ(before->Data().text, kWritten);

  // Another application installed later: this thread and a new one keep the first, whose
  // active document the new thread's run then finds without a marker.
  const auto second = host::memory::NewMemoryApplication();
  const auto in_second = OpenVoucher(*second);
  host::SetApplication(second);
  const auto in_first = OpenVoucher(*first);
  RunOn(*NewIntlWords(), in_first);
  std::thread([&in_second] { RunOn(*NewIntlWords(), in_second); }).join();
  host::SetApplication(first);

  EXPECT_EQ(in_first->Data().text, kWritten + "  NO PROPER BOOK MARKS  OR !@# ");
  EXPECT_EQ(in_second->Data().text, "!@# 250");
}

}  // namespace
}  // namespace words_international
