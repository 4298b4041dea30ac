// The component layer in place of COM: every component object derives from Object, is
// reference-counted through std::shared_ptr and is asked for an interface with
// QueryInterface (a dynamic cast). Classes are created by their programmatic or class
// identifier on a machine that the creator hands over (automation/machine.h): from a
// factory registered in this process, or else from the component library that the
// machine's registry store names for the class (automation/registration.h). Every object
// is made with the machine it was created on, which it hands on to what it creates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "automation/machine.h"

namespace automation {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();
};

// The identity of a component class.
struct ClassInfo {
  std::string prog_id;            // "Proj_REGFUNS_1.OS_GUARD"
  std::string class_id;           // "{...}"
  std::string default_interface;  // "_OS_GUARD"
  std::string type_library;       // "Proj_REGFUNS_1"
  std::string interface_id;       // "{...}" of the default interface
  std::string type_library_id;    // "{...}" of the type library
};

// Makes an object of a class on the machine it is created on.
using ClassFactory = std::function<std::shared_ptr<Object>(const Machine&)>;

// Makes a class creatable in this process under its programmatic and class identifiers,
// replacing an earlier factory of the same class. Such a class is created without looking
// at the registry store.
void RegisterClassFactory(const ClassInfo& info, ClassFactory factory);
// Removes the class again; creating it then fails.
void RevokeClassFactory(std::string_view prog_id);

// CreateObject: a new object, made on `machine`, of the class named by its programmatic or
// class identifier, from this process's factories first, then from the library registered
// for it in the machine's registry store, which is loaded for as long as an object of it
// lives. Raises vb::cannot_create_object() (429) when the class is not known or its library
// cannot give it. Reads no store but the machine's.
std::shared_ptr<Object> CreateObject(const Machine& machine, std::string_view id);

// A new object, made on `machine`, of the class with class identifier class_id from the
// component library at library_path, whether or not it is registered. Raises 429 when the
// library cannot be loaded or does not hold the class; the description then says why.
std::shared_ptr<Object> CreateObjectFromLibrary(const Machine& machine,
                                                const std::string& library_path,
                                                std::string_view class_id);

// The interface I of an object, or null when the object does not have it.
template <class I>
std::shared_ptr<I> QueryInterface(const std::shared_ptr<Object>& object) {
  return std::dynamic_pointer_cast<I>(object);
}

}  // namespace automation
