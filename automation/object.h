// The component layer in place of COM: every component object derives from Object, is
// reference-counted through std::shared_ptr and is asked for an interface with
// QueryInterface (a dynamic cast). Classes are created by their programmatic identifier.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
};

using ClassFactory = std::function<std::shared_ptr<Object>()>;

// Makes a class creatable in this process under its programmatic and class identifiers,
// replacing an earlier factory of the same class.
void RegisterClassFactory(const ClassInfo& info, ClassFactory factory);
// Removes the class again; creating it then fails.
void RevokeClassFactory(std::string_view prog_id);

// CreateObject: a new object of the class named by its programmatic or class identifier.
// Raises vb::cannot_create_object() (429) when the class is not known.
std::shared_ptr<Object> CreateObject(std::string_view id);

// The interface I of an object, or null when the object does not have it.
template <class I>
std::shared_ptr<I> QueryInterface(const std::shared_ptr<Object>& object) {
  return std::dynamic_pointer_cast<I>(object);
}

}  // namespace automation
