// The registry store's data as a test's failed comparison shows it: a value as
// «Name»=REG_SZ «text» (its data as text when it is a text that ends in its NUL, as dword
// when it is four bytes, else its bytes in hexadecimal), a key with its values and sub-keys,
// a tree in the store's file form, a compatibility profile by its fields.

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/registry_format.h"
#include "platform/registry_tree.h"
#include "platform/system_info.h"
#include "vb/text_testing.h"

namespace platform {
namespace {

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_NONE:
      return "REG_NONE";
    case REG_SZ:
      return "REG_SZ";
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ";
    case REG_BINARY:
      return "REG_BINARY";
    case REG_DWORD:
      return "REG_DWORD";
    case REG_MULTI_SZ:
      return "REG_MULTI_SZ";
    default:
      return "type";
  }
}

void PrintData(const RegistryValue& value, std::ostream* out) {
  const auto& data = value.data;
  const bool text =
      (value.type == REG_SZ || value.type == REG_EXPAND_SZ) && !data.empty() && data.back() == 0;
  if (text) {
    *out << vb::testing::Escaped(std::string(data.begin(), data.end() - 1));
  } else if (value.type == REG_DWORD && data.size() == 4) {
    const DWORD number =
        DWORD{data[0]} | DWORD{data[1]} << 8 | DWORD{data[2]} << 16 | DWORD{data[3]} << 24;
    *out << "dword:" << number;
  } else {
    *out << "hex:";
    for (std::size_t i = 0; i < data.size(); ++i) {
      char byte[4];
      std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>(data[i]));
      *out << (i > 0 ? "," : "") << byte;
    }
  }
}

}  // namespace

void PrintTo(const RegistryValue& value, std::ostream* out) {
  if (value.name.empty()) {
    *out << "@";
  } else {
    *out << vb::testing::Escaped(value.name);
  }
  *out << "=" << TypeName(value.type);
  if (std::string(TypeName(value.type)) == "type") *out << " " << value.type;
  *out << " ";
  PrintData(value, out);
}

void PrintTo(const RegistryKey& key, std::ostream* out) {
  *out << "[" << key.name() << "] {";
  const char* separator = "";
  for (const RegistryValue& value : key.values()) {
    *out << separator;
    PrintTo(value, out);
    separator = ", ";
  }
  for (const RegistryKey& child : key.children()) {
    *out << separator;
    PrintTo(child, out);
    separator = ", ";
  }
  *out << "}";
}

void PrintTo(const RegistryTree& tree, std::ostream* out) {
  *out << "\n" << FormatRegistryText(tree);
}

void PrintTo(const CompatibilityProfile& profile, std::ostream* out) {
  *out << "{platform " << profile.platform_id << ", version " << profile.major_version << "."
       << profile.minor_version << ", ProductName "
       << (profile.product_name ? vb::testing::Escaped(*profile.product_name) : std::string("none"))
       << "}";
}

}  // namespace platform
