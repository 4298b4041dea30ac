// Reading and writing the registry store's regedit-format text.
#include "platform/registry_format.h"

#include <cstdio>
#include <vector>

#include "platform/registry_error.h"

namespace platform {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kHexLineWidth = 78;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A whole number written in 1 to 8 hexadecimal digits.
std::optional<DWORD> ParseHexNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  DWORD value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<DWORD>(d);
  }
  return value;
}

class Parser {
 public:
  Parser(std::string_view text, std::string_view file_name) : text_(text), file_name_(file_name) {}

  RegistryTree Run() {
    RegistryTree tree;
    if (text_.empty()) return tree;
    if (text_.substr(0, kUtf8Bom.size()) == kUtf8Bom) text_.remove_prefix(kUtf8Bom.size());
    std::string_view line;
    if (!NextLine(line) || TrimBlanks(line) != kHeader) {
      Fail("the file does not start with \"" + std::string(kHeader) + "\"");
    }
    RegistryKey* key = nullptr;
    while (NextLine(line)) {
      const auto content = TrimBlanks(line);
      if (content.empty() || content.front() == ';') continue;
      if (content.front() == '[') {
        key = &Section(tree, content);
      } else if (content.front() == '"' || content.front() == '@') {
        if (key == nullptr) Fail("a value before the first key");
        key->SetValue(Value(content));
      } else {
        Fail("a line that is neither a key nor a value");
      }
    }
    return tree;
  }

 private:
  // The next line without its line break; a final line break opens no further line.
  bool NextLine(std::string_view& line) {
    if (done_) return false;
    const auto cut = text_.find('\n');
    line = text_.substr(0, cut);
    if (cut == std::string_view::npos || cut + 1 == text_.size()) {
      done_ = true;
    } else {
      text_.remove_prefix(cut + 1);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_number_;
    return true;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw RegistryError(ERROR_BADDB, std::string(file_name_) + ", line " +
                                         std::to_string(line_number_) + ": " + what);
  }

  RegistryKey& Section(RegistryTree& tree, std::string_view content) {
    if (content.back() != ']') Fail("a key name without its closing \"]\"");
    content = content.substr(1, content.size() - 2);
    if (!content.empty() && content.front() == '-') {
      Fail("deleting a key (\"[-\") is not supported in the store");
    }
    const auto cut = content.find('\\');
    const auto root_name = content.substr(0, cut);
    const auto root = RootNamed(root_name);
    if (!root) Fail("unknown root key \"" + std::string(root_name) + "\"");
    const auto path =
        SplitKeyPath(cut == std::string_view::npos ? std::string_view{} : content.substr(cut + 1));
    if (!path || (cut != std::string_view::npos && path->empty())) Fail("an empty key name");
    return tree.Create(*root, *path);
  }

  // A quoted text starting at s[pos]; pos ends after the closing quote.
  std::string Quoted(std::string_view s, std::size_t& pos) {
    std::string out;
    for (++pos; pos < s.size(); ++pos) {
      const char c = s[pos];
      if (c == '"') {
        ++pos;
        return out;
      }
      if (c == '\\') {
        if (pos + 1 >= s.size() || (s[pos + 1] != '\\' && s[pos + 1] != '"')) {
          Fail("a backslash in a quoted text that is not \\\\ or \\\"");
        }
        ++pos;
      }
      out.push_back(s[pos]);
    }
    Fail("a quoted text without its closing quote");
  }

  RegistryValue Value(std::string_view content) {
    RegistryValue value;
    std::size_t pos = 0;
    if (content.front() == '@') {
      pos = 1;
    } else {
      value.name = Quoted(content, pos);
    }
    auto rest = TrimBlanks(content.substr(pos));
    if (rest.empty() || rest.front() != '=') Fail("a value name without \"=\"");
    rest = TrimBlanks(rest.substr(1));
    if (!rest.empty() && rest.front() == '"') {
      std::size_t at = 0;
      const auto text = Quoted(rest, at);
      if (!TrimBlanks(rest.substr(at)).empty()) Fail("text after the closing quote");
      value.type = REG_SZ;
      value.data = TextData(text);
    } else if (rest.substr(0, 6) == "dword:") {
      const auto number = ParseHexNumber(rest.substr(6));
      if (!number) Fail("a dword value that is not 1 to 8 hexadecimal digits");
      value.type = REG_DWORD;
      value.data = DwordData(*number);
    } else if (rest.substr(0, 4) == "hex:") {
      value.type = REG_BINARY;
      value.data = Bytes(rest.substr(4));
    } else if (rest.substr(0, 4) == "hex(") {
      const auto close = rest.find("):");
      const auto type = close == std::string_view::npos ? std::nullopt
                                                        : ParseHexNumber(rest.substr(4, close - 4));
      if (!type) Fail("a hex(N): value whose type N is not a hexadecimal number");
      value.type = *type;
      value.data = Bytes(rest.substr(close + 2));
    } else if (rest == "-") {
      Fail("deleting a value (\"=-\") is not supported in the store");
    } else {
      Fail("value data that is neither \"text\", dword: nor hex:");
    }
    return value;
  }

  // Comma-separated two-digit bytes, continued on the next line after a final backslash.
  std::vector<BYTE> Bytes(std::string_view first) {
    std::string list;
    auto part = TrimBlanks(first);
    while (!part.empty() && part.back() == '\\') {
      list.append(part.substr(0, part.size() - 1));
      std::string_view next;
      if (!NextLine(next)) Fail("a byte list that continues past the end of the file");
      part = TrimBlanks(next);
    }
    list.append(part);
    std::vector<BYTE> bytes;
    std::string_view items = list;
    while (!items.empty()) {
      const auto cut = items.find(',');
      const auto item = TrimBlanks(items.substr(0, cut));
      const int high = item.size() == 2 ? HexDigit(item[0]) : -1;
      const int low = item.size() == 2 ? HexDigit(item[1]) : -1;
      if (high < 0 || low < 0) Fail("a byte that is not two hexadecimal digits");
      bytes.push_back(static_cast<BYTE>(high * 16 + low));
      if (cut == std::string_view::npos) break;
      items.remove_prefix(cut + 1);
      if (TrimBlanks(items).empty()) break;
    }
    return bytes;
  }

  std::string_view text_;
  std::string_view file_name_;
  int line_number_ = 0;
  bool done_ = false;
};

std::string QuotedText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// A text value that reads back from its quoted form: one terminating NUL, no other NUL and
// no line break.
bool WritableAsText(const RegistryValue& value) {
  if (value.type != REG_SZ || value.data.empty() || value.data.back() != 0) return false;
  for (std::size_t i = 0; i + 1 < value.data.size(); ++i) {
    const BYTE b = value.data[i];
    if (b == 0 || b == '\n' || b == '\r') return false;
  }
  return true;
}

std::string HexByte(BYTE b) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  return {kDigits[b >> 4], kDigits[b & 0xFU]};
}

