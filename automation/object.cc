// The in-process class table behind CreateObject.
#include "automation/object.h"

#include <map>
#include <mutex>
#include <utility>

#include "vb/error.h"

namespace automation {

Object::~Object() = default;

namespace {

struct Entry {
  ClassInfo info;
  ClassFactory factory;
};

struct ClassTable {
  std::mutex mutex;
  std::map<std::string, Entry, std::less<>> by_prog_id;
};

ClassTable& table() {
  static ClassTable t;
  return t;
}

}  // namespace

void RegisterClassFactory(const ClassInfo& info, ClassFactory factory) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  t.by_prog_id[info.prog_id] = Entry{info, std::move(factory)};
}

void RevokeClassFactory(std::string_view prog_id) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  if (auto it = t.by_prog_id.find(prog_id); it != t.by_prog_id.end()) t.by_prog_id.erase(it);
}

std::shared_ptr<Object> CreateObject(std::string_view id) {
  ClassFactory factory;
  {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    for (const auto& [prog_id, entry] : t.by_prog_id) {
      if (prog_id == id || entry.info.class_id == id) {
        factory = entry.factory;
        break;
      }
    }
  }
  if (!factory) throw vb::cannot_create_object();
  return factory();
}

}  // namespace automation
