// The base of every UNO object the extension makes for the office: the reference count and
// weak references of cppu::OWeakObject, and the object's own interfaces answered as UNO
// asks. `class CommandHandler final : public UnoObject<XDispatchProvider, XNotifyingDispatch>`
// implements the methods of the interfaces it lists; the rest is here.
//
// queryInterface answers
// - XInterface and XWeak, always with the same reference (the object's identity);
// - XTypeProvider;
// - each listed interface;
// - each base of a listed interface (XDispatch under XNotifyingDispatch, XEventListener under
//   a listener), found in the type library's description of the listed interface. A base is
//   answered with the listed interface's own address: the C++ binding derives an interface
//   from its base, and a first (primary) base lies at the address of the class derived from
//   it. An interface of more than one base (a multiple-inheritance interface) has its later
//   bases elsewhere; these are not answered, and none of the extension's objects lists one.
// and gives an empty any for every other type. getTypes lists XTypeProvider, XWeak and the
// listed interfaces (their bases come with them); getImplementationId, an obsolete
// identifier, is empty, as the interface asks of an implementation. The object is deleted
// when its last reference goes.
#pragma once

#include <typelib/typedescription.h>

#include <com/sun/star/lang/XTypeProvider.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/Type.hxx>
#include <com/sun/star/uno/XWeak.hpp>
#include <cppuhelper/weak.hxx>
#include <iterator>
#include <typelib/typedescription.hxx>

namespace office {

namespace uno_object_detail {

// Whether `wanted` is a base of the interface type `type`, along its first bases.
inline bool IsFirstBase(const css::uno::Type& type, const css::uno::Type& wanted) {
  const css::uno::TypeDescription description(type);
  if (!description.is()) return false;
  const auto* interface =
      reinterpret_cast<const typelib_InterfaceTypeDescription*>(description.get());
  for (const typelib_InterfaceTypeDescription* base =
           interface->nBaseTypes > 0 ? interface->ppBaseTypes[0] : nullptr;
       base != nullptr; base = base->nBaseTypes > 0 ? base->ppBaseTypes[0] : nullptr) {
    const css::uno::Type base_type(base->aBase.pWeakRef);
    if (base_type == wanted) return true;
  }
  return false;
}

}  // namespace uno_object_detail

template <typename... Interfaces>
class UnoObject : public cppu::OWeakObject, public css::lang::XTypeProvider, public Interfaces... {
 public:
  css::uno::Any SAL_CALL queryInterface(const css::uno::Type& type) override {
    css::uno::Any found = cppu::OWeakObject::queryInterface(type);
    if (found.hasValue()) return found;
    if (type == cppu::UnoType<css::lang::XTypeProvider>::get()) {
      return Answer<css::lang::XTypeProvider>(type);
    }
    // The listed interface itself first, then the first listed one it is a base of.
    (void)((type == cppu::UnoType<Interfaces>::get() && (found = Answer<Interfaces>(type), true)) ||
           ...);
    if (found.hasValue()) return found;
    (void)((uno_object_detail::IsFirstBase(cppu::UnoType<Interfaces>::get(), type) &&
            (found = Answer<Interfaces>(type), true)) ||
           ...);
    return found;
  }
  void SAL_CALL acquire() noexcept override { cppu::OWeakObject::acquire(); }
  void SAL_CALL release() noexcept override { cppu::OWeakObject::release(); }

  css::uno::Sequence<css::uno::Type> SAL_CALL getTypes() override {
    const css::uno::Type types[] = {cppu::UnoType<css::lang::XTypeProvider>::get(),
                                    cppu::UnoType<css::uno::XWeak>::get(),
                                    cppu::UnoType<Interfaces>::get()...};
    return css::uno::Sequence<css::uno::Type>(types, static_cast<sal_Int32>(std::size(types)));
  }
  css::uno::Sequence<sal_Int8> SAL_CALL getImplementationId() override { return {}; }

 protected:
  UnoObject() = default;
  ~UnoObject() override = default;

 private:
  // The object as `Interface`, in an any of `type`: Interface itself or its first base.
  template <typename Interface>
  css::uno::Any Answer(const css::uno::Type& type) {
    Interface* const interface = static_cast<Interface*>(this);
    return css::uno::Any(&interface, type);
  }
};

}  // namespace office
