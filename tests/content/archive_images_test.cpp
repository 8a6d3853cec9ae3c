// Every picture of the generated archive loads the way the game loads it, with the
// size, depth and colour key its reader needs; the backgrounds decode through the
// game's JPEG decoder, stay dark and loop without a jump.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Jpeg.h"
#include "tests/graphics/jpeg_paths.h"
#include "resources/ArchiveBitmap.h"
#include "resources/ResourceArchive.h"
#include "tests/content/RunArchive.h"
#include "tools/content/Glyphs.h"
#include "tools/content/Sheets.h"

namespace {

// Ends a surface's life through SDL_FreeSurface instead of delete, so a test that leaves early at
// a failed ASSERT still gives back what it loaded. unique_ptr doesn't call the deleter for a null
// pointer.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The caller owns the result. A null from the loader becomes an empty Surface, so callers check it
// before they pass get() on to RawPixel, which dereferences its argument at once.
Surface Load(const char* name) {
    return Surface(LoadArchiveBitmapChecked(ResourceArchive::DataOf(name), ResourceArchive::SizeOf(name)));
}

// The raw pixel value at (x, y) as a colour key compares it.
uint32_t RawPixel(SDL_Surface* s, int x, int y) {
    // pitch counts bytes and may include padding, so the row is found in bytes first and cast to
    // the pixel's type afterwards. The caller keeps x and y inside the surface; nothing is clipped
    // here.
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    switch (s->format->BytesPerPixel) {
    // On an 8-bit sheet this is the palette index, not a colour, so the tests' comparisons with 0
    // and 255 there are about indices.
    case 1: return row[x];
    case 2: return reinterpret_cast<const uint16_t*>(row)[x];
    // There is no three-byte integer to read through, so the value is put together with the lowest
    // byte first: x = 5 takes bytes 15, 16 and 17 of the row.
    case 3: return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    default: return reinterpret_cast<const uint32_t*>(row)[x];
    }
}

// One row of the table below. With exactHeight false, minHeight is a lower bound: BMP_FONT5 may be
// taller than 32 rows, while BMP_FONT1 must have 36 exactly.
struct SheetSize {
    const char* name;
    int width, minHeight;
    int bitsPerPixel;  // 0: any
    bool exactHeight;
};
// What each reader indexes: glyph strips of codes 32..127, tile rows up to 43,
// the twenty READY/GO frames down to row 193, the fixed 40 x 960 grade copy.
constexpr SheetSize kSheets[] = {
    {"BMP_FONT1", 96 * 6, 6 * 6, 0, true},
    {"BMP_FONT5", 96 * 16, 2 * 16, 0, false},
    {"BMP_FONT01", 96 * 16, 5 * 16, 0, false},
    {"BMP_NUMBER", 168, 2 * 16, 0, false},
    {"BMP_MEDAL", 96, 48, 0, true},
    {"BMP_M", 40, 960, 0, true},
    {"BMP_KEYPAD", 120, 8, 8, true},
    {"BMP_FRAME_V", 64, 176, 8, true},
    {"BMP_FRAME_H", 112, 64, 8, true},
    {"BMP_BAR", 72, 6, 0, true},
    {"BMP_BLOCK", 72, 44 * 8, 0, true},
    {"BMP_READYGO", 154, 193, 0, true},
};

TEST(GeneratedSheets, LoadWithTheSizeAndDepthTheirReadersNeed) {
    // Each test opens the archive itself, so it can run alone or in any order; after the first
    // call this just returns the stored result.
    ASSERT_TRUE(OpenRunArchive());
    for (const SheetSize& s : kSheets) {
        Surface sheet = Load(s.name);
        // A missing sheet ends the whole test, since the lines below read through the pointer; a
        // wrong size is only recorded, and the remaining sheets are still checked.
        ASSERT_TRUE(sheet) << s.name;
        EXPECT_EQ(sheet->w, s.width) << s.name;
        if (s.exactHeight)
            EXPECT_EQ(sheet->h, s.minHeight) << s.name;
        else
            EXPECT_GE(sheet->h, s.minHeight) << s.name;
        if (s.bitsPerPixel) {
            EXPECT_EQ(sheet->format->BitsPerPixel, s.bitsPerPixel) << s.name;
        }
    }
}

TEST(GeneratedSheets, TitleIsEightBitIntensitiesThatFitBelowRow104) {
    ASSERT_TRUE(OpenRunArchive());
    Surface title = Load("BMP_TITLE");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->format->BitsPerPixel, 8);
    // An 8-bit row whose width divides by four already ends on a four-byte boundary, so it needs
    // no padding and a reader that ignores pitch stays in step.
    EXPECT_EQ(title->w % 4, 0) << "rows are read back to back";
    EXPECT_LE(title->w, 320);
    // With its top at row 104 the title may be at most 56 rows high.
    EXPECT_LE(104 + title->h, 160) << "the glow must stay above the start prompt at y 160";
    // The glow never passes 96; the letters are brighter everywhere, 255 along their top edges.
    int lit = 0, solid = 0, full = 0;
    for (int y = 0; y < title->h; ++y)
        for (int x = 0; x < title->w; ++x) {
            const uint32_t v = RawPixel(title.get(), x, y);
            // The three counts nest: a pixel of 255 adds to all of them, one of 50 to lit alone.
            // That is why lit > solid below proves there is at least one pixel in the glow's range
            // of 1 to 96.
            lit += v > 0;
            solid += v > 96;
            full += v == 255;
        }
    EXPECT_GT(solid, 500) << "solid letters";
    EXPECT_GT(full, 0) << "lit along their top edges";
    EXPECT_GT(lit, solid) << "a glow around them";
}

