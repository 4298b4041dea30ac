// System information over the registry store: the compatibility profile, the Windows 7
// profile while none is stored, and the named profiles that `orvel profile` offers.
#include "platform/system_info.h"

#include <algorithm>
#include <utility>

#include "platform/registry_error.h"
#include "platform/registry_format.h"
#include "vb/error.h"
#include "vb/integer.h"

namespace platform {

SystemInfo::~SystemInfo() = default;

namespace {

constexpr std::string_view kPlatformId = "PlatformId";
constexpr std::string_view kMajorVersion = "MajorVersion";
constexpr std::string_view kMinorVersion = "MinorVersion";
constexpr std::string_view kProductName = "ProductName";

KeyPath PathOf(std::string_view key) { return *SplitKeyPath(key); }

// The one place where a failure of the store meets the readers of system information: it
// becomes the runtime's 75 "Path/File access error", its description kept.
template <class Action>
auto Translated(Action&& action) {
  try {
    return action();
  } catch (const RegistryError& failure) {
    throw vb::path_file_access_error(failure.description());
  }
}

void PutProfile(RegistryTree& tree, const CompatibilityProfile& profile) {
  RegistryKey& key = tree.Create(RegistryRoot::kLocalMachine, PathOf(kCompatibilityKey));
  key.SetValue({std::string(kPlatformId), REG_DWORD,
                DwordData(static_cast<DWORD>(std::int32_t{profile.platform_id}))});
  key.SetValue({std::string(kMajorVersion), REG_DWORD, DwordData(profile.major_version)});
  key.SetValue({std::string(kMinorVersion), REG_DWORD, DwordData(profile.minor_version)});
  if (profile.product_name) {
    tree.Create(RegistryRoot::kLocalMachine, PathOf(kCurrentVersionKey))
        .SetValue({std::string(kProductName), REG_SZ, TextData(*profile.product_name)});
  }
}

// The store's contents, read as holding the Windows 7 profile when it holds none. Nothing
// is written: a run on a machine whose store cannot be written (a home folder that is not
// writable, no store at all) reads the profile all the same.
RegistryTree ProfiledTree(const RegistryStore& store) {
  return Translated([&store] {
    RegistryTree tree = store.Read();
    if (tree.Find(RegistryRoot::kLocalMachine, PathOf(kCompatibilityKey)) == nullptr) {
      PutProfile(tree, Windows7Profile());
    }
    return tree;
  });
}

const RegistryKey& CompatibilityKey(const RegistryTree& tree) {
  return *tree.Find(RegistryRoot::kLocalMachine, PathOf(kCompatibilityKey));
}

DWORD Number(const RegistryKey& key, std::string_view name, const RegistryStore& store) {
  const RegistryValue* value = key.FindValue(name);
  if (value == nullptr) {
    throw vb::invalid_procedure_call("The compatibility profile in " + store.Describe() +
                                     " has no value \"" + std::string(name) + "\"");
  }
  if (value->type != REG_DWORD || value->data.size() != 4) {
    throw vb::type_mismatch("The compatibility profile in " + store.Describe() + " has " +
                            FormatRegistryValue(*value) + " under HKEY_LOCAL_MACHINE\\" +
                            std::string(kCompatibilityKey) + ", where a number is needed (\"" +
                            std::string(name) + "\"=dword:00000002, say)");
  }
  const auto& d = value->data;
  return static_cast<DWORD>(d[0]) | static_cast<DWORD>(d[1]) << 8 | static_cast<DWORD>(d[2]) << 16 |
         static_cast<DWORD>(d[3]) << 24;
}

std::int16_t Platform(const RegistryKey& key, const RegistryStore& store) {
  return vb::to_integer(static_cast<std::int32_t>(Number(key, kPlatformId, store)));
}

float Version(const RegistryKey& key, const RegistryStore& store) {
  const DWORD major = Number(key, kMajorVersion, store);
  return VersionNumber(major, Number(key, kMinorVersion, store));
}

class StoreSystemInfo final : public SystemInfo {
 public:
  explicit StoreSystemInfo(std::shared_ptr<RegistryStore> store) : store_(std::move(store)) {}

  std::int16_t OSPlatform() override {
    return Platform(CompatibilityKey(ProfiledTree(*store_)), *store_);
  }

  float OSVersion() override { return Version(CompatibilityKey(ProfiledTree(*store_)), *store_); }

 private:
  std::shared_ptr<RegistryStore> store_;
};

CompatibilityProfile Profile(std::int16_t platform, std::uint32_t major, std::uint32_t minor,
                             std::string product_name) {
  return {platform, major, minor, std::move(product_name)};
}

}  // namespace

std::unique_ptr<SystemInfo> NewStoreSystemInfo(std::shared_ptr<RegistryStore> store) {
  return std::make_unique<StoreSystemInfo>(std::move(store));
}

float VersionNumber(std::uint32_t major, std::uint32_t minor) {
  return static_cast<float>(major + minor / 100.0);
}

CompatibilityProfile Windows7Profile() { return Profile(2, 6, 1, "Windows 7 Professional"); }

const std::vector<NamedProfile>& NamedProfiles() {
  static const std::vector<NamedProfile> profiles = {
      {"9x", Profile(1, 4, 10, "Windows 98")},
      {"xp", Profile(2, 5, 1, "Microsoft Windows XP")},
      {"vista", Profile(2, 6, 0, "Windows Vista (TM) Business")},
      {"7", Windows7Profile()},
      {"server2008", Profile(2, 6, 0, "Windows Server (R) 2008 Standard")},
      {"8", Profile(2, 6, 2, "Windows 8 Pro")},
      {"10", Profile(2, 10, 0, "Windows 10 Pro")},
  };
  return profiles;
}

CompatibilityProfile ReadProfile(RegistryStore& store) {
  const RegistryTree tree = ProfiledTree(store);
  const RegistryKey& key = CompatibilityKey(tree);
  CompatibilityProfile profile;
  profile.platform_id = Platform(key, store);
  profile.major_version = Number(key, kMajorVersion, store);
  profile.minor_version = Number(key, kMinorVersion, store);
  const RegistryKey* current = tree.Find(RegistryRoot::kLocalMachine, PathOf(kCurrentVersionKey));
  const RegistryValue* name = current == nullptr ? nullptr : current->FindValue(kProductName);
  if (name != nullptr && name->type == REG_SZ) {
    std::string text(name->data.begin(), name->data.end());
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    profile.product_name = std::move(text);
  }
  return profile;
}

void WriteProfile(RegistryStore& store, const CompatibilityProfile& profile) {
  Translated([&] {
    store.Update([&](RegistryTree& tree) {
      PutProfile(tree, profile);
      return true;
    });
  });
}

}  // namespace platform
