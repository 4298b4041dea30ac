// File URLs: unreserved bytes and "/" as they are, everything else percent-encoded, a
// relative path made absolute against the working folder.
#include "files/file_url.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace files {
namespace {

// Compares FileUrl with fixed spellings, PathOfFileUrl with URLs it must decode or refuse, and
// finally sends one path through both. The paths here are absolute, so the expected URLs do not
// depend on the working folder.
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
  // The folder goes through FileUrl too, so bytes in its name that need escaping match on both
  // sides.
  EXPECT_EQ(FileUrl("doc.docx"), FileUrl(folder) + "/doc.docx");
  // Searching from position 0 backwards matches only at the start; the third slash shows that the
  // path became absolute.
  EXPECT_EQ(FileUrl("doc.docx").rfind("file:///", 0), 0u);
}

TEST(FileUrl, IsReadBackIntoItsPath) {
  struct Case {
    const char* url;
    // Holds nullopt where the URL must be refused.
    std::optional<std::string> path;
  };
  // Hexadecimal digits of either case must decode alike: "%c3" and "%C3" both give 12 * 16 + 3 =
  // 195, the byte 0xC3.
  const Case cases[] = {
      {"file:///vouchers/Vouchers%202024/x.docx", "/vouchers/Vouchers 2024/x.docx"},
      {"file:///vouchers/r%c3%a9sum%C3%A9", "/vouchers/r\xC3\xA9sum\xC3\xA9"},
      {"file://localhost/vouchers/a", "/vouchers/a"},
      {"file:///", "/"},
      {"file://machine/vouchers/a", std::nullopt},
      {"file:vouchers/a", std::nullopt},
      {"/vouchers/a", std::nullopt},
      {"vnd.sun.star.expand:$ORIGIN/a", std::nullopt},
      {"file:///vouchers/100%", std::nullopt},
      {"file:///vouchers/100%2", std::nullopt},
      {"file:///vouchers/%G1", std::nullopt},
      {"file:///vouchers/nul%00byte", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto path = PathOfFileUrl(c.url);
    // Ends the test on a mismatch, so c.path holds a value wherever it is dereferenced below.
    ASSERT_EQ(path.has_value(), c.path.has_value());
    if (path) {
      EXPECT_EQ(path->string(), *c.path);
    }
  }
  // Already absolute, so it should come back unchanged; its '%' travels as "%25", and 0xFF shows
  // that the bytes need not be valid UTF-8.
  const std::string odd = "/vouchers/100%#?&+;=@[]: \xFF\x01/r\xC3\xA9";
  EXPECT_EQ(PathOfFileUrl(FileUrl(odd)), std::filesystem::path(odd));
}

}  // namespace
}  // namespace files
