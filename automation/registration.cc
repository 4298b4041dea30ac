// Writing, removing and finding a component class in the registry store.
#include "automation/registration.h"

#include <string>
#include <vector>

#include "platform/registry_error.h"

namespace automation {
namespace {

using platform::HKEY;
using platform::LONG;

std::string describe_failure(LONG code, std::string_view what, std::string_view key) {
  return std::string(what) + " HKEY_CLASSES_ROOT\\" + std::string(key) + " failed with code " +
         std::to_string(code);
}

// Sets a text value (the default value for an empty name) of a key, creating the key.
void set_text(platform::RegistryApi& api, const std::string& key, const char* name,
              const std::string& value) {
  HKEY handle{};
  if (LONG rc = api.RegCreateKeyExA(platform::HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0,
                                    platform::KEY_WRITE, nullptr, &handle, nullptr);
      rc != platform::ERROR_SUCCESS) {
    throw platform::RegistryError(rc, describe_failure(rc, "Creating", key));
  }
  const LONG rc = api.RegSetValueExA(handle, name, 0, platform::REG_SZ,
                                     reinterpret_cast<const platform::BYTE*>(value.c_str()),
                                     static_cast<platform::DWORD>(value.size() + 1));
  api.RegCloseKey(handle);
  if (rc != platform::ERROR_SUCCESS)
    throw platform::RegistryError(rc, describe_failure(rc, "Writing", key));
}

void delete_tree(platform::RegistryApi& api, const std::string& key) {
  const LONG rc = api.RegDeleteTreeA(platform::HKEY_CLASSES_ROOT, key.c_str());
  if (rc != platform::ERROR_SUCCESS && rc != platform::ERROR_FILE_NOT_FOUND) {
    throw platform::RegistryError(rc, describe_failure(rc, "Removing", key));
  }
}

// The default text value of a key, none when the key or the value is missing.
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

void RegisterClassInStore(platform::RegistryApi& api, const ClassInfo& info,
                          const std::string& library_path) {
  const std::string clsid = "CLSID\\" + info.class_id;
  set_text(api, clsid, nullptr, info.prog_id);
  set_text(api, clsid + "\\InprocServer32", nullptr, library_path);
  set_text(api, clsid + "\\InprocServer32", "ThreadingModel", "Apartment");
  set_text(api, clsid + "\\ProgID", nullptr, info.prog_id);
  set_text(api, clsid + "\\TypeLib", nullptr, info.type_library_id);
  const std::string iface = "Interface\\" + info.interface_id;
  set_text(api, iface, nullptr, info.default_interface);
  set_text(api, iface + "\\TypeLib", nullptr, info.type_library_id);
  const std::string typelib = "TypeLib\\" + info.type_library_id;
  set_text(api, typelib + "\\1.0", nullptr, info.type_library);
  set_text(api, typelib + "\\1.0\\0\\win32", nullptr, library_path);
  // The programmatic identifier last: a class is found by it only once it is complete.
  set_text(api, info.prog_id, nullptr, info.prog_id);
  set_text(api, info.prog_id + "\\CLSID", nullptr, info.class_id);
}

void UnregisterClassFromStore(platform::RegistryApi& api, const ClassInfo& info) {
  // The programmatic identifier first: the class is not found once its removal begins.
  delete_tree(api, info.prog_id);
  delete_tree(api, "CLSID\\" + info.class_id);
  delete_tree(api, "Interface\\" + info.interface_id);
  delete_tree(api, "TypeLib\\" + info.type_library_id);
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
