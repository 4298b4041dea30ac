// The OS gate: the rule of OS_ALLOW, its one message, and the product-name read.
#include "os_guard/os_guard.h"

#include <array>
#include <bit>
#include <utility>

#include "vb/conversion.h"
#include "vb/msgbox.h"
#include "vb/strings.h"

namespace os_guard {

namespace {

constexpr std::int16_t kNtFamily = 2;

// The versions of the rule, compared exactly as single-precision values.
constexpr float kVersion501 = 5.01f;
constexpr float kVersion601 = 6.01f;
constexpr float kVersion6 = 6.0f;
static_assert(std::bit_cast<std::uint32_t>(kVersion501) == 0x40A051ECU);
static_assert(std::bit_cast<std::uint32_t>(kVersion601) == 0x40C051ECU);
static_assert(std::bit_cast<std::uint32_t>(kVersion6) == 0x40C00000U);

constexpr std::int16_t kAllowed = 0;
constexpr std::int16_t kVersion6NotVista = 3;
constexpr std::int16_t kOtherVersion = 4;
constexpr std::int16_t kNotNtFamily = 5;

constexpr std::size_t kBufferSize = 255;

void ShowPlatformAndVersion(std::int16_t platform, float version) {
  vb::MsgBox(" THE O/S PLATFORM & VERSION ARE..." + std::to_string(platform) + "----" +
             vb::CStr(version));
}

}  // namespace

automation::ClassInfo OsGuardClassInfo() {
  return {.prog_id = automation::kOsGuardProgId,
          .class_id = kOsGuardClassId,
          .default_interface = "_OS_GUARD",
          .type_library = "Proj_REGFUNS_1",
          .interface_id = kOsGuardInterfaceId,
          .type_library_id = kOsGuardTypeLibraryId};
}

void RegisterClass() {
  automation::RegisterClassFactory(OsGuardClassInfo(), [](const automation::Machine& machine) {
    return std::shared_ptr<automation::Object>(NewOsGuard(machine));
  });
}

std::shared_ptr<OS_GUARD> NewOsGuard(const automation::Machine& machine) {
  return std::make_shared<OS_GUARD>(ComponentFormSlot(machine.profile), machine.calls);
}

OS_GUARD::OS_GUARD(std::shared_ptr<FormSlot> form, std::shared_ptr<platform::RegistryApi> registry)
    : form_(std::move(form)), registry_(std::move(registry)) {}

std::int16_t OS_GUARD::OS_ALLOW() {
  float version = 0;  // not read outside the NT family, where the message shows "0"
  const std::int16_t platform = form_->Form().SysInfo1().OSPlatform();
  if (platform != kNtFamily) {
    ShowPlatformAndVersion(platform, version);
    return kNotNtFamily;
  }
  version = form_->Form().SysInfo1().OSVersion();
  if (version == kVersion501) return kAllowed;
  if (version == kVersion601) return kAllowed;
  if (version == kVersion6) {
    if (vb::UCase(GET_OS_NAME()).find("VISTA") != std::string::npos) return kAllowed;
    ShowPlatformAndVersion(platform, version);
    return kVersion6NotVista;
  }
  ShowPlatformAndVersion(platform, version);
  return kOtherVersion;
}

std::string OS_GUARD::GET_OS_NAME() {
  return "OS Name : " + READ_HKLM_STR(platform::HKEY_LOCAL_MACHINE,
                                      "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                      "ProductName");
}

std::string OS_GUARD::READ_HKLM_STR(const platform::HKEY& root, const std::string& sub_key,
                                    const std::string& value_name) {
  platform::HKEY key{};
  if (registry_->RegOpenKeyExA(root, sub_key.c_str(), 0, platform::KEY_READ, &key) !=
      platform::ERROR_SUCCESS) {
    return "Error: Failed while openning";
  }
  std::array<platform::BYTE, kBufferSize> buffer{};
  platform::DWORD size = kBufferSize;
  platform::DWORD type = platform::REG_NONE;
  std::string result;
  if (registry_->RegQueryValueExA(key, value_name.c_str(), nullptr, &type, buffer.data(), &size) !=
      platform::ERROR_SUCCESS) {
    result = "Error : Cannot read the registry";
  } else if (type != platform::REG_SZ) {
    result = "";
  } else if (registry_->RegQueryValueExA(key, value_name.c_str(), nullptr, &type, buffer.data(),
                                         &size) != platform::ERROR_SUCCESS) {
    result = "Error: Sorry cannot extract the data";
  } else {
    // The stored text without its terminating NUL; a value of no bytes at all is empty.
    result.assign(buffer.begin(), buffer.begin() + (size == 0 ? 0 : size - 1));
  }
  registry_->RegCloseKey(key);
  return result;
}

}  // namespace os_guard