void FormatValue(const RegistryValue& value, std::string& out) {
  std::string line = value.name.empty() ? "@" : QuotedText(value.name);
  line.push_back('=');
  if (WritableAsText(value)) {
    const std::string text(value.data.begin(), value.data.end() - 1);
    out += line + QuotedText(text) + "\n";
    return;
  }
  if (value.type == REG_DWORD && value.data.size() == 4) {
    char digits[9];
    const DWORD number =
        static_cast<DWORD>(value.data[0]) | static_cast<DWORD>(value.data[1]) << 8 |
        static_cast<DWORD>(value.data[2]) << 16 | static_cast<DWORD>(value.data[3]) << 24;
    std::snprintf(digits, sizeof digits, "%08x", number);
    out += line + "dword:" + digits + "\n";
    return;
  }
  if (value.type == REG_BINARY) {
    line += "hex:";
  } else {
    char type[16];
    std::snprintf(type, sizeof type, "hex(%x):", value.type);
    line += type;
  }
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    std::string item = HexByte(value.data[i]);
    if (i + 1 < value.data.size()) item.push_back(',');
    if (line.size() + item.size() > kHexLineWidth && line.back() == ',') {
      out += line + "\\\n";
      line = "  ";
    }
    line += item;
  }
  out += line + "\n";
}

void FormatKey(const RegistryKey& key, const std::string& path, bool is_root, std::string& out) {
  if (!is_root || !key.values().empty()) {
    out += "[" + path + "]\n";
    for (const auto& value : key.values()) FormatValue(value, out);
    out += "\n";
  }
  for (const auto& child : key.children()) FormatKey(child, path + "\\" + child.name(), false, out);
}

}  // namespace

RegistryTree ParseRegistryText(std::string_view text, std::string_view file_name) {
  return Parser(text, file_name).Run();
}

std::string FormatRegistryValue(const RegistryValue& value) {
  std::string line;
  FormatValue(value, line);
  line.pop_back();
  return line;
}

std::string FormatRegistryText(const RegistryTree& tree) {
  std::string out = std::string(kHeader) + "\n\n";
  for (auto root :
       {RegistryRoot::kClassesRoot, RegistryRoot::kCurrentUser, RegistryRoot::kLocalMachine,
        RegistryRoot::kUsers, RegistryRoot::kCurrentConfig}) {
    FormatKey(tree.root(root), std::string(RootName(root)), true, out);
  }
  return out;
}

}  // namespace platform
