// The registry's narrow-character calls over each kind of store: Windows' result codes,
// the size rules of a value read, access rights, and a store that cannot be read.
#include "platform/registry_api.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct StoreFactory {
  std::string name;
  std::function<std::shared_ptr<RegistryStore>(const fs::path& file)> make;
};

void PrintTo(const StoreFactory& factory, std::ostream* out) { *out << factory.name; }

class RegistryApiTest : public ::testing::TestWithParam<StoreFactory> {
 protected:
  RegistryApiTest() {
    std::string pattern = (fs::temp_directory_path() / "orvel-api-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    api_ = NewStoreRegistryApi(GetParam().make(folder_ / "registry.reg"));
  }
  ~RegistryApiTest() override {
    for (HKEY key : to_close_) EXPECT_EQ(api_->RegCloseKey(key), ERROR_SUCCESS);
    fs::remove_all(folder_);
  }

  void CloseAtEnd(HKEY key) { to_close_.push_back(key); }

  // Creates HKLM\SOFTWARE\Orvel with a text, a number and a default value.
  HKEY MakeOrvelKey() {
    HKEY key{};
    EXPECT_EQ(api_->RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvel", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    Set(key, "Name", REG_SZ, "abc");
    Set(key, nullptr, REG_SZ, "default");
    const BYTE number[4] = {2, 0, 0, 0};
    EXPECT_EQ(api_->RegSetValueExA(key, "Count", 0, REG_DWORD, number, 4), ERROR_SUCCESS);
    return key;
  }

  void Set(HKEY key, const char* name, DWORD type, const std::string& text) {
    EXPECT_EQ(api_->RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                   static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }

  fs::path folder_;
  std::shared_ptr<RegistryApi> api_;
  std::vector<HKEY> to_close_;
};

TEST_P(RegistryApiTest, OpenFindsKeysWithoutRegardToLetterCase) {
  CloseAtEnd(MakeOrvelKey());
  HKEY key{};

  EXPECT_EQ(api_->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\ORVEL", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(api_->RegCloseKey(key), ERROR_SUCCESS);
}

TEST_P(RegistryApiTest, OpenAndCloseFailuresGiveWindowsCodes) {
  CloseAtEnd(MakeOrvelKey());
  HKEY key{0x1234};
  struct Case {
    const char* what;
    std::function<LONG()> call;
    LONG code;
  };
  const Case cases[] = {
      {"missing key",
       [&] { return api_->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\None", 0, KEY_READ, &key); },
       ERROR_FILE_NOT_FOUND},
      {"missing root branch",
       [&] { return api_->RegOpenKeyExA(HKEY_CLASSES_ROOT, "SOFTWARE\\Orvel", 0, KEY_READ, &key); },
       ERROR_FILE_NOT_FOUND},
      {"empty name in the path",
       [&] {
         return api_->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\\\Orvel", 0, KEY_READ, &key);
       },
       ERROR_BAD_PATHNAME},
      {"no place for the handle",
       [&] { return api_->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"handle never opened",
       [&] { return api_->RegOpenKeyExA(HKEY{0x77}, "", 0, KEY_READ, &key); },
       ERROR_INVALID_HANDLE},
      {"close of a handle never opened", [&] { return api_->RegCloseKey(HKEY{0x77}); },
       ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.code);
    EXPECT_EQ(key, HKEY{0x1234});  // the handle is set only on success
  }
}

TEST_P(RegistryApiTest, ClosedHandleIsNoLongerValid) {
  const HKEY key = MakeOrvelKey();

  EXPECT_EQ(api_->RegCloseKey(key), ERROR_SUCCESS);

  EXPECT_EQ(api_->RegCloseKey(key), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(api_->RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, &size),
            ERROR_INVALID_HANDLE);
}

TEST_P(RegistryApiTest, QueryFollowsTheSizeRules) {
  const HKEY key = MakeOrvelKey();
  CloseAtEnd(key);

  // A null buffer asks for the size, which counts the terminating NUL.
  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(api_->RegQueryValueExA(key, "name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 4U);

  // A buffer one byte short is a failure that leaves it alone and tells the size needed.
  char buffer[8] = "zzzzzzz";
  size = 3;
  type = 0;
  EXPECT_EQ(
      api_->RegQueryValueExA(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
      ERROR_MORE_DATA);
  EXPECT_EQ(size, 4U);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::string(buffer), "zzzzzzz");

  // A buffer of the exact size gets the text and its NUL.
  size = 4;
  EXPECT_EQ(
      api_->RegQueryValueExA(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(size, 4U);
  EXPECT_EQ(std::memcmp(buffer, "abc\0zzz", 8), 0);
}

TEST_P(RegistryApiTest, QueryReadsNumbersAndTheDefaultValue) {
  const HKEY key = MakeOrvelKey();
  CloseAtEnd(key);
  DWORD type = 0;
  BYTE number[4] = {};
  DWORD size = sizeof number;

  EXPECT_EQ(api_->RegQueryValueExA(key, "Count", nullptr, &type, number, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number[0], 2);

  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    char text[16] = {};
    size = sizeof text;
    EXPECT_EQ(
        api_->RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::string(text), "default");
  }
}

TEST_P(RegistryApiTest, QueryFailuresGiveWindowsCodes) {
  const HKEY key = MakeOrvelKey();
  CloseAtEnd(key);
  HKEY write_only{};
  ASSERT_EQ(api_->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvel", 0, KEY_WRITE, &write_only),
            ERROR_SUCCESS);
  CloseAtEnd(write_only);
  BYTE data[16];
  DWORD size = sizeof data;
  DWORD reserved = 0;
  struct Case {
    const char* what;
    std::function<LONG()> call;
    LONG code;
  };
  const Case cases[] = {
      {"missing value",
       [&] { return api_->RegQueryValueExA(key, "None", nullptr, nullptr, data, &size); },
       ERROR_FILE_NOT_FOUND},
      {"buffer without a size",
       [&] { return api_->RegQueryValueExA(key, "Name", nullptr, nullptr, data, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"reserved not null",
       [&] { return api_->RegQueryValueExA(key, "Name", &reserved, nullptr, data, &size); },
       ERROR_INVALID_PARAMETER},
      {"key opened without read access",
       [&] { return api_->RegQueryValueExA(write_only, "Name", nullptr, nullptr, data, &size); },
       ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.code);
  }
}

TEST_P(RegistryApiTest, ReadOnlyKeyRefusesChanges) {
  CloseAtEnd(MakeOrvelKey());
  HKEY key{};
  ASSERT_EQ(api_->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvel", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  CloseAtEnd(key);
  const BYTE one = 1;
  HKEY sub{};

  EXPECT_EQ(api_->RegSetValueExA(key, "Name", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(api_->RegDeleteValueA(key, "Name"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(api_->RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
}

TEST_P(RegistryApiTest, CreateTellsNewFromExisting) {
  DWORD disposition = 0;
  HKEY key{};

  ASSERT_EQ(api_->RegCreateKeyExA(HKEY_CLASSES_ROOT, "A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(api_->RegCloseKey(key), ERROR_SUCCESS);
  ASSERT_EQ(api_->RegCreateKeyExA(HKEY_CLASSES_ROOT, "a\\b\\c", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(api_->RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(api_->RegCreateKeyExA(HKEY_CLASSES_ROOT, "A\nB", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, &disposition),
            ERROR_INVALID_PARAMETER);
}

TEST_P(RegistryApiTest, DeletesFollowWindowsRules) {
  const HKEY orvel = MakeOrvelKey();
  CloseAtEnd(orvel);
  HKEY sub{};
  ASSERT_EQ(api_->RegCreateKeyExA(orvel, "Sub\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &sub, nullptr),
            ERROR_SUCCESS);
  CloseAtEnd(sub);

  // A value goes once.
  EXPECT_EQ(api_->RegDeleteValueA(orvel, "NAME"), ERROR_SUCCESS);
  EXPECT_EQ(api_->RegDeleteValueA(orvel, "Name"), ERROR_FILE_NOT_FOUND);
  // A key with sub-keys does not go alone, nor does a root key.
  EXPECT_EQ(api_->RegDeleteKeyA(orvel, "Sub"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(api_->RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
  // A tree goes whole; a handle into it then reports the key deleted.
  EXPECT_EQ(api_->RegDeleteTreeA(orvel, "Sub"), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(api_->RegQueryValueExA(sub, "X", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(api_->RegDeleteKeyA(orvel, "Sub"), ERROR_FILE_NOT_FOUND);
  // Deleting the tree of the key itself keeps the key, empty.
  EXPECT_EQ(api_->RegDeleteTreeA(orvel, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(api_->RegQueryValueExA(orvel, "Count", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(api_->RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvel"), ERROR_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, RegistryApiTest,
    ::testing::Values(
        StoreFactory{"File",
                     [](const fs::path& file) { return OpenFileRegistryStore(file.string()); }},
        StoreFactory{"Memory", [](const fs::path&) { return NewMemoryRegistryStore(); }},
        StoreFactory{"MergedWritingTheUserPart",
                     [](const fs::path& file) {
                       return NewMergedRegistryStore(
                           OpenFileRegistryStore(file.string() + ".machine"),
                           OpenFileRegistryStore(file.string()), [] { return false; });
                     }}),
    [](const auto& test) { return test.param.name; });

TEST(RegistryApiFileTest, DamagedStoreGivesTheCodeOfACorruptRegistry) {
  const auto file = fs::temp_directory_path() / ("orvel-damaged-" + std::to_string(::getpid()));
  std::ofstream(file) << "not a registry\n";
  const auto api = NewStoreRegistryApi(OpenFileRegistryStore(file.string()));
  HKEY key{};

  EXPECT_EQ(api->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_BADDB);
  EXPECT_EQ(api->RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
            ERROR_BADDB);
  fs::remove(file);
  fs::remove(file.string() + ".lock");
}

}  // namespace
}  // namespace platform