TEST(GeneratedSheets, KeyedSheetsAreTransparentOnlyWhereTheDrawingExpectsIt) {
    ASSERT_TRUE(OpenRunArchive());
    // Block tiles are solid: every pixel of the 8 x 8 tiles and of the outline tile.
    Surface block = Load("BMP_BLOCK");
    ASSERT_TRUE(block);
    // The tiles fill columns 0 to 63 of all 352 rows. ASSERT stops at the first hole, where EXPECT
    // could print a failure for each of 22528 pixels.
    for (int y = 0; y < 44 * 8; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_NE(RawPixel(block.get(), x, y), 0u) << x << "," << y;
    // The outline tile stands apart from the others, in the ninth tile column and second tile row,
    // so its top left is at (64, 8).
    for (int y = 8; y < 16; ++y)
        for (int x = 64; x < 72; ++x) EXPECT_NE(RawPixel(block.get(), x, y), 0u);
    // Frame strips use index 255 only at their rounded outer corners.
    Surface frame = Load("BMP_FRAME_V");
    ASSERT_TRUE(frame);
    int keyed = 0;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) keyed += RawPixel(frame.get(), x, y) == 255;
    // The count runs over the whole sheet, so one stray keyed pixel inside a strip, on top of the
    // corners, makes it 17 and fails.
    EXPECT_EQ(keyed, 16);
    // Keypad icons 1..15 each show something.
    Surface keypad = Load("BMP_KEYPAD");
    ASSERT_TRUE(keypad);
    for (int v = 1; v <= 15; ++v) {
        int opaque = 0;
        // Icon v sits at column 8 * (v - 1), as value 0 has no icon in the sheet; icon 15 covers
        // columns 112 to 119, the last of the sheet's 120.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) opaque += RawPixel(keypad.get(), 8 * (v - 1) + x, y) != 255;
        EXPECT_GT(opaque, 30) << "icon " << v;
    }
}

TEST(GeneratedSheets, GradeAndMedalCopiesKeepEveryEmblemSolid) {
    ASSERT_TRUE(OpenRunArchive());
    Surface grades = Load("BMP_M");
    ASSERT_TRUE(grades);
    // The test looks at the copy made from the sheet rather than at the sheet itself, and the copy
    // is a second surface that this Surface frees.
    Surface copy(MakeGradeCopy(grades.get()));
    ASSERT_TRUE(copy);
    for (int g = 0; g < 20; ++g) {
        // Grades 0 to 8 and 18 are checked over a 28-pixel emblem, the others over the full 40
        // pixels; the columns right of a narrow emblem are not looked at.
        const int width = (g <= 8 || g == 18) ? 28 : 40;
        for (int blink = 0; blink < 2; ++blink) {
            int holes = 0;
            // Each grade takes 48 rows, two blink pictures of 24. Grade 19 with blink 1 starts at
            // row 936 and ends at 959, the last row of the 960.
            const int y0 = 48 * g + 24 * blink;
            // The outermost row and column on each side are left out, so an emblem may have keyed
            // pixels along its border but none within it.
            for (int y = y0 + 1; y < y0 + 23; ++y)
                for (int x = 1; x < width - 1; ++x) holes += RawPixel(copy.get(), x, y) == 0;
            EXPECT_EQ(holes, 0) << "grade " << g << " blink " << blink;
        }
    }
    Surface medals = Load("BMP_MEDAL");
    ASSERT_TRUE(medals);
    Surface medalCopy(MakeMedalCopy(medals.get()));
    ASSERT_TRUE(medalCopy);
    // One pixel at the middle of each 16 x 16 tile stands for the medal; three rows of six tiles
    // make up the 96 x 48 sheet.
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 6; ++k) EXPECT_NE(RawPixel(medalCopy.get(), 16 * k + 8, 16 * l + 8), 0u);
}

