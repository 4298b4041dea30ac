// What the converter tests share: a test's own application over in-memory documents,
// documents built from a text with a part of it selected, the converter classes
// as type parameters with their identity as components, and a fault-injecting wrapper of a
// converter class. Header-only, for test programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "automation/machine.h"
#include "automation/object.h"
#include "converter/gate.h"
#include "host/application_cache.h"
#include "host/memory/memory_document.h"
#include "platform/registry_store.h"
#include "vb/error.h"
#include "vb/integer.h"
#include "vb/msgbox.h"
#include "vb/text_testing.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace converter::testing {

// The first occurrence of `part` in an ASCII text, at or after `from`, as positions.
struct Span {
  std::int32_t start;
  std::int32_t end;
};
inline Span Find(std::string_view text, std::string_view part, std::size_t from = 0) {
  const auto at = text.find(part, from);
  EXPECT_NE(at, std::string_view::npos) << "«" << part << "» is not in «" << text << "»";
  return {static_cast<std::int32_t>(at), static_cast<std::int32_t>(at + part.size())};
}

// Document data of an ASCII text with the first occurrence of `selected` selected (an
// insertion point at the start when `selected` is empty).
inline host::memory::DocumentData WithSelection(std::string text, std::string_view selected) {
  host::memory::DocumentData data;
  const Span span = Find(text, selected);
  data.text = std::move(text);
  data.selection_start = span.start;
  data.selection_end = span.end;
  return data;
}

// A bookmark over the first occurrence of `part` at or after `from`.
inline host::memory::BookmarkData BookmarkOver(std::string name, std::string_view text,
                                               std::string_view part, std::size_t from = 0) {
  const Span span = Find(text, part, from);
  return {std::move(name), span.start, span.end};
}

using vb::testing::Delimited;

// The machine the tests' converters are made on: a registry store in memory that holds
// nothing, so that a gate a run creates comes from a class this process registered or from
// nowhere.
inline const automation::Machine& TestMachine() {
  static const automation::Machine machine =
      automation::NewMachine(platform::NewMemoryRegistryStore());
  return machine;
}

// The two converter classes, for tests that hold for both: each with its run, its identity
// as its users know it, what the class says of itself, its registration in this process,
// an application cache as its component keeps it and a new object of it, made on the
// tests' machine.
struct IndianClass {
  using Interface = words_indian::_CL_IND_WORDS;
  using Class = words_indian::CL_IND_WORDS;
  static void Run(Interface& converter) { converter.vek(); }

  static constexpr const char* kProgId = "PRJ_IND_WORDS.CL_IND_WORDS";
  static constexpr const char* kInterface = "_CL_IND_WORDS";
  static constexpr const char* kTypeLibrary = "PRJ_IND_WORDS";
  static const automation::ClassInfo& Info() { return words_indian::IndWordsClass(); }
  static void Register() { words_indian::RegisterClass(); }
  static std::shared_ptr<host::ApplicationCache> NewCache(host::ApplicationSource source) {
    return words_indian::NewIndWordsApplicationCache(std::move(source));
  }
  static std::shared_ptr<Interface> New(std::shared_ptr<host::ApplicationCache> application) {
    return words_indian::NewIndWords(std::move(application), TestMachine());
  }
};
struct InternationalClass {
  using Interface = words_international::_INTL_WORDS;
  using Class = words_international::INTL_WORDS;
  static void Run(Interface& converter) { converter.veki(); }

  static constexpr const char* kProgId = "Proj_INTL_WORDS.INTL_WORDS";
  static constexpr const char* kInterface = "_INTL_WORDS";
  static constexpr const char* kTypeLibrary = "Proj_INTL_WORDS";
  static const automation::ClassInfo& Info() { return words_international::IntlWordsClass(); }
  static void Register() { words_international::RegisterClass(); }
  static std::shared_ptr<host::ApplicationCache> NewCache(host::ApplicationSource source) {
    return words_international::NewIntlWordsApplicationCache(std::move(source));
  }
  static std::shared_ptr<Interface> New(std::shared_ptr<host::ApplicationCache> application) {
    return words_international::NewIntlWords(std::move(application), TestMachine());
  }
};
using ConverterClasses = ::testing::Types<IndianClass, InternationalClass>;

// The error that a broken member raises.
inline vb::Error InjectedFault() { return vb::invalid_procedure_call("injected fault"); }

// A converter class whose members pass through to the class, except those broken by a flag.
template <class Class>
class FaultyConverter : public Class {
 public:
  using Class::Class;

  bool fail_CHK_BKMRK = false;  // CHK_BKMRK raises InjectedFault() instead of answering
  bool fail_FXBKMRK = false;    // FXBKMRK raises InjectedFault() before writing anything

  vb::Integer CHK_BKMRK() override {
    if (fail_CHK_BKMRK) throw InjectedFault();
    return Class::CHK_BKMRK();
  }
  vb::Integer FXBKMRK() override {
    if (fail_FXBKMRK) throw InjectedFault();
    return Class::FXBKMRK();
  }
};

// A test over one open in-memory document in an application of its own, with every message
// box answered from a script and recorded.
class DocumentTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  host::memory::MemoryApplication& TestApplication() { return *application_; }

  // Closes the open document, if any.
  void Close() {
    if (document_) TestApplication().Close(*document_);
    document_.reset();
  }

  // Opens the document, which becomes the active one.
  host::memory::MemoryDocument& Open(const host::memory::DocumentData& data) {
    document_ = host::memory::NewMemoryDocument(data);
    TestApplication().Open(document_);
    return *document_;
  }

  // A converter of class C on the open document, with a gate that allows the system, of a
  // component that reaches the test's application.
  template <class C>
  std::shared_ptr<C> New() {
    auto converter = std::make_shared<C>(application_cache_, TestMachine());
    converter->putref_REGFUNS(NewFixedGate(0));
    converter->putref_this_wkbook(document_);
    return converter;
  }

  std::string text() const { return document_->Data().text; }
  // The selected text.
  std::string selected() const { return document_->Selection()->Text(); }

  std::shared_ptr<host::memory::MemoryApplication> application_ =
      host::memory::NewMemoryApplication();
  std::shared_ptr<host::ApplicationCache> application_cache_ = host::NewApplicationCache(
      host::Keeping::kOnePerComponent, [application = application_] { return application; });
  std::shared_ptr<host::memory::MemoryDocument> document_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox scoped_box_{box_};
};

}  // namespace converter::testing
