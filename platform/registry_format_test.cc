// The regedit-format text of the registry store: what it reads, what it writes back, and
// how it names the line of a fault.
#include "platform/registry_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/registry_error.h"
#include "vb/text_testing.h"

namespace platform {
namespace {

const KeyPath kOrvel = {"SOFTWARE", "Orvel"};

using vb::testing::Delimited;

TEST(RegistryTextTest, ReadsEveryKindOfValue) {
  const RegistryTree tree = ParseRegistryText(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel]\r\n"
      "@=\"default\"\r\n"
      "\"Text\"=\"C:\\\\Program Files\\\\\\\"Orvel\\\" \"\r\n"
      "\"Number\"=dword:0000002a\r\n"
      "\"Bytes\"=hex:01,ff,\\\r\n"
      "  10\r\n"
      "\"Expand\"=hex(2):25,00\r\n"
      "\"Empty\"=hex:\r\n",
      "test.reg");

  const RegistryKey* key = tree.Find(RegistryRoot::kLocalMachine, kOrvel);
  ASSERT_NE(key, nullptr);
  const std::vector<RegistryValue> expected = {
      {"", REG_SZ, TextData("default")},
      {"Text", REG_SZ, TextData("C:\\Program Files\\\"Orvel\" ")},
      {"Number", REG_DWORD, {0x2a, 0, 0, 0}},
      {"Bytes", REG_BINARY, {0x01, 0xff, 0x10}},
      {"Expand", REG_EXPAND_SZ, {0x25, 0x00}},
      {"Empty", REG_BINARY, {}},
  };
  EXPECT_EQ(key->values(), expected);
}

TEST(RegistryTextTest, KeyNamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
  const RegistryTree tree = ParseRegistryText(
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Orvel]\n"
      "\"A\"=\"1\"\n"
      "[hkey_local_machine\\SOFTWARE\\ORVEL]\n"
      "\"a\"=\"2\"\n",
      "test.reg");

  const RegistryKey* key = tree.Find(RegistryRoot::kLocalMachine, kOrvel);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(tree.root(RegistryRoot::kLocalMachine).children().at(0).name(), "Software");
  const std::vector<RegistryValue> expected = {{"A", REG_SZ, TextData("2")}};
  EXPECT_EQ(key->values(), expected);
}

TEST(RegistryTextTest, WritesWhatItReadsBack) {
  RegistryTree tree;
  RegistryKey& key = tree.Create(RegistryRoot::kLocalMachine, kOrvel);
  key.SetValue({"", REG_SZ, TextData("a \"quoted\" C:\\path")});
  key.SetValue({"Count", REG_DWORD, DwordData(0xDEADBEEF)});
  key.SetValue({"Long", REG_BINARY, std::vector<BYTE>(100, 0xAB)});
  key.SetValue({"Lines", REG_SZ, TextData("one\ntwo")});
  key.SetValue({"Unterminated", REG_SZ, {'x'}});
  key.SetValue({"Expand", REG_EXPAND_SZ, TextData("%HOME%")});
  key.SetValue({"Short number", REG_DWORD, {1, 2}});
  tree.Create(RegistryRoot::kClassesRoot, {"Proj_REGFUNS_1.OS_GUARD", "CLSID"});
  tree.root(RegistryRoot::kCurrentUser).SetValue({"Root value", REG_SZ, TextData("r")});

  const std::string text = FormatRegistryText(tree);

  EXPECT_EQ(ParseRegistryText(text, "test.reg"), tree) << text;
  EXPECT_NE(text.find("\n\"Count\"=dword:deadbeef\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n@=\"a \\\"quoted\\\" C:\\\\path\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n[HKEY_CLASSES_ROOT\\Proj_REGFUNS_1.OS_GUARD]\n"), std::string::npos)
      << text;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 80U) << Delimited(text.substr(start, end - start));
  }
}

TEST(RegistryTextTest, EmptyTextIsAnEmptyStore) {
  EXPECT_EQ(ParseRegistryText("", "test.reg"), RegistryTree());
}

TEST(RegistryTextTest, FaultNamesTheFileAndTheLine) {
  struct Case {
    std::string text;
    std::string description;
  };
  const std::string h = "Windows Registry Editor Version 5.00\n";
  const Case cases[] = {
      {"REGEDIT4\n",
       "/srv/x.reg, line 1: the file does not start with \"Windows Registry Editor Version "
       "5.00\""},
      {h + "\"A\"=\"1\"\n", "/srv/x.reg, line 2: a value before the first key"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\nA=1\n",
       "/srv/x.reg, line 3: a line that is neither a key nor a value"},
      {h + "[HKEY_LOCAL_MACHINE\\A\n", "/srv/x.reg, line 2: a key name without its closing \"]\""},
      {h + "\n[HKEY_NOWHERE\\A]\n", "/srv/x.reg, line 3: unknown root key \"HKEY_NOWHERE\""},
      {h + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", "/srv/x.reg, line 2: an empty key name"},
      {h + "[-HKEY_LOCAL_MACHINE\\A]\n",
       "/srv/x.reg, line 2: deleting a key (\"[-\") is not supported in the store"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=-\n",
       "/srv/x.reg, line 3: deleting a value (\"=-\") is not supported in the store"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=\"open\n",
       "/srv/x.reg, line 3: a quoted text without its closing quote"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=\"a\\n\"\n",
       "/srv/x.reg, line 3: a backslash in a quoted text that is not \\\\ or \\\""},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=\"a\" b\n",
       "/srv/x.reg, line 3: text after the closing quote"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"\n", "/srv/x.reg, line 3: a value name without \"=\""},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=dword:123456789\n",
       "/srv/x.reg, line 3: a dword value that is not 1 to 8 hexadecimal digits"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex(x):00\n",
       "/srv/x.reg, line 3: a hex(N): value whose type N is not a hexadecimal number"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex:01,\\\n  2g\n",
       "/srv/x.reg, line 4: a byte that is not two hexadecimal digits"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=hex:01,\\\n",
       "/srv/x.reg, line 3: a byte list that continues past the end of the file"},
      {h + "[HKEY_LOCAL_MACHINE\\A]\n\"A\"=42\n",
       "/srv/x.reg, line 3: value data that is neither \"text\", dword: nor hex:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Delimited(c.text));
    try {
      ParseRegistryText(c.text, "/srv/x.reg");
      ADD_FAILURE() << "parsed without an error";
    } catch (const RegistryError& e) {
      EXPECT_EQ(e.code(), ERROR_BADDB);
      EXPECT_EQ(e.description(), c.description);
    }
  }
}

}  // namespace
}  // namespace platform