TEST(GeneratedSheets, ReadyStaysInsideTheWellAndMedalsInsideTheirTiles) {
    ASSERT_TRUE(OpenRunArchive());
    // The READY slot (columns 0-109) is drawn 8 pixels left of the well's frame:
    // the inside, between the 8-pixel rails, is slot columns 16 to 95.
    Surface ready = Load("BMP_READYGO");
    ASSERT_TRUE(ready);
    // The key is taken from the loaded sheet, so the test holds whatever value the loader picked
    // for it.
    const uint32_t key = ready->format->colorkey;
    int drawn = 0;
    for (int y = 0; y < ready->h; ++y)
        for (int x = 0; x < 110; ++x) {
            if (RawPixel(ready.get(), x, y) == key) continue;
            ++drawn;
            EXPECT_TRUE(x >= 16 && x <= 95) << "READY reaches a rail at column " << x << ", row " << y;
        }
    // Without this a blank slot would pass, since the loop above checks nothing but drawn pixels.
    EXPECT_GT(drawn, 1000);
    // Each medal leaves its tile's edge clear, so neighbours stay apart, and its
    // letters (the darkest tone) touch only the face, never the rim or the key.
    Surface medals = Load("BMP_MEDAL");
    ASSERT_TRUE(medals);
    const uint32_t medalKey = medals->format->colorkey;
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 6; ++k) {
            const int x0 = 16 * k, y0 = 16 * l;
            // Walks all four edges of the tile in one loop; the corners come up twice, which does
            // no harm.
            for (int i = 0; i < 16; ++i)
                for (const auto& p : {std::pair{i, 0}, std::pair{i, 15}, std::pair{0, i}, std::pair{15, i}})
                    EXPECT_EQ(RawPixel(medals.get(), x0 + p.first, y0 + p.second), medalKey) << "medal " << k << " level " << l;
            // The rim's tone is sampled at the middle of the first row inside the clear edge. The
            // letter test below depends on the rim passing through this pixel.
            const uint32_t rim = RawPixel(medals.get(), x0 + 8, y0 + 1);
            uint32_t letter = 0;
            // Larger than any sum of three 8-bit channels (765 at most), so the first pixel that
            // is not keyed always takes its place.
            int darkest = 1 << 30;
            for (int y = 1; y < 15; ++y)
                for (int x = 1; x < 15; ++x) {
                    const uint32_t v = RawPixel(medals.get(), x0 + x, y0 + y);
                    if (v == medalKey) continue;
                    Uint8 r, g, b;
                    SDL_GetRGB(v, medals->format, &r, &g, &b);
                    // Tones are ranked by the plain sum of their channels, and the strict
                    // comparison keeps the first one found when two sums are equal. The raw value
                    // is stored because the search below compares raw values.
                    if (r + g + b < darkest) {
                        darkest = r + g + b;
                        letter = v;
                    }
                }
            for (int y = 1; y < 15; ++y)
                for (int x = 1; x < 15; ++x) {
                    if (RawPixel(medals.get(), x0 + x, y0 + y) != letter) continue;
                    // Looks at the pixel and its eight neighbours, diagonals included. Letter
                    // pixels are sought in 1 to 14 only, so the neighbours stay within 0 to 15 and
                    // never reach into the next tile. The pixel itself counts too: a medal in a
                    // single tone fails, as its letter equals its rim.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const uint32_t n = RawPixel(medals.get(), x0 + x + dx, y0 + y + dy);
                            EXPECT_TRUE(n != rim && n != medalKey) << "medal " << k << ": a letter meets the rim";
                        }
                }
        }
}

