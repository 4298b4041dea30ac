// What the tests of the two converter classes as components share: a voucher "!@# 250" and
// what a run writes into it, a run the way the template's macro makes it, a typed suite over
// a class's identity, creation by class and registration through its component file, and
// runs around a change of the application that a component's cache is given, whose outcome
// is what sets the two classes apart. A test program instantiates ComponentClassTest for its own
// class: a class description of converter_tests/converter_testing.h with `kComponentFile`, the path
// of its component file, added. Header-only; include it in one source file of a test program.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "automation/component_exports.h"
#include "automation/object.h"
#include "converter/gate.h"
#include "converter/hosted_application.h"
#include "converter_tests/converter_testing.h"
#include "host/document_host.h"
#include "host/memory/memory_document.h"
#include "platform/registry_store.h"
#include "vb/error_testing.h"

namespace converter::testing {

// What a run writes into a voucher.
inline const std::string kVoucherWritten = " RS.  TWO HUNDRED FIFTY  ONLY 250";

// A new document "!@# 250" with the figures selected, the active one of `application`.
inline std::shared_ptr<host::memory::MemoryDocument> OpenVoucher(
    host::memory::MemoryApplication& application) {
  auto document = host::memory::NewMemoryDocument(
      {.text = "!@# 250", .selection_start = 4, .selection_end = 7});
  application.Open(document);
  return document;
}

// Runs `converter`, of class C, on `workbook` with a gate that allows the system.
template <class C>
void RunOn(typename C::Interface& converter, const std::shared_ptr<host::Document>& workbook) {
  converter.putref_REGFUNS(NewFixedGate(0));
  converter.putref_this_wkbook(workbook);
  C::Run(converter);
}

// The texts of three vouchers run on around a change of the application that the source of
// a component's cache gives.
struct AroundAnApplicationChange {
  std::string before;     // in the first application, run before the change
  std::string in_first;   // in the first application, run after the change on this thread
  std::string in_second;  // in the application the source gives after the change, run on a
                          // new thread
};

// Over one cache of class C whose source gives a first application: runs a new object on a
// voucher of the first application; then lets the source give a second application and
// runs one object on a new voucher of the first from this thread and one on a voucher of
// the second from a new thread.
template <class C>
AroundAnApplicationChange RunAroundAnApplicationChange() {
  const auto first = host::memory::NewMemoryApplication();
  const auto second = host::memory::NewMemoryApplication();
  std::mutex mutex;
  std::shared_ptr<host::Application> given = first;
  const auto cache = C::NewCache([&] {
    std::lock_guard lock(mutex);
    return given;
  });
  const auto before = OpenVoucher(*first);
  RunOn<C>(*C::New(cache), before);
  const std::string before_text = before->Data().text;

  const auto in_second = OpenVoucher(*second);
  {
    std::lock_guard lock(mutex);
    given = second;
  }
  const auto in_first = OpenVoucher(*first);
  RunOn<C>(*C::New(cache), in_first);
  std::thread([&] { RunOn<C>(*C::New(cache), in_second); }).join();
  return {before_text, in_first->Data().text, in_second->Data().text};
}

template <class C>
class ComponentClassTest : public ::testing::Test {};
TYPED_TEST_SUITE_P(ComponentClassTest);

TYPED_TEST_P(ComponentClassTest, IsCreatedByItsClassWithEmptyFields) {
  using C = TypeParam;
  EXPECT_EQ(C::Info().prog_id, C::kProgId);
  EXPECT_EQ(C::Info().default_interface, C::kInterface);
  EXPECT_EQ(C::Info().type_library, C::kTypeLibrary);
  C::Register();

  for (const std::string& id : {C::Info().prog_id, C::Info().class_id}) {
    SCOPED_TRACE(id);
    const auto converter = automation::QueryInterface<typename C::Interface>(
        automation::CreateObject(TestMachine(), id));
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->get_REGFUNS(), nullptr);
    EXPECT_EQ(converter->get_sect(), "");
    EXPECT_EQ(converter->get_this_wkbook(), nullptr);
    EXPECT_EQ(converter->get_WKBOOK(), nullptr);
    // sect and WKBOOK are kept for the caller and nothing else.
    converter->put_sect("voucher");
    EXPECT_EQ(converter->get_sect(), "voucher");
  }
  automation::RevokeClassFactory(C::Info().prog_id);
}

TYPED_TEST_P(ComponentClassTest, ComponentFileRegistersAndCreatesTheClass) {
  using C = TypeParam;
  const std::filesystem::path file = C::kComponentFile;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("orvel_" + file.stem().string() + "_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setenv("ORVEL_REGISTRY", (folder / "registry.reg").c_str(), 1);
  // The store the component file's registration writes, which ORVEL_REGISTRY names, and a
  // document of the test's own, whose application the machine hands.
  const auto application = host::memory::NewMemoryApplication();
  const auto machine = converter::WithApplication(
      automation::NewMachine(platform::OpenFileRegistryStore((folder / "registry.reg").string())),
      application);
  void* library = dlopen(file.c_str(), RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  using Export = std::int32_t (*)();
  const auto do_register = reinterpret_cast<Export>(dlsym(library, "DllRegisterServer"));
  const auto do_unregister = reinterpret_cast<Export>(dlsym(library, "DllUnregisterServer"));
  ASSERT_NE(do_register, nullptr);
  ASSERT_NE(do_unregister, nullptr);

  // Registered, the class is created from its file by its programmatic identifier.
  ASSERT_EQ(do_register(), automation::kS_OK);
  const auto converter = automation::QueryInterface<typename C::Interface>(
      automation::CreateObject(machine, C::kProgId));
  ASSERT_NE(converter, nullptr);
  // The component file's objects work in the application the machine hands.
  const auto document = OpenVoucher(*application);
  RunOn<C>(*converter, document);
  EXPECT_EQ(document->Data().text, kVoucherWritten);

  // Unregistered, it cannot be created any more.
  ASSERT_EQ(do_unregister(), automation::kS_OK);
  EXPECT_TRUE(vb::testing::RaisesError([&] { automation::CreateObject(machine, C::kProgId); }, 429,
                                       "ActiveX component can't create object"));
  dlclose(library);
  std::filesystem::remove_all(folder);
}

REGISTER_TYPED_TEST_SUITE_P(ComponentClassTest, IsCreatedByItsClassWithEmptyFields,
                            ComponentFileRegistersAndCreatesTheClass);

}  // namespace converter::testing
