// Pictures of the screen read as ink.
#include "office/testing/screen_picture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace office::testing {
namespace {

// The next number of a PPM header, after blanks and comments.
int HeaderNumber(std::istream& in) {
  // Peeking leaves the number's first digit in the stream for >>. A comment runs to the end of its
  // line, so "# made" and then 640 on the next line gives 640.
  while (true) {
    const int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      in.get();
    } else {
      break;
    }
  }
  int number = -1;
  in >> number;
  return number;
}

}  // namespace

Picture ReadPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  if (!in || magic[0] != 'P' || magic[1] != '6') {
    throw std::runtime_error(file.string() + ": not a binary PPM file");
  }
  Picture picture;
  picture.width = HeaderNumber(in);
  picture.height = HeaderNumber(in);
  const int scale = HeaderNumber(in);
  // Takes exactly one byte, since the pixels begin right after it: a first pixel byte of 10 or 32
  // looks like a blank and would be lost if more were skipped.
  in.get();  // the one blank after the header
  if (!in || picture.width <= 0 || picture.height <= 0 || scale != 255) {
    throw std::runtime_error(file.string() + ": a PPM header this test does not read");
  }
  picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  // read fails when fewer bytes come than asked for; a picture of 2 by 2 pixels needs 12.
  if (!in) throw std::runtime_error(file.string() + ": the picture is cut short");
  return picture;
}

int Ink::count() const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), true)); }

