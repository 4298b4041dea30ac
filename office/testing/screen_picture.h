// What a window test reads from a picture of the screen: the ink of texts (pixels that stand
// out from the colour of their row) in a rectangle, a title's label among the title bar's
// icon and buttons, and whether one piece of ink is found whole, pixel for pixel, in another.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace office::testing {

struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A screen picture in 8-bit RGB, as screen_grab saves it in a binary PPM file.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Reads a binary PPM (P6, maxval 255) file; throws when it is not one.
Picture ReadPicture(const std::filesystem::path& file);

// Ink: a pixel whose colour differs by more than a quarter of the scale in some channel from
// the background, the colour most pixels of the box have (a window's flat face), or of its row
// in the box (a title bar shaded from top to bottom).
enum class Shading { kFlat, kVertical };
struct Ink {
  int width = 0;
  int height = 0;
  std::vector<bool> pixels;  // row by row
  bool at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  int count() const;
};

// The ink in a box of the picture (the box cut to the picture).
Ink InkIn(const Picture& picture, Box box, Shading shading);

// The smallest box holding every ink pixel; empty when there is none.
Box Bounds(const Ink& ink);

// The ink's widest group of columns, groups being apart by at least `gap` columns without
// ink (a title's words stand closer together than the label stands to the bar's icon and
// buttons), cut to the rows it inks; its place in the ink given in `where`.
Ink WidestGroup(const Ink& ink, int gap, Box* where);

// Where the needle's ink lies in the haystack: the first place, row by row, where at most
// `tolerance` of the needle's ink pixels differ over the needle's box, a pixel of ink in
// either counting alike when the other has ink in its column or a column beside it (the
// office places the glyphs of one text a pixel apart from one window to the next).
std::optional<Box> Find(const Ink& needle, const Ink& haystack, double tolerance);

// The ink drawn as text, '#' for ink and '.' for none, for a failure message.
std::string Drawing(const Ink& ink);

}  // namespace office::testing
