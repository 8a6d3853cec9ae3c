// Start-up of the sprite set from archive entries: colour keys, the derived
// copies, optional sheets, a short dust table and absent required sheets.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/engine/Block.h"
#include "game/engine/Well.h"
#include "graphics/DrawGfx.h"
#include "tests/graphics/sprite_sheets.h"

using namespace sheets;

namespace {

// Runs the sprite set's start-up against a fake archive, then looks at its surfaces, at pixels
// drawn into a 320 x 240 frame and at standard error. Every test fills or clears the global
// gEntries, spoils the entries it is about, and hands FakeLookup to SetupFromArchive as the
// archive lookup. The map outlives the tests, so one that did not begin with FullArchive or
// clear() would inherit the entries of the test before.
std::map<std::string, std::vector<uint8_t>> gEntries;

// The pointer leads into the map's own vector, so it holds just until that entry is resized,
// replaced or erased. For an absent name the result is null and *size is left as it was.
const uint8_t* FakeLookup(const char* name, uint32_t* size) {
    auto it = gEntries.find(name);
    if (it == gEntries.end()) return nullptr;
    *size = uint32_t(it->second.size());
    return it->second.data();
}

// An 8-bit sheet filled with grey index fill, with index 255 and 0 at (1, 0), (2, 0).
std::vector<uint8_t> PalettisedSheet(int w, int h, uint8_t fill) {
    SurfacePtr s(NewSurface8(w, h));
    SDL_FillRect(s.get(), nullptr, fill);
    // These two pixels tell the colour keys apart: on a sheet keyed 255 the first is a hole and
    // the second draws black, on one keyed 0 the first draws white and the second is the hole.
    SetPixel8(s.get(), 1, 0, 255);
    SetPixel8(s.get(), 2, 0, 0);
    return PackBlob(SaveBmp(s.get()));
}

// The sheets get different greys, so a pixel in the frame tells which sheet it came from. The dust
// table is stored as raw bytes, not as a packed BMP_ blob.
void FullArchive() {
    gEntries.clear();
    gEntries["BMP_NUMBER"] = PalettisedSheet(168, 32, 40);
    gEntries["BMP_MEDAL"] = PalettisedSheet(96, 48, 50);
    gEntries["BMP_M"] = PalettisedSheet(40, 960, 60);
    gEntries["BMP_KEYPAD"] = PalettisedSheet(64, 8, 70);
    gEntries["BMP_FRAME_V"] = PalettisedSheet(64, 176, 80);
    gEntries["BMP_FRAME_H"] = PalettisedSheet(112, 64, 90);
    gEntries["BMP_BAR"] = PalettisedSheet(72, 6, 100);
    gEntries["BMP_BLOCK"] = PalettisedSheet(72, 352, 110);
    gEntries["BMP_TITLE"] = PalettisedSheet(320, 40, 120);
    gEntries["BMP_READYGO"] = PalettisedSheet(154, 193, 130);
    gEntries["ETC_DUST"] = std::vector<uint8_t>(SDL_Stub::kDustTableBytes, 0);
}

// Drops the low bits of a grey level to fit 5-6-5: level 80 gives 10, 20 and 10, which is 0x528A.
uint16_t Grey565(int level) { return uint16_t((level >> 3) << 11 | (level >> 2) << 5 | (level >> 3)); }

}  // namespace