// Transparent regions of a 16 x 16 figure cell that the ink closes in.
int EnclosedHoles(SDL_Surface* sheet, int x0, int y0) {
    // Flood-fills each region of key pixels once and counts those that never reach the cell's
    // border. A figure 0 has its surroundings, which are open, and its inside, which is closed,
    // and so gives 1.
    const uint32_t key = sheet->format->colorkey;
    std::vector<int> seen(16 * 16, 0);
    int holes = 0;
    for (int start = 0; start < 16 * 16; ++start) {
        if (seen[size_t(start)] || RawPixel(sheet, x0 + start % 16, y0 + start / 16) != key) continue;
        bool open = false;
        std::vector<int> stack{start};
        seen[size_t(start)] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % 16, y = at / 16;
            // The fill goes on after the border is reached, so that the whole region ends up in
            // seen. Stopping early would leave part of it to start a new fill, which could then
            // count as a closed hole.
            open = open || x == 0 || y == 0 || x == 15 || y == 15;
            // Steps go sideways, up and down but not diagonally, so ink whose pixels touch only at
            // their corners still closes a counter.
            for (const auto& d : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int nx = x + d.first, ny = y + d.second;
                if (nx < 0 || ny < 0 || nx > 15 || ny > 15 || seen[size_t(ny * 16 + nx)]) continue;
                if (RawPixel(sheet, x0 + nx, y0 + ny) != key) continue;
                // Marked when pushed, not when popped, so no pixel gets onto the stack twice.
                seen[size_t(ny * 16 + nx)] = 1;
                stack.push_back(ny * 16 + nx);
            }
        }
        holes += !open;
    }
    return holes;
}

TEST(GeneratedFonts, LookAlikeFiguresAndLettersDifferAtAGlance) {
    ASSERT_TRUE(OpenRunArchive());
    // The timer's and the score's figures: an 8 closes two counters, a 0 one.
    Surface numbers = Load("BMP_NUMBER");
    ASSERT_TRUE(numbers);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(EnclosedHoles(numbers.get(), 0, 16 * row), 1) << "the 0 of colour row " << row;
        EXPECT_EQ(EnclosedHoles(numbers.get(), 16 * 8, 16 * row), 2) << "the 8 of colour row " << row;
    }
    // In both text fonts the pairs differ in at least four design pixels.
    auto differing = [](const char* const* a, const char* const* b, int rows) {
        int n = 0;
        // Counts the cells inked in one glyph and not in the other. Anything but '#' is blank, so
        // two different blank characters do not count as a difference.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < Content::kGlyphColumns; ++c) n += (a[r][c] == '#') != (b[r][c] == '#');
        return n;
    };
    for (const auto& pair : {std::pair{'5', 'S'}, std::pair{'1', 'l'}}) {
        // The glyph tables start at kFirstGlyph, so a character's code has to be shifted before it
        // indexes them.
        const int a = pair.first - Content::kFirstGlyph, b = pair.second - Content::kFirstGlyph;
        EXPECT_GE(differing(Content::kSmallGlyphs[a], Content::kSmallGlyphs[b], Content::kSmallGlyphRows), 4)
            << pair.first << " and " << pair.second << " in the small font";
        EXPECT_GE(differing(Content::kLargeGlyphs[a], Content::kLargeGlyphs[b], Content::kLargeGlyphRows), 4)
            << pair.first << " and " << pair.second << " in the large font";
    }
}

