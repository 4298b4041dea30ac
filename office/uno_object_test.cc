// The bases of the extension's UNO objects and services, without an office: what
// queryInterface answers and at which address, what getTypes lists, how long an object lives,
// and what a service tells of itself.
#include "office/uno_object.h"

#include <gtest/gtest.h>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XDispatchResultListener.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <cppuhelper/weakref.hxx>
#include <string>
#include <vector>

#include "office/uno_service.h"
#include "office/uno_text.h"

namespace office {
namespace {

namespace uno = css::uno;
namespace frame = css::frame;
using css::lang::XEventListener;

// A dispatch that does nothing, with the other interfaces listed after it.
template <typename... More>
class Dispatch : public UnoObject<frame::XNotifyingDispatch, More...> {
 public:
  void SAL_CALL dispatch(const css::util::URL& /*url*/,
                         const uno::Sequence<css::beans::PropertyValue>& /*arguments*/) override {}
  void SAL_CALL addStatusListener(const uno::Reference<frame::XStatusListener>& /*listener*/,
                                  const css::util::URL& /*url*/) override {}
  void SAL_CALL removeStatusListener(const uno::Reference<frame::XStatusListener>& /*listener*/,
                                     const css::util::URL& /*url*/) override {}
  void SAL_CALL dispatchWithNotification(
      const css::util::URL& /*url*/, const uno::Sequence<css::beans::PropertyValue>& /*arguments*/,
      const uno::Reference<frame::XDispatchResultListener>& /*listener*/) override {}
};

// A dispatch without the listener: XEventListener is a base of an interface it does not list.
using PlainDispatch = Dispatch<>;

// A dispatch that listens to its own results: two listed interfaces, each with a base of its
// own (XDispatch, XEventListener). It tells its end through `destroyed`.
class ListeningDispatch final : public Dispatch<frame::XDispatchResultListener> {
 public:
  explicit ListeningDispatch(bool* destroyed) : destroyed_(destroyed) {}
  ~ListeningDispatch() override { *destroyed_ = true; }

  void SAL_CALL dispatchFinished(const frame::DispatchResultEvent& /*result*/) override {}
  void SAL_CALL disposing(const css::lang::EventObject& /*source*/) override {}