TEST(SpriteSetup, LoadsEverySheetWithItsColourKeyAndMakesTheCopies) {
    FullArchive();
    SurfacePtr frame(NewSurface16(320, 240));
    SDL_Stub::CDrawGfx gfx;
    gfx.SetupFromArchive(frame.get(), FakeLookup);
    EXPECT_EQ(gfx.target, frame.get());

    const struct {
        const char* name;
        SDL_Surface* sheet;
        Uint32 key;
    } keys[] = {
        {"number", gfx.numberSheet, 0}, {"medal", gfx.medalSheet, 0},     {"keypad", gfx.keypadSheet, 255},
        {"frame v", gfx.frameVSheet, 255}, {"frame h", gfx.frameHSheet, 255}, {"bar", gfx.barSheet, 0},
        {"block", gfx.blockSheet, 0},   {"title", gfx.titleSheet, 0},     {"ready-go", gfx.readyGoSheet, 0},
        {"medal copy", gfx.medalCopy, 0}, {"grade copy", gfx.gradeCopy, 0},
    };
    for (const auto& k : keys) {
        // The fatal assertion leaves the test on a null sheet, before the next lines read through
        // it.
        ASSERT_NE(k.sheet, nullptr) << k.name;
        EXPECT_TRUE(k.sheet->flags & SDL_SRCCOLORKEY) << k.name;
        EXPECT_EQ(k.sheet->format->colorkey, k.key) << k.name;
    }
    EXPECT_NE(gfx.gradeSheet, nullptr) << "kept as the sign that grades exist";
    EXPECT_EQ(gfx.gradeCopy->w, 40);
    EXPECT_EQ(gfx.gradeCopy->h, 960);
    EXPECT_EQ(gfx.gradeCopy->format->BitsPerPixel, 16);
    EXPECT_EQ(gfx.medalCopy->w, 96);
    EXPECT_TRUE(gfx.HasReadyGo());

    // A palettised frame sheet keys index 255 but draws index 0.
    SDL_FillRect(frame.get(), nullptr, 0x1234);
    Game::CWell well;
    gfx.DrawWell(0, 0, well);
    EXPECT_EQ(Pixel(frame.get(), 0, 0), Grey565(80));
    // The background 0x1234 is neither black nor the sheet's grey, so a skipped pixel cannot pass
    // for a drawn one.
    EXPECT_EQ(Pixel(frame.get(), 1, 0), 0x1234);
    EXPECT_EQ(Pixel(frame.get(), 2, 0), 0);

    // The grade copy was made with key 0: index 0 of the sheet stayed black.
    EXPECT_EQ(Pixel(gfx.gradeCopy, 2, 0), 0);
    EXPECT_EQ(Pixel(gfx.gradeCopy, 3, 0), Grey565(60));
}

TEST(SpriteSetup, OptionalSheetsMissingSwitchGradesToTheLockBar) {
    FullArchive();
    gEntries.erase("BMP_MEDAL");
    gEntries.erase("BMP_M");
    gEntries.erase("BMP_READYGO");
    SurfacePtr frame(NewSurface16(320, 240));
    SDL_Stub::CDrawGfx gfx;
    gfx.SetupFromArchive(frame.get(), FakeLookup);
    EXPECT_EQ(gfx.gradeSheet, nullptr);
    EXPECT_EQ(gfx.medalCopy, nullptr);
    EXPECT_FALSE(gfx.HasReadyGo());
    gfx.DrawGrade(100, 100, false, 5, 0);
    gfx.DrawMedal(100, 100, 1, 1, 0);
    EXPECT_EQ(gfx.DrawReady(0, 0, 5), 0);
    // The frame starts black, so a count of 0 means that none of the three calls left a visible
    // mark.
    EXPECT_EQ(CountLit(frame.get()), 0);
    gfx.DrawLockBar(0, 0, 96);
    EXPECT_EQ(CountLit(frame.get()), 4 * 96);
}

