// The documents of the differential suite: small .docx vouchers, each holding one construct
// that the office shows in its text flow otherwise than as plain characters (objects anchored
// as characters or to the paragraph, text boxes, content controls, fields, notes, tracked
// changes, comments, hyperlinks, emoji and right-to-left text, tables), written from their
// XML here, so that what each one holds can be read in this file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace differential {

struct Voucher {
  std::string name;   // the file's name, also the case's name in the test's messages
  std::string story;  // what the voucher holds
  std::filesystem::path path;
  bool international = false;  // run INTL_WORDS (veki) instead of CL_IND_WORDS (vek)
};

// Writes every voucher into `folder` and returns them in a fixed order; the sample vouchers
// of the repository come last, as they are.
std::vector<Voucher> WriteVouchers(const std::filesystem::path& folder);

// The voucher with a company logo anchored as a character before the marker and another
// before the figures, written to `path`.
void WriteLogoVoucher(const std::filesystem::path& path);

}  // namespace differential
