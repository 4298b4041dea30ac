// The registry's narrow-character calls, with Windows' names, result codes and size rules,
// over a registry store. Texts are UTF-8, the system code page here. Every call returns a
// result code (ERROR_SUCCESS or another of platform/registry_types.h) and raises nothing: a
// store that cannot be read or written gives the code of its failure (ERROR_BADDB,
// ERROR_ACCESS_DENIED, ERROR_REGISTRY_IO_FAILED). A key handle stays valid until
// RegCloseKey; a key deleted meanwhile gives ERROR_KEY_DELETED.
#pragma once

#include <memory>
#include <utility>

#include "platform/registry_store.h"
#include "platform/registry_types.h"

namespace platform {

class RegistryApi {
 public:
  RegistryApi() = default;
  RegistryApi(const RegistryApi&) = delete;
  RegistryApi& operator=(const RegistryApi&) = delete;
  virtual ~RegistryApi();

  // Opens the existing key sub_key below key (null or "" opens key itself again) with the
  // access sam_desired into *result. ERROR_FILE_NOT_FOUND when it does not exist,
  // ERROR_INVALID_HANDLE for a key handle that is not open, ERROR_BAD_PATHNAME for a path
  // with an empty name in it. *result is set only on success.
  virtual LONG RegOpenKeyExA(HKEY key, const char* sub_key, DWORD options, REGSAM sam_desired,
                             HKEY* result) = 0;

  // Reads the value value_name (null or "" the default value) of key. Sets *type when type
  // is not null. With data null, sets *data_size to the value's size in bytes (a text's
  // terminating NUL included). With data, copies the value when *data_size is at least its
  // size; otherwise ERROR_MORE_DATA, the buffer unchanged and *data_size the size needed.
  // ERROR_FILE_NOT_FOUND for a missing value; reserved must be null.
  virtual LONG RegQueryValueExA(HKEY key, const char* value_name, DWORD* reserved, DWORD* type,
                                BYTE* data, DWORD* data_size) = 0;

  // Closes a key opened by RegOpenKeyExA or RegCreateKeyExA; closing a root key does
  // nothing. ERROR_INVALID_HANDLE for a handle that is not open.
  virtual LONG RegCloseKey(HKEY key) = 0;

  // Opens sub_key below key, creating it and its missing ancestors; *disposition (when not
  // null) tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Creating needs
  // KEY_CREATE_SUB_KEY on key. Names may not hold line breaks (ERROR_INVALID_PARAMETER).
  virtual LONG RegCreateKeyExA(HKEY key, const char* sub_key, DWORD reserved, char* class_name,
                               DWORD options, REGSAM sam_desired, const void* security,
                               HKEY* result, DWORD* disposition) = 0;

  // Stores data_size bytes of data as the value value_name of type type, replacing a value of
  // the same name. Needs KEY_SET_VALUE on key.
  virtual LONG RegSetValueExA(HKEY key, const char* value_name, DWORD reserved, DWORD type,
                              const BYTE* data, DWORD data_size) = 0;

  // Removes the value; ERROR_FILE_NOT_FOUND when there is none. Needs KEY_SET_VALUE.
  virtual LONG RegDeleteValueA(HKEY key, const char* value_name) = 0;

  // Removes the key sub_key below key, which must have no sub-keys of its own
  // (ERROR_ACCESS_DENIED otherwise, and for a root key).
  virtual LONG RegDeleteKeyA(HKEY key, const char* sub_key) = 0;

  // Removes sub_key below key with everything under it; with sub_key null or "", removes the
  // values and sub-keys of key and keeps key itself.
  virtual LONG RegDeleteTreeA(HKEY key, const char* sub_key) = 0;
};

// The calls over store, with a handle table of their own.
std::shared_ptr<RegistryApi> NewStoreRegistryApi(std::shared_ptr<RegistryStore> store);

// Passes every call to another RegistryApi. Tests derive from it to count calls or to make
// one call fail, overriding only that call.
class RegistryApiWrapper : public RegistryApi {
 public:
  explicit RegistryApiWrapper(std::shared_ptr<RegistryApi> target) : target_(std::move(target)) {}

  LONG RegOpenKeyExA(HKEY key, const char* sub_key, DWORD options, REGSAM sam_desired,
                     HKEY* result) override {
    return target_->RegOpenKeyExA(key, sub_key, options, sam_desired, result);
  }
  LONG RegQueryValueExA(HKEY key, const char* value_name, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* data_size) override {
    return target_->RegQueryValueExA(key, value_name, reserved, type, data, data_size);
  }
  LONG RegCloseKey(HKEY key) override { return target_->RegCloseKey(key); }
  LONG RegCreateKeyExA(HKEY key, const char* sub_key, DWORD reserved, char* class_name,
                       DWORD options, REGSAM sam_desired, const void* security, HKEY* result,
                       DWORD* disposition) override {
    return target_->RegCreateKeyExA(key, sub_key, reserved, class_name, options, sam_desired,
                                    security, result, disposition);
  }
  LONG RegSetValueExA(HKEY key, const char* value_name, DWORD reserved, DWORD type,
                      const BYTE* data, DWORD data_size) override {
    return target_->RegSetValueExA(key, value_name, reserved, type, data, data_size);
  }
  LONG RegDeleteValueA(HKEY key, const char* value_name) override {
    return target_->RegDeleteValueA(key, value_name);
  }
  LONG RegDeleteKeyA(HKEY key, const char* sub_key) override {
    return target_->RegDeleteKeyA(key, sub_key);
  }
  LONG RegDeleteTreeA(HKEY key, const char* sub_key) override {
    return target_->RegDeleteTreeA(key, sub_key);
  }

 private:
  std::shared_ptr<RegistryApi> target_;
};

}  // namespace platform
