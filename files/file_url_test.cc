// File URLs: unreserved bytes and "/" as they are, everything else percent-encoded, a
// relative path made absolute against the working folder.
#include "files/file_url.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace files {
namespace {

TEST(FileUrl, EncodesEveryByteOutsideTheUnreservedSet) {
  struct Case {
    const char* path;
    const char* url;
  };
  const Case cases[] = {
      {"/vouchers/voucher.docx", "file:///vouchers/voucher.docx"},
      {"/vouchers/a-b_c~d/Vouchers 2024/x.docx", "file:///vouchers/a-b_c~d/Vouchers%202024/x.docx"},
      {"/vouchers/100%#?&+;=@[]:", "file:///vouchers/100%25%23%3F%26%2B%3B%3D%40%5B%5D%3A"},
      {"/vouchers/r\xC3\xA9sum\xC3\xA9/\xE2\x82\xB9.docx",
       "file:///vouchers/r%C3%A9sum%C3%A9/%E2%82%B9.docx"},
      {"/vouchers/back\\slash", "file:///vouchers/back%5Cslash"},
      {"/vouchers/\xFF\x01", "file:///vouchers/%FF%01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileUrl(c.path), c.url);
  }
}

TEST(FileUrl, ARelativePathIsTakenFromTheWorkingFolder) {
  const std::string folder = std::filesystem::current_path().string();
  EXPECT_EQ(FileUrl("doc.docx"), FileUrl(folder) + "/doc.docx");
  EXPECT_EQ(FileUrl("doc.docx").rfind("file:///", 0), 0u);
}

}  // namespace
}  // namespace files
