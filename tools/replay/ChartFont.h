// A 5 x 7 pixel font for the labels of dravik-replay's charts: digits, capitals
// and the few signs a time, a date or a result needs. The tool draws no game
// pictures, so it carries its own letters rather than the archive's fonts.
#pragma once

#include <cstdint>

namespace ReplayTool {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;  // one column of space between letters

// The rows of c, top first, bit 4 the leftmost pixel; a blank for a character
// the font lacks (lower case is drawn as capitals).
const uint8_t* GlyphRows(char c);

}  // namespace ReplayTool
