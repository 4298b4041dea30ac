// The registry's narrow-character calls over a registry store: a table of open key handles,
// each naming a root and a path, and every call reading or updating the store afresh.
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/registry_api.h"
#include "platform/registry_error.h"

namespace platform {

RegistryApi::~RegistryApi() = default;

namespace {

struct OpenKey {
  RegistryRoot root;
  KeyPath path;
  REGSAM access;
  bool predefined;  // a root key: always there, every access
};

std::string_view Text(const char* text) { return text == nullptr ? std::string_view{} : text; }

bool HasLineBreak(std::string_view name) {
  return name.find_first_of("\r\n") != std::string_view::npos;
}

// Runs a call against the store; a failure of the store gives its result code. This is the
// one place where the store's failures become the calls' result codes.
LONG Guarded(const std::function<LONG()>& call) {
  try {
    return call();
  } catch (const RegistryError& e) {
    return e.code();
  }
}

class StoreRegistryApi final : public RegistryApi {
 public:
  explicit StoreRegistryApi(std::shared_ptr<RegistryStore> store) : store_(std::move(store)) {}

  LONG RegOpenKeyExA(HKEY key, const char* sub_key, DWORD /*options*/, REGSAM sam_desired,
                     HKEY* result) override {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    const auto base = Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    const auto names = SplitKeyPath(Text(sub_key));
    if (!names) return ERROR_BAD_PATHNAME;
    OpenKey target{base->root, Joined(base->path, *names), sam_desired, false};
    return Guarded([&] {
      const RegistryTree tree = store_->Read();
      if (!base->predefined && tree.Find(base->root, base->path) == nullptr) {
        return ERROR_KEY_DELETED;
      }
      if (tree.Find(target.root, target.path) == nullptr) return ERROR_FILE_NOT_FOUND;
      *result = Add(std::move(target));
      return ERROR_SUCCESS;
    });
  }

