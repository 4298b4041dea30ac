// The registry store that the environment names: one file for tests, else the machine's
// part under the user's, and the part where the compatibility profile lives.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/default_registry.h"
#include "platform/registry_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kMachineRegistry[] = "/var/lib/orvel/registry.reg";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool HasProfile(const RegistryStore& store) {
  return store.Read().Find(RegistryRoot::kLocalMachine, {"SOFTWARE", "Orvel", "Compatibility"}) !=
         nullptr;
}

// The store the environment names now.
std::shared_ptr<RegistryStore> CurrentStore() {
  if (auto single = Environment("ORVEL_REGISTRY"); !single.empty()) {
    return OpenFileRegistryStore(single);
  }
  const std::string machine = MachineRegistryPath();
  return NewMergedRegistryStore(OpenFileRegistryStore(machine),
                                OpenFileRegistryStore(DefaultRegistryPath()),
                                [machine] { return MayWriteRegistryFile(machine); });
}

// The part that holds the compatibility profile now: the machine's when it has one or this
// user may give it one, else the whole store.
std::shared_ptr<RegistryStore> CurrentProfileStore() {
  if (!Environment("ORVEL_REGISTRY").empty()) return CurrentStore();
  const std::string machine_path = MachineRegistryPath();
  std::error_code ec;
  if (fs::exists(machine_path, ec)) {
    auto machine = OpenFileRegistryStore(machine_path);
    if (MayWriteRegistryFile(machine_path) || HasProfile(*machine)) return machine;
  }
  return CurrentStore();
}

// A store looked up afresh for every operation, so that a change of the environment
// applies at once.
class EnvironmentRegistryStore final : public RegistryStore {
 public:
  explicit EnvironmentRegistryStore(std::shared_ptr<RegistryStore> (*current)())
      : current_(current) {}
  std::string Describe() const override { return current_()->Describe(); }
  std::string DescribePartHolding(RegistryRoot root, const KeyPath& path) const override {
    return current_()->DescribePartHolding(root, path);
  }
  RegistryTree Read() const override { return current_()->Read(); }
  void Update(const std::function<bool(RegistryTree&)>& change) override {
    current_()->Update(change);
  }

 private:
  std::shared_ptr<RegistryStore> (*current_)();
};

}  // namespace

std::string DefaultRegistryPath() {
  if (auto path = Environment("ORVEL_REGISTRY"); !path.empty()) return path;
  if (auto config = Environment("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/') {
    return config + "/orvel/registry.reg";
  }
  if (auto home = Environment("HOME"); !home.empty()) return home + "/.config/orvel/registry.reg";
  throw RegistryError(ERROR_REGISTRY_IO_FAILED,
                      "registry store: none of ORVEL_REGISTRY, XDG_CONFIG_HOME and HOME is set");
}

std::string MachineRegistryPath() {
  if (auto path = Environment("ORVEL_MACHINE_REGISTRY"); !path.empty()) return path;
  return kMachineRegistry;
}

std::shared_ptr<RegistryStore> DefaultRegistryStore() {
  static const auto store = std::make_shared<EnvironmentRegistryStore>(CurrentStore);
  return store;
}

std::shared_ptr<RegistryStore> ProfileRegistryStore() {
  static const auto store = std::make_shared<EnvironmentRegistryStore>(CurrentProfileStore);
  return store;
}

}  // namespace platform
