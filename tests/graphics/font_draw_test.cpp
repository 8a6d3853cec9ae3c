// Bitmap fonts: widths of each kind, colour rows and zero dimming, control
// bytes, high bytes, the three formatting helpers and the start-up choice of sheets.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "graphics/FontDraw.h"
#include "tests/graphics/sprite_sheets.h"

using namespace sheets;

namespace {

// A font over a coded sheet of 96 glyph cells (codes 32..127) and `rows` rows.
struct FontRig {
    // A glyph's cell starts at (code - 32) * cellW on the sheet. extraCells lengthens the strip
    // past code 127: 73 more cells make 169, ending at code 200.
    FontRig(int rows, int cellW, int cellH, int kind, int extraCells = 0)
        : sheetWidth((96 + extraCells) * cellW), frame(NewSurface16(320, 240)) {
        font.Setup(NewCodedSheet(sheetWidth, rows * cellH), rows, cellW, cellH, kind);
        font.target = frame;
    }
    // The frame is freed while font.target still points at it, and the font member is destroyed
    // after this body, so the font's teardown must not touch its target.
    ~FontRig() { SDL_FreeSurface(frame); }
    int sheetWidth;
    SDL_Surface* frame;
    SDL_FontDraw font;
};

}  // namespace

// Kinds 1 to 3 take widths from tables given for a 16-pixel cell, while kind 0 and an unknown kind
// use the cell width, even for a tab. Scaled widths round down: M is 11 at cell 16, so at cell 8
// it is 11 * 8 / 16 = 5.
TEST(FontWidths, EachKindFillsItsTable) {
    const struct {
        int kind;
        int cell;
        char code;
        int width;
    } cases[] = {
        {0, 6, 'A', 6},   {0, 6, '\t', 6}, {0, 16, ' ', 16}, {7, 6, 'M', 6},  // unknown kind: cell width
        {1, 16, '0', 9},  {1, 16, 'M', 11}, {1, 16, '.', 5}, {1, 16, '\t', 0}, {1, 16, 127, 9},
        {1, 8, 'M', 5},   {1, 12, 'W', 8},                                      // scaled: P x cell / 16
        {2, 16, 'A', 16}, {2, 16, 'E', 15}, {2, 16, 'I', 6}, {2, 16, 'M', 17}, {2, 16, 'V', 15}, {2, 16, 'i', 16},
        {3, 16, '0', 8},  {3, 16, '9', 8},  {3, 16, ' ', 8}, {3, 16, 'M', 11}, {3, 16, ':', 6},
    };
    for (const auto& c : cases) {
        FontRig rig(2, c.cell, c.cell, c.kind);
        EXPECT_EQ(rig.font.WidthOf(uint8_t(c.code)), c.width) << "kind " << c.kind << " code " << int(c.code);
    }
}

TEST(FontWidths, NarrowSpaceAndProportionalDigitsOfTheStartupFonts) {
    FontRig font5(2, 16, 16, kFontWidthCell);
    font5.font.SetNarrowSpace(1);
    EXPECT_EQ(font5.font.TextWidth("A B"), 36);
    // Turning the narrow space off explicitly gives an 8-pixel space (16 + 8 + 16 = 40), not the
    // full 16 that kind 0 has in the table test above.
    font5.font.SetNarrowSpace(0);
    EXPECT_EQ(font5.font.TextWidth("A B"), 40);

    FontRig font7(2, 16, 16, kFontWidthNarrowDigits);
    FontRig font01(2, 16, 16, kFontWidthProportional);
    EXPECT_EQ(font7.font.TextWidth("0"), 8);
    EXPECT_EQ(font01.font.TextWidth("0"), 9);
}

TEST(FontWidths, TabsAreMeasuredByTheTableButNeverDrawn) {
    FontRig cells(6, 6, 6, kFontWidthCell);
    EXPECT_EQ(cells.font.TextWidth("A\tB"), 18);
    cells.font.DrawText(0, 0, 0, "A\tB");
    // B follows A directly: the tab has no advance when drawing.
    EXPECT_EQ(CheckTile(cells.frame, 6, 0, cells.sheetWidth, ('B' - 32) * 6, 0, 6, 6), "");
    // Two 6 x 6 glyphs light 72 pixels; a glyph drawn for the tab would raise the count.
    EXPECT_EQ(CountLit(cells.frame), 72);

    FontRig prop(2, 16, 16, kFontWidthProportional);
    // This table gives the tab width 0, so the 18 pixels are A and B alone.
    EXPECT_EQ(prop.font.TextWidth("A\tB"), 18);
}

