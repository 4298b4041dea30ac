// System information: the platform identifier and the version number of the
// Windows-compatibility profile that the registry store holds, the way a compatibility
// layer reports the release it presents. The profile lives in the numbers "PlatformId",
// "MajorVersion" and "MinorVersion" of the key kCompatibilityKey below HKEY_LOCAL_MACHINE,
// and in the text "ProductName" of kCurrentVersionKey, where Windows keeps it. A store
// without the compatibility key reads as holding the Windows 7 profile; reading never
// writes it, so only a profile that is set is stored.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

namespace platform {

inline constexpr std::string_view kCompatibilityKey = "SOFTWARE\\Orvel\\Compatibility";
inline constexpr std::string_view kCurrentVersionKey =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// The facts of the system-information control.
class SystemInfo {
 public:
  SystemInfo() = default;
  SystemInfo(const SystemInfo&) = delete;
  SystemInfo& operator=(const SystemInfo&) = delete;
  virtual ~SystemInfo();

  // The platform identifier (2 the NT family). Raises vb::Error when it cannot be read.
  virtual std::int16_t OSPlatform() = 0;
  // The version number: major + minor / 100 in single precision (6.01 for release 6.1).
  // Raises vb::Error when it cannot be read.
  virtual float OSVersion() = 0;
};

// The facts read afresh from the store at every call, those of the Windows 7 profile when
// the store has none; nothing is written. Raises 75 "Path/File access error" with the
// store's description when the store cannot be read, 13 "Type mismatch" for a
// value that is not a number, 6 "Overflow" for a platform identifier past 16 bits, and 5
// naming the store for a value that is missing from a profile.
std::unique_ptr<SystemInfo> NewStoreSystemInfo(std::shared_ptr<RegistryStore> store);

// Fixed facts, for tests and demos.
class FixedSystemInfo final : public SystemInfo {
 public:
  FixedSystemInfo(std::int16_t platform, float version) : platform_(platform), version_(version) {}
  std::int16_t OSPlatform() override { return platform_; }
  float OSVersion() override { return version_; }

 private:
  std::int16_t platform_;
  float version_;
};

// The version number of a release: major + minor / 100, rounded once to single precision.
float VersionNumber(std::uint32_t major, std::uint32_t minor);

struct CompatibilityProfile {
  std::int16_t platform_id = 0;
  std::uint32_t major_version = 0;
  std::uint32_t minor_version = 0;
  std::optional<std::string> product_name;  // none: no text value "ProductName" stored

  bool operator==(const CompatibilityProfile&) const = default;
};
// How a test's failed comparison shows a profile; in orvel_platform_registry_testing.
void PrintTo(const CompatibilityProfile& profile, std::ostream* out);

// The profile of a store that has none: Windows 7 Professional, platform 2, release 6.1.
CompatibilityProfile Windows7Profile();

struct NamedProfile {
  std::string_view name;  // as `orvel profile set` takes it
  CompatibilityProfile profile;
};

// The profiles known by name: 9x, xp, vista, 7, server2008, 8, 10.
const std::vector<NamedProfile>& NamedProfiles();

// The store's profile, the Windows 7 profile when it has none (nothing is written). Raises
// like the facts of NewStoreSystemInfo.
CompatibilityProfile ReadProfile(RegistryStore& store);

// Writes the profile in one update; a profile without a product name leaves the stored
// "ProductName" as it is. Raises 75 like the facts of NewStoreSystemInfo.
void WriteProfile(RegistryStore& store, const CompatibilityProfile& profile);

}  // namespace platform
