// Creating objects: the in-process class table, and component libraries loaded from the
// paths that the registry store gives, kept loaded while an object of theirs lives.
#include "automation/object.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "automation/component_exports.h"
#include "automation/registration.h"
#include "platform/registry_error.h"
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

vb::Error cannot_create(const std::string& why) { return vb::cannot_create_object(why); }

// A loaded component library; unloaded when the last object made from it is gone.
class Library {
 public:
  explicit Library(void* handle) : handle_(handle) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library() { dlclose(handle_); }

  void* handle() const { return handle_; }

 private:
  void* handle_;
};

std::shared_ptr<Library> load_library(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<Library>> loaded;
  std::lock_guard lock(mutex);
  if (auto library = loaded[path].lock()) return library;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    throw cannot_create(why != nullptr ? why : "cannot load " + path);
  }
  auto library = std::make_shared<Library>(handle);
  loaded[path] = library;
  return library;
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

std::shared_ptr<Object> CreateObjectFromLibrary(const Machine& machine,
                                                const std::string& library_path,
                                                std::string_view class_id) {
  auto library = load_library(library_path);
  using GetClassObject = std::int32_t (*)(const char*, ClassFactory*);
  auto get = reinterpret_cast<GetClassObject>(dlsym(library->handle(), "DllGetClassObject"));
  if (get == nullptr) throw cannot_create(library_path + " is not a component library");
  ClassFactory factory;
  if (get(std::string(class_id).c_str(), &factory) != automation::kS_OK || !factory) {
    throw cannot_create(library_path + " does not hold the class " + std::string(class_id));
  }
  std::shared_ptr<Object> object = factory(machine);
  factory = nullptr;  // its code lives in the library
  if (!object) throw cannot_create(library_path + " made no object");
  // The object keeps its library loaded: it is destroyed first, the library after it.
  Object* raw = object.get();
  return std::shared_ptr<Object>(
      raw, [object = std::move(object), library = std::move(library)](Object*) mutable {
        object.reset();
        library.reset();
      });
}

std::shared_ptr<Object> CreateObject(const Machine& machine, std::string_view id) {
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
  if (factory) return factory(machine);
  auto registered = FindRegisteredClass(*machine.calls, id);
  if (!registered) throw vb::cannot_create_object();
  std::error_code ec;
  if (!std::filesystem::exists(registered->library_path, ec)) {
    // A registration left behind by a library file that is gone: the user learns where it
    // is and the one command that removes it.
    std::string where;
    try {
      where = machine.registry->DescribePartHolding(
          platform::RegistryRoot::kClassesRoot, {"CLSID", registered->class_id, "InprocServer32"});
    } catch (const platform::RegistryError& e) {
      where = e.description();
    }
    throw cannot_create(registered->library_path + ": the file is not there; the class " +
                        std::string(id) + " is registered with it in " + where +
                        "; regsvr32 /u \"" + registered->library_path +
                        "\" removes that registration");
  }
  return CreateObjectFromLibrary(machine, registered->library_path, registered->class_id);
}

}  // namespace automation