TEST(FontDraw, GlyphsAdvanceByTheirWidthsInTheColourRow) {
    FontRig rig(2, 16, 16, kFontWidthProportional);
    EXPECT_EQ(rig.font.DrawText(10, 20, 3, "Mi"), 0);  // colour 3 of 2 rows: row 1
    EXPECT_EQ(CheckTile(rig.frame, 10, 20, rig.sheetWidth, ('M' - 32) * 16, 16, 11, 16), "");
    EXPECT_EQ(CheckTile(rig.frame, 21, 20, rig.sheetWidth, ('i' - 32) * 16, 16, 5, 16), "");
    // Each glyph is cut to its advance, not copied as a whole 16-pixel cell: 11 columns for M and
    // 5 for i, 16 rows high. Extra columns from either cell would show in this count.
    EXPECT_EQ(CountLit(rig.frame), (11 + 5) * 16);
}

TEST(FontDraw, EmptyTextDrawsNothing) {
    FontRig rig(6, 6, 6, kFontWidthCell);
    EXPECT_EQ(rig.font.DrawText(0, 0, 0, ""), 0);
    EXPECT_EQ(rig.font.DrawText(0, 0, 0, nullptr), 0);
    EXPECT_EQ(rig.font.TextWidth(""), 0);
    EXPECT_EQ(CountLit(rig.frame), 0);
}

TEST(FontDraw, ZeroDimmingDrawsLeadingZerosInRowFourAcrossColons) {
    // Colour 0x107 on a 6-row font: row 7 (not reduced), leading zeros row 4.
    FontRig rig(8, 6, 6, kFontWidthCell);
    // 0x107 is the dimming flag 0x100 plus row 7. The sheet is built with 8 rows so that row 7
    // exists to compare against.
    rig.font.DrawText(0, 0, 0x107, "00:05:30 A0");
    // The colons keep the run going but are drawn in the caller's row; the
    // "0" after "A" is a leading zero again.
    const int rows[] = {4, 4, 7, 4, 7, 7, 7, 7, 7, 7, 4};
    const char* text = "00:05:30 A0";
    // The 5 ends the first run of zeros, and the colon after it does not start a new one, so the 0
    // in "30" stays in row 7. Fixed 6-pixel cells put character i at x = 6 * i.
    for (int i = 0; text[i] != 0; ++i) {
        const int want = rows[i];
        EXPECT_EQ(CheckTile(rig.frame, 6 * i, 0, rig.sheetWidth, (text[i] - 32) * 6, 6 * want, 6, 6), "")
            << "char " << i;
    }

    // Without the flag the colour is reduced modulo the rows: 7 on 6 rows is row 1.
    FontRig six(6, 6, 6, kFontWidthCell);
    six.font.DrawText(0, 0, 7, "0");
    // "0" is code 48, 16 cells into the strip, hence source x 96; source y 6 is the top of row 1.
    EXPECT_EQ(CheckTile(six.frame, 0, 0, six.sheetWidth, 16 * 6, 6, 6, 6), "");
}

TEST(FontDraw, HighBytesNeedAGlyphOnTheSheet) {
    FontRig plain(2, 8, 8, kFontWidthCell);
    EXPECT_EQ(plain.font.WidthOf(200), 0);
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \xC8 escape. Byte 200 has no glyph here and adds nothing: 8 + 8 = 16.
    EXPECT_EQ(plain.font.TextWidth("A\xC8" "B"), 16);
    plain.font.DrawText(0, 0, 0, "A\xC8" "B");
    EXPECT_EQ(CheckTile(plain.frame, 8, 0, plain.sheetWidth, ('B' - 32) * 8, 0, 8, 8), "");
    EXPECT_EQ(CountLit(plain.frame), 128);

    // A sheet whose strip runs on through code 200 draws it at the cell width.
    FontRig wide(2, 8, 8, kFontWidthProportional, 200 - 127);
    // Code 200 gets the full cell width although the font is proportional; 201 lies one cell past
    // the end of the strip and so has no width.
    EXPECT_EQ(wide.font.WidthOf(200), 8);
    EXPECT_EQ(wide.font.WidthOf(201), 0);
    wide.font.DrawText(0, 0, 0, "\xC8");
    EXPECT_EQ(CheckTile(wide.frame, 0, 0, wide.sheetWidth, (200 - 32) * 8, 0, 8, 8), "");
}

TEST(FontHelpers, FormatCentreAndRightAlign) {
    FontRig rig(2, 16, 16, kFontWidthProportional);
    // "Mi" is 16 pixels wide; "MMM" 33.
    DrawTextF(&rig.font, 10, 0, 0, "%s%c", "M", 'i');
    // M starts at 10 and advances 11, which puts i at 21.
    EXPECT_EQ(CheckTile(rig.frame, 21, 0, rig.sheetWidth, ('i' - 32) * 16, 0, 5, 16), "");
    SDL_FillRect(rig.frame, nullptr, 0);
    DrawTextCenteredF(&rig.font, 160, 0, 0, "%dMM", 0);  // "0MM": 9 + 11 + 11 = 31
    // Half the width is rounded down: 31 / 2 = 15, so the text starts at 160 - 15 = 145.
    EXPECT_EQ(CheckTile(rig.frame, 145, 0, rig.sheetWidth, ('0' - 32) * 16, 0, 9, 16), "");
    SDL_FillRect(rig.frame, nullptr, 0);
    DrawTextCenteredF(&rig.font, 160, 0, 0, "MMM");
    EXPECT_EQ(CheckTile(rig.frame, 144, 0, rig.sheetWidth, ('M' - 32) * 16, 0, 11, 16), "");
    SDL_FillRect(rig.frame, nullptr, 0);
    // The x given is the edge just past the text: 320 - 16 = 304, so the last column drawn is 319.
    DrawTextRightF(&rig.font, 320, 0, 0, "%s", "Mi");
    EXPECT_EQ(CheckTile(rig.frame, 304, 0, rig.sheetWidth, ('M' - 32) * 16, 0, 11, 16), "");
    EXPECT_EQ(CheckTile(rig.frame, 315, 0, rig.sheetWidth, ('i' - 32) * 16, 0, 5, 16), "");
    // There is nothing to compare here: a null font has to be accepted, and getting past the call
    // is the check.
    DrawTextF(nullptr, 0, 0, 0, "nothing");
}

