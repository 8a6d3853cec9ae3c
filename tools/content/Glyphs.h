// The two hand-drawn glyph designs the font sheets are made from: a 5 x 5 set
// for the small text font and a 5 x 8 set (capitals, lower case, descenders in
// the last row) that the large fonts scale up. Codes 32..127, '#' marks ink.
#pragma once

namespace Content {

constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 96;  // codes 32..127

constexpr int kSmallGlyphRows = 5;
constexpr int kLargeGlyphRows = 8;
constexpr int kGlyphColumns = 5;

// Row strings of five characters each; index = code - 32.
extern const char* const kSmallGlyphs[kGlyphCount][kSmallGlyphRows];
extern const char* const kLargeGlyphs[kGlyphCount][kLargeGlyphRows];

}  // namespace Content
