// The registry store held in this process's memory, for tests and demos.
#include <mutex>

#include "platform/registry_store.h"

namespace platform {

namespace {

class MemoryRegistryStore final : public RegistryStore {
 public:
  std::string Describe() const override { return "in-memory registry store"; }

  RegistryTree Read() const override {
    std::lock_guard lock(mutex_);
    return tree_;
  }

  void Update(const std::function<bool(RegistryTree&)>& change) override {
    std::lock_guard lock(mutex_);
    RegistryTree changed = tree_;
    if (change(changed)) tree_ = std::move(changed);
  }

 private:
  mutable std::mutex mutex_;
  RegistryTree tree_;
};

}  // namespace

std::shared_ptr<RegistryStore> NewMemoryRegistryStore() {
  return std::make_shared<MemoryRegistryStore>();
}

}  // namespace platform