// Ink of glyph code in colour row 0 of a 16 x 16 font sheet: the columns used.
void GlyphColumns(SDL_Surface* sheet, int code, int& first, int& last) {
    // Starting values outside the cell: a glyph without ink leaves last at -1, which is what the
    // callers' test for an empty glyph relies on.
    first = 99;
    last = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (RawPixel(sheet, (code - 32) * 16 + x, y) != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
}

TEST(GeneratedFonts, DrawEveryGlyphInsideTheWidthItAdvances) {
    ASSERT_TRUE(OpenRunArchive());
    Surface fixed = Load("BMP_FONT5"), proportional = Load("BMP_FONT01");
    ASSERT_TRUE(fixed);
    ASSERT_TRUE(proportional);
    // Starts after the space (32), which has no ink to find and would fail as empty, and stops
    // before code 127.
    for (int code = 33; code < 127; ++code) {
        int first, last;
        GlyphColumns(fixed.get(), code, first, last);
        EXPECT_GE(last, 0) << "fixed font glyph " << code << " is empty";
        // Column 15 of the cell has to stay clear, which keeps a gap before the next glyph when
        // cells are set side by side.
        EXPECT_LT(last, 15) << "fixed font glyph " << code << " touches the next cell";
        GlyphColumns(proportional.get(), code, first, last);
        EXPECT_GE(last, 0) << "proportional glyph " << code << " is empty";
        // The glyph is drawn only widths[code] wide; ink beyond would be cut off.
        EXPECT_LT(last, Content::kProportionalWidths[code]) << "proportional glyph " << code;
    }
}

TEST(GeneratedFonts, SmallFontDimsLeadingZerosInRowFour) {
    ASSERT_TRUE(OpenRunArchive());
    Surface small = Load("BMP_FONT1");
    ASSERT_TRUE(small);
    SDL_Surface* s = small.get();
    // The top-left ink pixel of '0' in each colour row.
    auto colourOf = [s](int row) {
        // '0' is code 48, so its cell starts at column 96 of the 6-pixel strip.
        const int x0 = ('0' - 32) * 6;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const uint32_t v = RawPixel(s, x0 + x, 6 * row + y);
                if (v) {
                    uint8_t r, g, b;
                    SDL_GetRGB(v, s->format, &r, &g, &b);
                    // Brightness is the sum of the channels, 0 to 765. A cell without ink gives
                    // -1, so the check for more than 0 catches an empty row as well as a black
                    // one.
                    return r + g + b;
                }
            }
        return -1;
    };
    for (int row = 0; row < 6; ++row) EXPECT_GT(colourOf(row), 0) << "row " << row;
    // Row 4 is the dim one and is left out of the list; every other row must beat it by more than
    // 120, an average of 40 a channel.
    for (int row : {0, 1, 2, 3, 5}) EXPECT_GT(colourOf(row), colourOf(4) + 120) << "row " << row;
}

// Joins the two stored halves of a frame into one 320 x 240 RGB picture. It returns a value, so it
// can't use ASSERT, which returns void; a failed half is reported and the decoding goes on.
std::vector<uint8_t> DecodeFrame(int picture, int frame) {
    std::vector<uint8_t> rgb(320 * 240 * 3, 0);
    for (int half = 0; half < 2; ++half) {
        char name[32];
        // Entries are numbered by halves, the upper one even: picture 3, frame 5 is JPG_M300_10
        // and JPG_M300_11. The picture is written as one character, so it must be 0 to 9.
        std::snprintf(name, sizeof name, "JPG_M%c00_%.2d", '0' + picture, 2 * frame + half);
        const uint8_t* data = ResourceArchive::DataOf(name);
        const uint32_t size = ResourceArchive::SizeOf(name);
        int w = 0, h = 0;
        EXPECT_TRUE(ReadJpegSize(data, size, &w, &h)) << name;
        EXPECT_EQ(w, 320) << name;
        EXPECT_EQ(h, 120) << name;
        // The lower half is decoded straight into place, 115200 bytes into the 230400 of the
        // frame, with rows of 960 bytes.
        const JpegPixels out{rgb.data() + half * 120 * 320 * 3, 320, 120, 320 * 3};
        EXPECT_EQ(DecodeJpegIntoPixels(data, size, out), 1) << name;
    }
    return rgb;
}

// The average distance of two frames per colour byte, on a scale of 0 to 255. Both must have the
// same length, as a's size bounds the reads from b, and must not be empty.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

TEST(GeneratedBackgrounds, DecodeInTheGameAndLoopWithoutAJump) {
    ASSERT_TRUE(OpenRunArchive());
    for (int k = 0; k < 10; ++k) {
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < 32; ++f) frames.push_back(DecodeFrame(k, f));
        double largestStep = 0, sumBrightness = 0;
        // The largest change between neighbouring frames is the picture's own measure of normal
        // movement, against which the step from the last frame back to the first is judged.
        for (int f = 1; f < 32; ++f) largestStep = std::max(largestStep, MeanDifference(frames[size_t(f - 1)], frames[size_t(f)]));
        const double seam = MeanDifference(frames[31], frames[0]);
        EXPECT_GT(largestStep, 0.05) << "picture " << k << " does not move";
        // A largest step of 2.0 allows a seam of 3.5. The added 0.5 matters for slow pictures:
        // with steps of 0.1 the factor alone would allow just 0.15.
        EXPECT_LE(seam, largestStep * 1.5 + 0.5) << "picture " << k << " jumps where the loop restarts";
        for (uint8_t v : frames[0]) sumBrightness += v;
        // Dark enough to keep the wells readable before the game darkens their regions.
        EXPECT_LT(sumBrightness / double(frames[0].size()), 80.0) << "picture " << k;
    }
}