  LONG RegQueryValueExA(HKEY key, const char* value_name, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* data_size) override {
    if (reserved != nullptr || (data != nullptr && data_size == nullptr)) {
      return ERROR_INVALID_PARAMETER;
    }
    const auto open = Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if ((open->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    return Guarded([&] {
      const RegistryTree tree = store_->Read();
      const RegistryKey* found = tree.Find(open->root, open->path);
      if (found == nullptr) return ERROR_KEY_DELETED;
      const RegistryValue* value = found->FindValue(Text(value_name));
      if (value == nullptr) return ERROR_FILE_NOT_FOUND;
      const auto size = static_cast<DWORD>(value->data.size());
      if (type != nullptr) *type = value->type;
      if (data != nullptr && *data_size < size) {
        *data_size = size;
        return ERROR_MORE_DATA;
      }
      if (data != nullptr) std::copy(value->data.begin(), value->data.end(), data);
      if (data_size != nullptr) *data_size = size;
      return ERROR_SUCCESS;
    });
  }

  LONG RegCloseKey(HKEY key) override {
    if (Predefined(key)) return ERROR_SUCCESS;
    std::lock_guard lock(mutex_);
    return open_.erase(static_cast<std::uint32_t>(key)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }

  LONG RegCreateKeyExA(HKEY key, const char* sub_key, DWORD /*reserved*/, char* /*class_name*/,
                       DWORD /*options*/, REGSAM sam_desired, const void* /*security*/,
                       HKEY* result, DWORD* disposition) override {
    if (sub_key == nullptr || result == nullptr || HasLineBreak(sub_key)) {
      return ERROR_INVALID_PARAMETER;
    }
    const auto base = Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    const auto names = SplitKeyPath(sub_key);
    if (!names) return ERROR_BAD_PATHNAME;
    OpenKey target{base->root, Joined(base->path, *names), sam_desired, false};
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    const LONG code = Update([&](RegistryTree& tree) {
      if (!base->predefined && tree.Find(base->root, base->path) == nullptr) {
        return ERROR_KEY_DELETED;
      }
      if (tree.Find(target.root, target.path) != nullptr) return ERROR_SUCCESS;
      if ((base->access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
      tree.Create(target.root, target.path);
      outcome = REG_CREATED_NEW_KEY;
      return ERROR_SUCCESS;
    });
    if (code != ERROR_SUCCESS) return code;
    if (disposition != nullptr) *disposition = outcome;
    *result = Add(std::move(target));
    return ERROR_SUCCESS;
  }

  LONG RegSetValueExA(HKEY key, const char* value_name, DWORD /*reserved*/, DWORD type,
                      const BYTE* data, DWORD data_size) override {
    if ((data == nullptr && data_size != 0) || HasLineBreak(Text(value_name))) {
      return ERROR_INVALID_PARAMETER;
    }
    const auto open = Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if ((open->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    RegistryValue value{
        std::string(Text(value_name)), type,
        data == nullptr ? std::vector<BYTE>{} : std::vector<BYTE>(data, data + data_size)};
    return Update([&](RegistryTree& tree) {
      RegistryKey* found = tree.Find(open->root, open->path);
      if (found == nullptr) return ERROR_KEY_DELETED;
      found->SetValue(std::move(value));
      return ERROR_SUCCESS;
    });
  }

  LONG RegDeleteValueA(HKEY key, const char* value_name) override {
    const auto open = Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if ((open->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    return Update([&](RegistryTree& tree) {
      RegistryKey* found = tree.Find(open->root, open->path);
      if (found == nullptr) return ERROR_KEY_DELETED;
      return found->DeleteValue(Text(value_name)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
  }

  LONG RegDeleteKeyA(HKEY key, const char* sub_key) override {
    if (sub_key == nullptr) return ERROR_INVALID_PARAMETER;
    return DeleteBelow(key, sub_key, [](RegistryKey& parent, const RegistryKey& target) {
      if (!target.children().empty()) return ERROR_ACCESS_DENIED;
      parent.RemoveChild(target.name());
      return ERROR_SUCCESS;
    });
  }

  LONG RegDeleteTreeA(HKEY key, const char* sub_key) override {
    if (Text(sub_key).empty()) {
      const auto open = Resolve(key);
      if (!open) return ERROR_INVALID_HANDLE;
      return Update([&](RegistryTree& tree) {
        RegistryKey* found = tree.Find(open->root, open->path);
        if (found == nullptr) return ERROR_KEY_DELETED;
        found->Clear();
        return ERROR_SUCCESS;
      });
    }
    return DeleteBelow(key, sub_key, [](RegistryKey& parent, const RegistryKey& target) {
      parent.RemoveChild(target.name());
      return ERROR_SUCCESS;
    });
  }

 private:
  static bool Predefined(HKEY key) { return Root(key).has_value(); }

  static std::optional<RegistryRoot> Root(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return RegistryRoot::kClassesRoot;
    if (key == HKEY_CURRENT_USER) return RegistryRoot::kCurrentUser;
    if (key == HKEY_LOCAL_MACHINE) return RegistryRoot::kLocalMachine;
    if (key == HKEY_USERS) return RegistryRoot::kUsers;
    if (key == HKEY_CURRENT_CONFIG) return RegistryRoot::kCurrentConfig;
    return std::nullopt;
  }

  static KeyPath Joined(KeyPath path, const KeyPath& more) {
    path.insert(path.end(), more.begin(), more.end());
    return path;
  }

  std::optional<OpenKey> Resolve(HKEY key) const {
    if (const auto root = Root(key)) return OpenKey{*root, {}, KEY_ALL_ACCESS, true};
    std::lock_guard lock(mutex_);
    const auto it = open_.find(static_cast<std::uint32_t>(key));
    if (it == open_.end()) return std::nullopt;
    return it->second;
  }

  HKEY Add(OpenKey key) {
    std::lock_guard lock(mutex_);
    const auto handle = next_handle_;
    next_handle_ += 4;
    open_.emplace(handle, std::move(key));
    return HKEY{handle};
  }

  // Runs change on the store's contents and keeps them when it gives ERROR_SUCCESS.
  LONG Update(const std::function<LONG(RegistryTree&)>& change) {
    LONG code = ERROR_SUCCESS;
    const LONG failure = Guarded([&] {
      store_->Update([&](RegistryTree& tree) {
        code = change(tree);
        return code == ERROR_SUCCESS;
      });
      return ERROR_SUCCESS;
    });
    return failure != ERROR_SUCCESS ? failure : code;
  }

  // Finds sub_key below key and lets remove take it out of its parent.
  LONG DeleteBelow(HKEY key, const char* sub_key,
                   const std::function<LONG(RegistryKey&, const RegistryKey&)>& remove) {
    const auto base = Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    const auto names = SplitKeyPath(sub_key);
    if (!names) return ERROR_BAD_PATHNAME;
    KeyPath path = Joined(base->path, *names);
    if (path.empty()) return ERROR_ACCESS_DENIED;  // a root key cannot be deleted
    return Update([&](RegistryTree& tree) {
      if (!base->predefined && tree.Find(base->root, base->path) == nullptr) {
        return ERROR_KEY_DELETED;
      }
      const RegistryKey* target = tree.Find(base->root, path);
      if (target == nullptr) return ERROR_FILE_NOT_FOUND;
      const KeyPath parent_path(path.begin(), path.end() - 1);
      return remove(*tree.Find(base->root, parent_path), *target);
    });
  }

  std::shared_ptr<RegistryStore> store_;
  mutable std::mutex mutex_;
  std::map<std::uint32_t, OpenKey> open_;
  std::uint32_t next_handle_ = 0x100;
};

}  // namespace

std::shared_ptr<RegistryApi> NewStoreRegistryApi(std::shared_ptr<RegistryStore> store) {
  return std::make_shared<StoreRegistryApi>(std::move(store));
}

}  // namespace platform
