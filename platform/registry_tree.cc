// Keys and values of the registry store in memory, with Windows' case-insensitive names.
#include "platform/registry_tree.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::array<std::string_view, 5> kRootNames = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                        "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                                        "HKEY_CURRENT_CONFIG"};

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Orders names as Windows lists sub-keys: by their upper-cased spelling.
bool NameLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
  });
}

}  // namespace

std::string_view RootName(RegistryRoot root) { return kRootNames[static_cast<std::size_t>(root)]; }

std::optional<RegistryRoot> RootNamed(std::string_view name) {
  for (std::size_t i = 0; i < kRootNames.size(); ++i) {
    if (SameName(kRootNames[i], name)) return static_cast<RegistryRoot>(i);
  }
  return std::nullopt;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Fold(x) == Fold(y); });
}

std::vector<BYTE> TextData(std::string_view text) {
  std::vector<BYTE> data(text.begin(), text.end());
  data.push_back(0);
  return data;
}

std::vector<BYTE> DwordData(DWORD value) {
  return {static_cast<BYTE>(value & 0xFFU), static_cast<BYTE>((value >> 8) & 0xFFU),
          static_cast<BYTE>((value >> 16) & 0xFFU), static_cast<BYTE>((value >> 24) & 0xFFU)};
}

const RegistryValue* RegistryKey::FindValue(std::string_view name) const {
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const RegistryValue& v) { return SameName(v.name, name); });
  return it == values_.end() ? nullptr : &*it;
}

void RegistryKey::SetValue(RegistryValue value) {
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const RegistryValue& v) { return SameName(v.name, value.name); });
  if (it == values_.end()) {
    values_.push_back(std::move(value));
  } else {
    it->type = value.type;
    it->data = std::move(value.data);
  }
}

bool RegistryKey::DeleteValue(std::string_view name) {
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const RegistryValue& v) { return SameName(v.name, name); });
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

const RegistryKey* RegistryKey::FindChild(std::string_view name) const {
  auto it = std::lower_bound(
      children_.begin(), children_.end(), name,
      [](const RegistryKey& k, std::string_view n) { return NameLess(k.name(), n); });
  return it != children_.end() && SameName(it->name(), name) ? &*it : nullptr;
}

RegistryKey* RegistryKey::FindChild(std::string_view name) {
  return const_cast<RegistryKey*>(std::as_const(*this).FindChild(name));
}

RegistryKey& RegistryKey::Child(std::string_view name) {
  auto it = std::lower_bound(
      children_.begin(), children_.end(), name,
      [](const RegistryKey& k, std::string_view n) { return NameLess(k.name(), n); });
  if (it != children_.end() && SameName(it->name(), name)) return *it;
  return *children_.insert(it, RegistryKey(std::string(name)));
}

bool RegistryKey::RemoveChild(std::string_view name) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const RegistryKey& k) { return SameName(k.name(), name); });
  if (it == children_.end()) return false;
  children_.erase(it);
  return true;
}

void RegistryKey::Clear() {
  values_.clear();
  children_.clear();
}

RegistryTree::RegistryTree()
    : roots_{RegistryKey(std::string(kRootNames[0])), RegistryKey(std::string(kRootNames[1])),
             RegistryKey(std::string(kRootNames[2])), RegistryKey(std::string(kRootNames[3])),
             RegistryKey(std::string(kRootNames[4]))} {}

RegistryKey& RegistryTree::root(RegistryRoot root) {
  return roots_[static_cast<std::size_t>(root)];
}

const RegistryKey& RegistryTree::root(RegistryRoot root) const {
  return roots_[static_cast<std::size_t>(root)];
}

const RegistryKey* RegistryTree::Find(RegistryRoot root_key, const KeyPath& path) const {
  const RegistryKey* key = &root(root_key);
  for (const auto& name : path) {
    key = key->FindChild(name);
    if (key == nullptr) return nullptr;
  }
  return key;
}

RegistryKey* RegistryTree::Find(RegistryRoot root_key, const KeyPath& path) {
  return const_cast<RegistryKey*>(std::as_const(*this).Find(root_key, path));
}

RegistryKey& RegistryTree::Create(RegistryRoot root_key, const KeyPath& path) {
  RegistryKey* key = &root(root_key);
  for (const auto& name : path) key = &key->Child(name);
  return *key;
}

std::optional<KeyPath> SplitKeyPath(std::string_view path) {
  KeyPath names;
  if (path.empty()) return names;
  if (path.back() == '\\') path.remove_suffix(1);
  while (true) {
    const auto cut = path.find('\\');
    const auto name = path.substr(0, cut);
    if (name.empty()) return std::nullopt;
    names.emplace_back(name);
    if (cut == std::string_view::npos) return names;
    path.remove_prefix(cut + 1);
  }
}

}  // namespace platform