// Every movie frame of the archive, whole and in damaged copies (cut short,
// bytes of the entropy data flipped): every vector path gives the plain path's
// bytes, and the 16-bit frame output is the top bits of those bytes.
TEST(GeneratedBackgrounds, EveryFrameDecodesAlikeOnEveryPath) {
    ASSERT_TRUE(OpenRunArchive());
    std::vector<uint8_t> plain(320 * 120 * 3), other(320 * 120 * 3);
    std::vector<uint16_t> plain565(320 * 120), other565(320 * 120);
    auto decode = [](const std::vector<uint8_t>& jpeg, JpegPath path, std::vector<uint8_t>& rgb,
                     std::vector<uint16_t>& words) {
        // The path is a setting shared by all decoding, so the previous one is put back before
        // returning; otherwise later decodes would run on whichever path was tried last.
        const JpegPath previous = SetJpegPath(path);
        const int a = DecodeJpegIntoPixels(jpeg.data(), jpeg.size(), JpegPixels{rgb.data(), 320, 120, 960});
        const int b = DecodeJpegIntoPixels(
            jpeg.data(), jpeg.size(),
            JpegPixels{reinterpret_cast<uint8_t*>(words.data()), 320, 120, 640, JpegPixelFormat::kRgb565});
        SetJpegPath(previous);
        return a == 1 && b == 1;
    };
    const std::vector<JpegPath> paths = jpegtest::AvailablePaths();
    for (int k = 0; k < 10; ++k) {
        // Works on the stored halves directly, so the 32 frames of a picture are 64 entries here.
        for (int f = 0; f < 64; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "JPG_M%c00_%.2d", '0' + k, f);
            const uint8_t* data = ResourceArchive::DataOf(name);
            const std::vector<uint8_t> whole(data, data + ResourceArchive::SizeOf(name));
            long scan = 0;   // the start-of-scan marker: the entropy data follows it
            while (scan + 1 < long(whole.size()) && !(whole[size_t(scan)] == 0xFF && whole[size_t(scan) + 1] == 0xDA)) ++scan;
            // When no marker is found the search stops with scan + 1 equal to the size, which
            // fails here before the damaged copies are built from a meaningless position.
            ASSERT_LT(scan + 1, long(whole.size())) << name;
            std::vector<std::vector<uint8_t>> copies = {whole};
            // Cuts halfway between the marker and the end, so the headers stay whole and only
            // entropy data is lost: with the marker at 600 of 10600 bytes, 5600 are kept.
            copies.emplace_back(whole.begin(), whole.begin() + (long(whole.size()) + scan) / 2);
            std::vector<uint8_t> flipped = whole;
            // The first flip comes 20 bytes after the marker, past the scan header, which takes at
            // most 16 bytes with its marker. Steps of a seventh of the file spread the flips, and
            // the bound leaves the last two bytes, where a JPEG has its end marker, as they are.
            for (size_t at = size_t(scan) + 20; at + 2 < flipped.size(); at += flipped.size() / 7) flipped[at] ^= 0x5A;
            copies.push_back(flipped);
            for (size_t c = 0; c < copies.size(); ++c) {
                SCOPED_TRACE(::testing::Message() << name << " copy " << c);
                // Success is asked of the damaged copies too: the decoder has to finish them and
                // return 1, or there would be no plain result to compare the other paths with.
                ASSERT_TRUE(decode(copies[c], JpegPath::kScalar, plain, plain565));
                for (size_t i = 0; i < plain565.size(); ++i) {
                    const uint8_t* p = &plain[3 * i];
                    // The low bits are cut off, not rounded: (255, 128, 64) becomes 31, 32 and 8,
                    // packed as 0xFC08.
                    ASSERT_EQ(plain565[i], ((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3)) << "pixel " << i;
                }
                for (JpegPath path : paths) {
                    ASSERT_TRUE(decode(copies[c], path, other, other565)) << jpegtest::PathName(path);
                    // Whole buffers are compared, so a path must match the plain one bit for bit
                    // even in what it makes of damaged data.
                    ASSERT_EQ(plain, other) << jpegtest::PathName(path);
                    ASSERT_EQ(plain565, other565) << jpegtest::PathName(path);
                }
            }
        }
    }
}

}  // namespace
