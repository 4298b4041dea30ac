// Writing, removing and finding a component class in the registry store; a registration
// and an unregistration are each one change of the store.
#include "automation/registration.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/registry_error.h"

namespace automation {
namespace {

using platform::HKEY;
using platform::LONG;
using platform::RegistryRoot;
using platform::RegistryTree;

// Sets a text value (the default value for an empty name) of a key below the classes root,
// creating the key.
void set_text(RegistryTree& tree, const platform::KeyPath& key, const char* name,
              const std::string& value) {
  tree.Create(RegistryRoot::kClassesRoot, key)
      .SetValue({name, platform::REG_SZ, platform::TextData(value)});
}

// False when there was no such key.
bool remove_tree(RegistryTree& tree, const platform::KeyPath& key) {
  platform::KeyPath parent = key;
  parent.pop_back();
  platform::RegistryKey* above = tree.Find(RegistryRoot::kClassesRoot, parent);
  return above != nullptr && above->RemoveChild(key.back());
}

// One change of the store, all or nothing; a refusal names what was being done.
void change_store(platform::RegistryStore& store, const std::string& what,
                  const std::function<bool(RegistryTree&)>& change) {
  try {
    store.Update(change);
  } catch (const platform::RegistryError& failure) {
    throw platform::RegistryError(failure.code(), what + ": " + failure.description());
  }
}

std::optional<std::string> default_text(platform::RegistryApi& api, const std::string& key) {
  HKEY handle{};
  if (api.RegOpenKeyExA(platform::HKEY_CLASSES_ROOT, key.c_str(), 0, platform::KEY_READ, &handle) !=
      platform::ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> result;
  platform::DWORD type = 0;
  platform::DWORD size = 0;
  if (api.RegQueryValueExA(handle, nullptr, nullptr, &type, nullptr, &size) ==
          platform::ERROR_SUCCESS &&
      type == platform::REG_SZ && size > 0) {
    std::vector<platform::BYTE> data(size);
    if (api.RegQueryValueExA(handle, nullptr, nullptr, &type, data.data(), &size) ==
        platform::ERROR_SUCCESS) {
      result.emplace(reinterpret_cast<const char*>(data.data()), size - 1);
    }
  }
  api.RegCloseKey(handle);
  return result;
}

}  // namespace

void RegisterClassInStore(platform::RegistryStore& store, const ClassInfo& info,
                          const std::string& library_path) {
  change_store(store, "Registering " + info.prog_id, [&](RegistryTree& tree) {
    const platform::KeyPath clsid = {"CLSID", info.class_id};
    const auto below = [](platform::KeyPath key, std::initializer_list<std::string> names) {
      key.insert(key.end(), names);
      return key;
    };
    set_text(tree, clsid, "", info.prog_id);
    set_text(tree, below(clsid, {"InprocServer32"}), "", library_path);
    set_text(tree, below(clsid, {"InprocServer32"}), "ThreadingModel", "Apartment");
    set_text(tree, below(clsid, {"ProgID"}), "", info.prog_id);
    set_text(tree, below(clsid, {"TypeLib"}), "", info.type_library_id);
    const platform::KeyPath iface = {"Interface", info.interface_id};
    set_text(tree, iface, "", info.default_interface);
    set_text(tree, below(iface, {"TypeLib"}), "", info.type_library_id);
    const platform::KeyPath typelib = {"TypeLib", info.type_library_id, "1.0"};
    set_text(tree, typelib, "", info.type_library);
    set_text(tree, below(typelib, {"0", "win32"}), "", library_path);
    set_text(tree, {info.prog_id}, "", info.prog_id);
    set_text(tree, {info.prog_id, "CLSID"}, "", info.class_id);
    return true;
  });
}

void UnregisterClassFromStore(platform::RegistryStore& store, const ClassInfo& info) {
  change_store(store, "Unregistering " + info.prog_id, [&](RegistryTree& tree) {
    bool removed = remove_tree(tree, {info.prog_id});
    removed = remove_tree(tree, {"CLSID", info.class_id}) || removed;
    removed = remove_tree(tree, {"Interface", info.interface_id}) || removed;
    removed = remove_tree(tree, {"TypeLib", info.type_library_id}) || removed;
    return removed;
  });
}

std::vector<std::string> UnregisterLibraryFromStore(platform::RegistryStore& store,
                                                    const std::string& library_path) {
  std::vector<std::string> removed;
  change_store(store, "Unregistering " + library_path, [&](RegistryTree& tree) {
    removed.clear();
    const auto text_of = [&](const platform::KeyPath& key) -> std::string {
      const platform::RegistryKey* found = tree.Find(RegistryRoot::kClassesRoot, key);
      const platform::RegistryValue* value = found == nullptr ? nullptr : found->FindValue("");
      if (value == nullptr || value->type != platform::REG_SZ || value->data.empty()) return {};
      return std::string(value->data.begin(), value->data.end() - 1);
    };
    const platform::RegistryKey* classes = tree.Find(RegistryRoot::kClassesRoot, {"CLSID"});
    if (classes == nullptr) return false;
    std::vector<std::string> class_ids;
    for (const platform::RegistryKey& entry : classes->children()) {
      if (text_of({"CLSID", entry.name(), "InprocServer32"}) == library_path) {
        class_ids.push_back(entry.name());
      }
    }
    for (const std::string& class_id : class_ids) {
      const std::string prog_id = text_of({"CLSID", class_id, "ProgID"});
      const std::string type_library = text_of({"CLSID", class_id, "TypeLib"});
      if (!prog_id.empty() && text_of({prog_id, "CLSID"}) == class_id) {
        remove_tree(tree, {prog_id});
      }
      if (!type_library.empty()) {
        // The class's interfaces are those of its type library.
        std::vector<std::string> interfaces;
        if (const auto* all = tree.Find(RegistryRoot::kClassesRoot, {"Interface"})) {
          for (const platform::RegistryKey& entry : all->children()) {
            if (text_of({"Interface", entry.name(), "TypeLib"}) == type_library) {
              interfaces.push_back(entry.name());
            }
          }
        }
        for (const std::string& interface : interfaces) remove_tree(tree, {"Interface", interface});
        remove_tree(tree, {"TypeLib", type_library});
      }
      remove_tree(tree, {"CLSID", class_id});
      removed.push_back(prog_id.empty() ? class_id : prog_id);
    }
    return !removed.empty();
  });
  return removed;
}

std::optional<RegisteredClass> FindRegisteredClass(platform::RegistryApi& api,
                                                   std::string_view id) {
  std::string class_id(id);
  if (id.empty() || id.front() != '{') {
    auto named = default_text(api, std::string(id) + "\\CLSID");
    if (!named) return std::nullopt;
    class_id = *named;
  }
  auto path = default_text(api, "CLSID\\" + class_id + "\\InprocServer32");
  if (!path) return std::nullopt;
  return RegisteredClass{class_id, *path};
}

}  // namespace automation
