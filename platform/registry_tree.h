// The contents of the registry store held in memory: five root keys, each a tree of keys,
// each key with named values. Key and value names compare case-insensitively (ASCII
// letters), as on Windows, and keep the spelling they were first given. A value keeps its
// data as the bytes Windows would hold for the narrow-character interface: a text value
// includes its terminating NUL, a number is four bytes, least significant first.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry_types.h"

namespace platform {

enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers, kCurrentConfig };

// "HKEY_LOCAL_MACHINE" and the like.
std::string_view RootName(RegistryRoot root);
// The root key of that name, in any letter case, or none.
std::optional<RegistryRoot> RootNamed(std::string_view name);

// True when the two names are the same but for the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b);

struct RegistryValue {
  std::string name;  // empty for the key's default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;

  bool operator==(const RegistryValue&) const = default;
};

// The data of a text value: the text's bytes and a terminating NUL.
std::vector<BYTE> TextData(std::string_view text);
// The data of a number value.
std::vector<BYTE> DwordData(DWORD value);

class RegistryKey {
 public:
  explicit RegistryKey(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Values in the order they were first set.
  const std::vector<RegistryValue>& values() const { return values_; }
  const RegistryValue* FindValue(std::string_view name) const;
  // Sets the value, replacing one of the same name in its place.
  void SetValue(RegistryValue value);
  // False when there was no such value.
  bool DeleteValue(std::string_view name);

  // Sub-keys, ordered by name without regard to letter case.
  const std::vector<RegistryKey>& children() const { return children_; }
  const RegistryKey* FindChild(std::string_view name) const;
  RegistryKey* FindChild(std::string_view name);
  // The sub-key of that name, created when missing.
  RegistryKey& Child(std::string_view name);
  // False when there was no such sub-key. Removes its whole tree.
  bool RemoveChild(std::string_view name);
  // Removes every value and sub-key.
  void Clear();

  bool operator==(const RegistryKey&) const = default;

 private:
  std::string name_;
  std::vector<RegistryValue> values_;
  std::vector<RegistryKey> children_;
};

// A key path below a root: its names, outermost first.
using KeyPath = std::vector<std::string>;

class RegistryTree {
 public:
  RegistryTree();

  RegistryKey& root(RegistryRoot root);
  const RegistryKey& root(RegistryRoot root) const;

  // The key at path below root, or null when it or one of its ancestors is missing.
  const RegistryKey* Find(RegistryRoot root, const KeyPath& path) const;
  RegistryKey* Find(RegistryRoot root, const KeyPath& path);
  // The key at path, created with its missing ancestors.
  RegistryKey& Create(RegistryRoot root, const KeyPath& path);

  bool operator==(const RegistryTree&) const = default;

 private:
  std::array<RegistryKey, 5> roots_;
};

// How a test's failed comparison shows a value (its name, type and data), a key (its path
// below a root, values and sub-keys, as the store's file form writes it) and a tree (its
// file form). Defined in the test library orvel_platform_registry_testing, so that
// GoogleTest finds them wherever the types are compared.
void PrintTo(const RegistryValue& value, std::ostream* out);
void PrintTo(const RegistryKey& key, std::ostream* out);
void PrintTo(const RegistryTree& tree, std::ostream* out);

// The names of a backslash-separated key path ("SOFTWARE\Orvel"); an empty text is the
// root itself and a final backslash is ignored. None when a name in it is empty.
std::optional<KeyPath> SplitKeyPath(std::string_view path);

}  // namespace platform