Ink InkIn(const Picture& picture, Box box, Shading shading) {
  // A box from x = -5 with width 20 is cut to columns 0 to 14, so the ink is 15 wide and its
  // column 0 is the picture's. The right and bottom edges are clamped from left and top upwards,
  // so a box wholly outside gives a size of 0, not a negative one.
  const int left = std::clamp(box.x, 0, picture.width);
  const int top = std::clamp(box.y, 0, picture.height);
  const int right = std::clamp(box.x + box.width, left, picture.width);
  const int bottom = std::clamp(box.y + box.height, top, picture.height);
  // Packs the three bytes into one number to count colours by: red 1, green 2, blue 3 gives
  // 0x010203.
  const auto pixel = [&](int x, int y) {
    const auto at = static_cast<std::size_t>((y * picture.width + x) * 3);
    return (picture.rgb[at] << 16) | (picture.rgb[at + 1] << 8) | picture.rgb[at + 2];
  };
  // The colour most pixels of the rows from `first` to `last` have.
  const auto background = [&](int first, int last) {
    std::map<int, int> colours;
    for (int y = first; y < last; ++y) {
      for (int x = left; x < right; ++x) ++colours[pixel(x, y)];
    }
    // An empty box has no colours, and max_element would then return end(), which must not be
    // read.
    if (colours.empty()) return 0;
    // On a tie the lowest packed colour wins, as the map is in rising order and max_element keeps
    // the first of equals.
    return std::max_element(colours.begin(), colours.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
  };
  Ink ink;
  ink.width = right - left;
  ink.height = bottom - top;
  ink.pixels.assign(static_cast<std::size_t>(ink.width * ink.height), false);
  const int flat = shading == Shading::kFlat ? background(top, bottom) : 0;
  for (int y = top; y < bottom; ++y) {
    // A bar shaded from 200 at its top to 120 at its foot would turn to ink at one end if measured
    // against a single colour; each row has its own here.
    const int back = shading == Shading::kFlat ? flat : background(y, y + 1);
    for (int x = left; x < right; ++x) {
      const int colour = pixel(x, y);
      int difference = 0;
      for (int shift : {0, 8, 16}) {
        difference =
            std::max(difference, std::abs(((colour >> shift) & 0xff) - ((back >> shift) & 0xff)));
      }
      // The largest difference of the three channels counts, not their sum: against a back of 255,
      // a channel of 190 differs by 65 and is ink, one of 191 differs by 64 and is not.
      ink.pixels[static_cast<std::size_t>((y - top) * ink.width + (x - left))] = difference > 64;
    }
  }
  return ink;
}

Box Bounds(const Ink& ink) {
  // The edges start outside the ink, so the first ink pixel replaces all four, and right stays -1
  // if there is none. They are inclusive: ink in columns 3 to 7 gives a width of 7 - 3 + 1 = 5.
  int left = ink.width, top = ink.height, right = -1, bottom = -1;
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      if (!ink.at(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

namespace {

// The box must lie within the ink, as at() does not check its range.
Ink Cut(const Ink& ink, const Box& box) {
  Ink cut;
  cut.width = box.width;
  cut.height = box.height;
  cut.pixels.assign(static_cast<std::size_t>(box.width * box.height), false);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      cut.pixels[static_cast<std::size_t>(y * box.width + x)] = ink.at(box.x + x, box.y + y);
    }
  }
  return cut;
}

}  // namespace

Ink WidestGroup(const Ink& ink, int gap, Box* where) {
  std::vector<bool> inked(static_cast<std::size_t>(ink.width), false);
  for (int x = 0; x < ink.width; ++x) {
    for (int y = 0; y < ink.height && !inked[static_cast<std::size_t>(x)]; ++y) {
      inked[static_cast<std::size_t>(x)] = ink.at(x, y);
    }
  }
  // The starting span of -1 lets even a group of one column, whose span is 0, win. Of groups
  // equally wide the leftmost stays.
  int best_left = 0, best_right = -1;
  int left = -1, last = -1;
  const auto close = [&] {
    if (left >= 0 && last - left > best_right - best_left) {
      best_left = left;
      best_right = last;
    }
  };
  for (int x = 0; x < ink.width; ++x) {
    if (!inked[static_cast<std::size_t>(x)]) continue;
    // With a gap of 3 and ink last seen in column 10, ink in column 13 still joins the group (2
    // empty columns between), while ink in column 14 starts a new one (3 between).
    if (left < 0 || x - last > gap) {
      close();
      left = x;
    }
    last = x;
  }
  // The last group has no later one to close it.
  close();
  if (best_right < 0) {
    if (where != nullptr) *where = {};
    return {};
  }
  // Cut to the group's columns first, so that Bounds finds the rows of this group alone and not
  // those of a taller icon beside it. The full height is kept, so rows.y is also a row of the
  // whole ink.
  Ink columns = Cut(ink, {best_left, 0, best_right - best_left + 1, ink.height});
  const Box rows = Bounds(columns);
  const Box box{best_left, rows.y, best_right - best_left + 1, rows.height};
  if (where != nullptr) *where = box;
  return Cut(ink, box);
}

std::optional<Box> Find(const Ink& needle, const Ink& haystack, double tolerance) {
  // Rounded down: a tolerance of 0.05 on 130 ink pixels allows 6.
  const int allowed = static_cast<int>(tolerance * needle.count());
  // Ink at (x, y) of one, or a column beside it.
  const auto near = [](const Ink& ink, int x, int y) {
    for (int at = std::max(x - 1, 0); at <= std::min(x + 1, ink.width - 1); ++at) {
      if (ink.at(at, y)) return true;
    }
    return false;
  };
  for (int y = 0; y + needle.height <= haystack.height; ++y) {
    for (int x = 0; x + needle.width <= haystack.width; ++x) {
      int differing = 0;
      // The count only grows, so giving up after a row that passes the limit cannot change the
      // answer.
      for (int j = 0; j < needle.height && differing <= allowed; ++j) {
        for (int i = 0; i < needle.width; ++i) {
          if (needle.at(i, j)) {
            differing += !near(haystack, x + i, y + j);
          } else if (haystack.at(x + i, y + j)) {
            // Ink that the needle lacks counts too; otherwise a solid block of ink would match
            // every needle.
            differing += !near(needle, i, j);
          }
        }
      }
      if (differing <= allowed) return Box{x, y, needle.width, needle.height};
    }
  }
  return std::nullopt;
}

std::string Drawing(const Ink& ink) {
  std::string drawing;
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x) drawing += ink.at(x, y) ? '#' : '.';
    drawing += '\n';
  }
  return drawing;
}

}  // namespace office::testing