TEST(SpriteSetup, ShortDustTableLeavesTheMissingPixelsUndrawn) {
    FullArchive();
    // The table ends after pixel 9 of variant 1, step 7; those ten pixels sit
    // one row below their own place.
    const int first = (1 * 32 + 7) * 64;
    // first is (32 + 7) * 64 = 2496 pixels, so at two bytes a pixel the table is 5012 bytes long.
    std::vector<uint8_t> dust(2 * (first + 10), 0);
    for (int p = 0; p < 10; ++p) {
        // Pixel p keeps its column p % 8 but goes to row p / 8 + 1: pixel 9 gets the pair (1, 2),
        // not (1, 1).
        dust[2 * (first + p)] = uint8_t(p % 8);
        dust[2 * (first + p) + 1] = uint8_t(p / 8 + 1);
    }
    gEntries["ETC_DUST"] = dust;
    SurfacePtr frame(NewSurface16(320, 240));
    SDL_Stub::CDrawGfx gfx;
    gfx.SetupFromArchive(frame.get(), FakeLookup);

    // Row 16, timer 24 (step 7): columns 1, 3, 5, 7, 9 use variants 1, 3, 5, 7, 9.
    Game::CWell well;
    well.shortClearEffect = 0;
    well.rowTimers[16] = 24;
    for (int c = 1; c <= 10; ++c) well.clearedCells[16][c - 1] = 2;
    gfx.DrawClearEffect(0, 0, well);
    // Sheet pixel (2, 0) is index 0, the block sheet's key: nine show.
    EXPECT_EQ(CountLit(frame.get()), 9);
    // Column 1 of row 16 has its corner at (8, 128), so pixel 0 with its pair (0, 1) lands at (8,
    // 129).
    EXPECT_NE(Pixel(frame.get(), 8, 129), 0);
    EXPECT_EQ(Pixel(frame.get(), 10, 129), 0);
    // A missing pair taken as (0, 0) would put its pixel on this corner.
    EXPECT_EQ(Pixel(frame.get(), 8, 128), 0) << "no missing pixel lands on the corner";
    // This is the corner of column 3, whose variant 3 lies wholly past the table's end.
    EXPECT_EQ(Pixel(frame.get(), 24, 128), 0);
}

TEST(SpriteSetup, AbsentRequiredSheetsDrawNothingAndNeverFail) {
    gEntries.clear();
    SurfacePtr frame(NewSurface16(320, 240));
    SDL_Stub::CDrawGfx gfx;
    gfx.SetupFromArchive(frame.get(), FakeLookup);
    Game::CWell well;
    // The well gets an outline flag, a filled cell, a running row timer and a cleared cell, so
    // that a black frame afterwards comes from the absent sheets and not from an empty well.
    well.outlined = 1;
    well.cells[20][3] = 4;
    well.rowTimers[20] = 20;
    well.clearedCells[20][2] = 4;
    const uint8_t keys[64] = {1, 2, 3};
    gfx.DrawWell(0, 0, well);
    gfx.DrawPiece(0, 0, Game::BlockState{3, 3, 2, 0, 1, 0});
    gfx.DrawNextPiece(0, 0, 2);
    gfx.DrawOutline(0, 0, well);
    gfx.DrawClearEffect(0, 0, well);
    gfx.DrawGravityMeter(0, 0, 100, false);
    gfx.DrawTime(0, 0, 1000, 0);
    gfx.DrawKeyHistory(0, 0, keys);
    gfx.DrawDividerA(0, 0, 40);
    EXPECT_EQ(CountLit(frame.get()), 0);
    // Halving shows on a bright frame: white has the channels 31, 63 and 31, which become 15, 31
    // and 15, or 0x7BEF.
    SDL_FillRect(frame.get(), nullptr, 0xFFFF);
    gfx.DrawTitle(100, 104);
    EXPECT_EQ(Pixel(frame.get(), 5, 150), 0x7BEF) << "without a title the frame is only halved";
}

// A sheet that is there but does not read is named on standard error, where it is
// read; a missing one says nothing here (the start-up check names it).
TEST(SpriteSetup, ASheetThatDoesNotReadIsNamedOnce) {
    FullArchive();
    // Twenty bytes keep the two size words and 12 bytes of the zlib stream, so the lookup succeeds
    // but the picture cannot be unpacked.
    gEntries["BMP_TITLE"].resize(20);
    gEntries.erase("BMP_BAR");
    SurfacePtr frame(NewSurface16(320, 240));
    SDL_Stub::CDrawGfx gfx;
    // Capturing has to start before the set-up, which is what writes the message.
    testing::internal::CaptureStderr();
    gfx.SetupFromArchive(frame.get(), FakeLookup);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("The archive entry BMP_TITLE does not read (damaged): it is left out.\n"), std::string::npos)
        << err;
    // The inner find gives the first mention and the outer one starts a character later, so it can
    // meet just a second one. Without a first mention npos + 1 wraps to 0 and this check passes,
    // but the one above fails.
    EXPECT_EQ(err.find("BMP_TITLE", err.find("BMP_TITLE") + 1), std::string::npos) << err;
    EXPECT_EQ(err.find("BMP_BAR"), std::string::npos) << err;
}
