// The registry store of a machine and its user read as one, the way the classes root
// merges the machine's classes and the user's: what the user's part holds comes first,
// then whatever only the machine's part holds. A change is written into one part only.
#include <optional>
#include <string>
#include <utility>

#include "platform/registry_error.h"
#include "platform/registry_store.h"

namespace platform {
namespace {

constexpr RegistryRoot kRoots[] = {RegistryRoot::kClassesRoot, RegistryRoot::kCurrentUser,
                                   RegistryRoot::kLocalMachine, RegistryRoot::kUsers,
                                   RegistryRoot::kCurrentConfig};

// Adds below what `above` lacks: its values after above's own, its missing keys whole.
void Overlay(RegistryKey& above, const RegistryKey& below) {
  for (const RegistryValue& value : below.values()) {
    if (above.FindValue(value.name) == nullptr) above.SetValue(value);
  }
  for (const RegistryKey& child : below.children()) Overlay(above.Child(child.name()), child);
}

RegistryTree Merged(RegistryTree first, const RegistryTree& second) {
  for (const RegistryRoot root : kRoots) Overlay(first.root(root), second.root(root));
  return first;
}

std::string PathText(RegistryRoot root, const KeyPath& path) {
  std::string text(RootName(root));
  for (const std::string& name : path) text += "\\" + name;
  return text;
}

// Writes into the target part what a change made of the merged contents, key by key. A key
// or value the change removed is taken from the target part, and what the other part holds
// of it shows through afterwards, as the classes root shows the machine's class once the
// user's own is deleted. A change that removes only what the other part holds, which this
// writer cannot change, fails.
class ChangeWriter {
 public:
  ChangeWriter(RegistryTree& target, const RegistryTree& other, const RegistryStore& other_store,
               bool other_is_machine)
      : target_(target),
        other_(other),
        other_store_(other_store),
        other_is_machine_(other_is_machine) {}

  void Write(const RegistryTree& before, const RegistryTree& after) {
    for (const RegistryRoot root : kRoots) {
      root_ = root;
      Walk({}, &before.root(root), &after.root(root));
    }
    if (kept_ && !removed_own_) throw *kept_;
  }

 private:
  void Walk(const KeyPath& path, const RegistryKey* before, const RegistryKey* after) {
    if (after == nullptr) {
      KeyPath parent = path;
      parent.pop_back();
      RegistryKey* key = target_.Find(root_, parent);
      const bool held = key != nullptr && key->RemoveChild(path.back());
      removed_own_ = removed_own_ || held;
      if (!held && other_.Find(root_, path) != nullptr) Keep(path, "");
      return;
    }
    if (before == nullptr) target_.Create(root_, path);
    for (const RegistryValue& value : after->values()) {
      const RegistryValue* old = before == nullptr ? nullptr : before->FindValue(value.name);
      if (old == nullptr || old->type != value.type || old->data != value.data) {
        target_.Create(root_, path).SetValue(value);
      }
    }
    if (before != nullptr) {
      for (const RegistryValue& value : before->values()) {
        if (after->FindValue(value.name) != nullptr) continue;
        RegistryKey* key = target_.Find(root_, path);
        const bool held = key != nullptr && key->DeleteValue(value.name);
        removed_own_ = removed_own_ || held;
        const RegistryKey* kept = other_.Find(root_, path);
        if (!held && kept != nullptr && kept->FindValue(value.name) != nullptr) {
          Keep(path, value.name);
        }
      }
    }
    for (const RegistryKey& child : after->children()) {
      Walk(Below(path, child), before == nullptr ? nullptr : before->FindChild(child.name()),
           &child);
    }
    if (before == nullptr) return;
    for (const RegistryKey& child : before->children()) {
      if (after->FindChild(child.name()) == nullptr) Walk(Below(path, child), &child, nullptr);
    }
  }

  static KeyPath Below(KeyPath path, const RegistryKey& child) {
    path.push_back(child.name());
    return path;
  }

  // Notes the first removal that only the other part could make.
  void Keep(const KeyPath& path, const std::string& value) {
    if (!kept_) kept_ = Kept(path, value);
  }

  RegistryError Kept(const KeyPath& path, const std::string& value) const {
    const std::string what = value.empty()
                                 ? "the key " + PathText(root_, path)
                                 : "the value \"" + value + "\" of " + PathText(root_, path);
    return RegistryError(
        ERROR_ACCESS_DENIED,
        other_store_.Describe() + ": cannot remove " + what + ": " +
            (other_is_machine_ ? "access denied: the machine's part can be changed only by "
                                 "the administrator"
                               : "it is in the user's own part, which this change does not "
                                 "write"));
  }

  RegistryTree& target_;
  const RegistryTree& other_;
  const RegistryStore& other_store_;
  bool other_is_machine_;              // the part not written is the machine's
  bool removed_own_ = false;           // the change removed something the target held
  std::optional<RegistryError> kept_;  // the first removal only the other part could make
  RegistryRoot root_ = RegistryRoot::kClassesRoot;
};

class MergedRegistryStore final : public RegistryStore {
 public:
  MergedRegistryStore(std::shared_ptr<RegistryStore> machine, std::shared_ptr<RegistryStore> user,
                      std::function<bool()> machine_writable)
      : machine_(std::move(machine)),
        user_(std::move(user)),
        machine_writable_(std::move(machine_writable)) {}

  std::string Describe() const override {
    return machine_->Describe() + " under " + user_->Describe();
  }

  // The user's part first, then the machine's; a part that cannot be read holds nothing
  // that was read from it.
  std::string DescribePartHolding(RegistryRoot root, const KeyPath& path) const override {
    for (const RegistryStore* part : {user_.get(), machine_.get()}) {
      try {
        if (part->Read().Find(root, path) != nullptr) return part->DescribePartHolding(root, path);
      } catch (const RegistryError&) {
        continue;
      }
    }
    return Describe();
  }

  RegistryTree Read() const override { return Merged(user_->Read(), machine_->Read()); }

  void Update(const std::function<bool(RegistryTree&)>& change) override {
    const bool to_machine = machine_writable_();
    RegistryStore& target = to_machine ? *machine_ : *user_;
    const RegistryStore& other = to_machine ? *user_ : *machine_;
    target.Update([&](RegistryTree& written) {
      const RegistryTree kept = other.Read();
      const RegistryTree before = to_machine ? Merged(kept, written) : Merged(written, kept);
      RegistryTree after = before;
      if (!change(after) || after == before) return false;
      ChangeWriter(written, kept, other, !to_machine).Write(before, after);
      return true;
    });
  }

 private:
  std::shared_ptr<RegistryStore> machine_;
  std::shared_ptr<RegistryStore> user_;
  std::function<bool()> machine_writable_;
};

}  // namespace

std::shared_ptr<RegistryStore> NewMergedRegistryStore(std::shared_ptr<RegistryStore> machine,
                                                      std::shared_ptr<RegistryStore> user,
                                                      std::function<bool()> machine_writable) {
  return std::make_shared<MergedRegistryStore>(std::move(machine), std::move(user),
                                               std::move(machine_writable));
}

}  // namespace platform