 private:
  bool* destroyed_;
};

// A job registered as a service of its own.
constexpr std::string_view kProbeName = "org.orvel.office.ProbeJob";
uno::Sequence<OUString> ProbeServices() {
  const OUString names[] = {ToOffice(kProbeName), "com.sun.star.task.Job"};
  return uno::Sequence<OUString>(names, 2);
}
class ProbeJob final : public UnoService<kProbeName, ProbeServices, css::task::XJob> {
 public:
  uno::Any SAL_CALL execute(const uno::Sequence<css::beans::NamedValue>& /*arguments*/) override {
    return {};
  }
};

std::string NameOf(const uno::Type& type) { return FromOffice(type.getTypeName()); }

// The interface pointer an any holds.
const void* PointerIn(const uno::Any& any) { return *static_cast<void* const*>(any.getValue()); }

TEST(UnoObject, AnswersEachListedInterfaceAndItsBasesAtTheirOwnAddress) {
  bool destroyed = false;
  auto* object = new ListeningDispatch(&destroyed);
  const uno::Reference<uno::XInterface> hold(static_cast<cppu::OWeakObject*>(object));
  struct Case {
    uno::Type type;
    const void* address;  // the object as that interface, as the compiler converts it
  };
  const Case cases[] = {
      {cppu::UnoType<uno::XInterface>::get(),
       static_cast<uno::XInterface*>(static_cast<cppu::OWeakObject*>(object))},
      {cppu::UnoType<uno::XWeak>::get(), static_cast<uno::XWeak*>(object)},
      {cppu::UnoType<css::lang::XTypeProvider>::get(),
       static_cast<css::lang::XTypeProvider*>(object)},
      {cppu::UnoType<frame::XNotifyingDispatch>::get(),
       static_cast<frame::XNotifyingDispatch*>(object)},
      {cppu::UnoType<frame::XDispatch>::get(), static_cast<frame::XDispatch*>(object)},
      {cppu::UnoType<frame::XDispatchResultListener>::get(),
       static_cast<frame::XDispatchResultListener*>(object)},
      {cppu::UnoType<XEventListener>::get(), static_cast<XEventListener*>(object)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.type));
    const uno::Any found = object->queryInterface(c.type);
    ASSERT_TRUE(found.hasValue());
    EXPECT_EQ(NameOf(found.getValueType()), NameOf(c.type));
    EXPECT_EQ(PointerIn(found), c.address);
    // Asked through the interface it gave, the object is the same object.
    auto* through = static_cast<uno::XInterface*>(const_cast<void*>(PointerIn(found)));
    EXPECT_EQ(PointerIn(through->queryInterface(cppu::UnoType<uno::XInterface>::get())),
              cases[0].address);
  }
}

TEST(UnoObject, AnswersNothingElse) {
  bool destroyed = false;
  const uno::Reference<uno::XInterface> listening(
      static_cast<cppu::OWeakObject*>(new ListeningDispatch(&destroyed)));
  const uno::Reference<uno::XInterface> plain(static_cast<cppu::OWeakObject*>(new PlainDispatch));
  struct Case {
    const char* object;
    uno::Reference<uno::XInterface> reference;
    uno::Type type;
  };
  const Case cases[] = {
      {"listening", listening, cppu::UnoType<css::lang::XServiceInfo>::get()},
      {"listening", listening, cppu::UnoType<frame::XDispatchProvider>::get()},
      {"listening", listening, cppu::UnoType<css::task::XJob>::get()},
      {"plain", plain, cppu::UnoType<frame::XDispatchResultListener>::get()},
      {"plain", plain, cppu::UnoType<XEventListener>::get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " " + NameOf(c.type));
    EXPECT_FALSE(c.reference->queryInterface(c.type).hasValue());
  }
  // A query the object refused leaves it whole for one it answers.
  EXPECT_TRUE(plain->queryInterface(cppu::UnoType<frame::XDispatch>::get()).hasValue());
}

TEST(UnoObject, ListsItsTypes) {
  bool destroyed = false;
  const uno::Reference<css::lang::XTypeProvider> object(new ListeningDispatch(&destroyed));
  std::vector<std::string> names;
  for (const uno::Type& type : object->getTypes()) names.push_back(NameOf(type));
  EXPECT_EQ(names,
            (std::vector<std::string>{"com.sun.star.lang.XTypeProvider", "com.sun.star.uno.XWeak",
                                      "com.sun.star.frame.XNotifyingDispatch",
                                      "com.sun.star.frame.XDispatchResultListener"}));
  // The identifier is obsolete, and its declaration says so to every caller.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  EXPECT_EQ(object->getImplementationId().getLength(), 0);
#pragma GCC diagnostic pop
}

TEST(UnoObject, LivesUntilItsLastReferenceGoes) {
  bool destroyed = false;
  uno::Reference<frame::XDispatch> dispatch(new ListeningDispatch(&destroyed));
  const uno::WeakReference<frame::XDispatch> weak(dispatch);

  // A second reference, through another interface, keeps it when the first goes.
  uno::Reference<XEventListener> listener(dispatch, uno::UNO_QUERY);
  ASSERT_TRUE(listener.is());
  dispatch.clear();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(uno::Reference<frame::XDispatch>(weak).is());

  // The last one ends it, and a weak reference no longer reaches it.
  listener.clear();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(uno::Reference<frame::XDispatch>(weak).is());
}

TEST(UnoService, TellsItsNameAndItsServices) {
  const uno::Reference<css::task::XJob> job(new ProbeJob);
  const uno::Reference<css::lang::XServiceInfo> info(job, uno::UNO_QUERY);
  ASSERT_TRUE(info.is());
  EXPECT_EQ(FromOffice(info->getImplementationName()), "org.orvel.office.ProbeJob");
  std::vector<std::string> services;
  for (const OUString& name : info->getSupportedServiceNames())
    services.push_back(FromOffice(name));
  EXPECT_EQ(services,
            (std::vector<std::string>{"org.orvel.office.ProbeJob", "com.sun.star.task.Job"}));
  const struct {
    const char* service;
    bool supported;
  } cases[] = {
      {"com.sun.star.task.Job", true},
      {"org.orvel.office.ProbeJob", true},
      {"com.sun.star.frame.ProtocolHandler", false},
      {"com.sun.star.task", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    EXPECT_EQ(static_cast<bool>(info->supportsService(ToOffice(c.service))), c.supported);
  }
  std::vector<std::string> types;
  for (const uno::Type& type :
       uno::Reference<css::lang::XTypeProvider>(job, uno::UNO_QUERY_THROW)->getTypes()) {
    types.push_back(NameOf(type));
  }
  EXPECT_EQ(types,
            (std::vector<std::string>{"com.sun.star.lang.XTypeProvider", "com.sun.star.uno.XWeak",
                                      "com.sun.star.task.XJob", "com.sun.star.lang.XServiceInfo"}));
}

}  // namespace
}  // namespace office