TEST(FontHelpers, OutputPast255CharactersIsCut) {
    // With 1 x 1 cells each character lights one pixel, so the lit count is the number of
    // characters drawn. The frame is 320 wide, so all 255 fit and the cut comes from the
    // formatting, not from clipping.
    FontRig rig(6, 1, 1, kFontWidthCell);
    const std::string longText(400, 'A');
    DrawTextF(&rig.font, 0, 0, 0, "%s", longText.c_str());
    EXPECT_EQ(CountLit(rig.frame), 255);
}

namespace {

// FakeLookup has no parameter for a context, so the running test hands it the map through this
// pointer. It must be set before the fonts are set up, as the lookup does not check it for null.
std::map<std::string, std::vector<uint8_t>>* gEntries = nullptr;

const uint8_t* FakeLookup(const char* name, uint32_t* size) {
    auto it = gEntries->find(name);
    if (it == gEntries->end()) return nullptr;
    *size = uint32_t(it->second.size());
    // The pointer leads into the map's own vector, so it holds until that entry is replaced or the
    // map is cleared. On a miss the size is left unwritten.
    return it->second.data();
}

std::vector<uint8_t> SheetBlob(int w, int h) {
    SurfacePtr s(NewSurface8(w, h));
    return PackBlob(SaveBmp(s.get()));
}

}  // namespace

TEST(FontSetup, StartupPicksTheSheetsAndWidthKinds) {
    SurfacePtr frame(NewSurface16(320, 240));
    std::map<std::string, std::vector<uint8_t>> entries;
    gEntries = &entries;
    // The sizes are 96 cells by the row count: 576 x 36 is 6 rows of 6-pixel cells, and 1536 x 32
    // is 2 rows of 16-pixel cells.
    entries["BMP_FONT1"] = SheetBlob(576, 36);
    entries["BMP_FONT6"] = SheetBlob(1536, 32);
    entries["BMP_FONT7"] = SheetBlob(1536, 32);
    {
        SDL_FontDraw f1, f2, f3;
        SetupFontsFromArchive(f1, f2, f3, frame.get(), FakeLookup);
        EXPECT_EQ(f1.target, frame.get());
        EXPECT_EQ(f1.rows, 6);
        EXPECT_EQ(f1.TextWidth("AB"), 12);
        EXPECT_EQ(f2.TextWidth("A I"), 16 + 4 + 6) << "BMP_FONT6: table W, narrow space";
        EXPECT_EQ(f3.TextWidth("0M"), 8 + 11) << "BMP_FONT7: table Q";
        EXPECT_EQ(f3.target, frame.get());
        // A fatal check, because the next line reads through the sheet pointer.
        ASSERT_NE(f2.sheet, nullptr);
        EXPECT_TRUE(f2.sheet->flags & SDL_SRCCOLORKEY);
    }
    entries["BMP_FONT5"] = SheetBlob(1536, 32);
    entries["BMP_FONT01"] = SheetBlob(1536, 32);
    {
        SDL_FontDraw f1, f2, f3;
        SetupFontsFromArchive(f1, f2, f3, frame.get(), FakeLookup);
        EXPECT_EQ(f2.TextWidth("A I"), 16 + 4 + 16) << "BMP_FONT5: cell widths, narrow space";
        EXPECT_EQ(f3.TextWidth("0M"), 9 + 11) << "BMP_FONT01: table P";
    }
    // With no entries at all, setup must leave the fonts without sheets, and drawing with one must
    // still return 0 and leave the frame black.
    entries.clear();
    {
        SDL_FontDraw f1, f2, f3;
        SetupFontsFromArchive(f1, f2, f3, frame.get(), FakeLookup);
        EXPECT_EQ(f1.sheet, nullptr);
        EXPECT_EQ(f1.DrawText(0, 0, 0, "no sheet"), 0);
        EXPECT_EQ(CountLit(frame.get()), 0);
    }
    // The map is local to this test, so the global must not outlive it.
    gEntries = nullptr;
}
