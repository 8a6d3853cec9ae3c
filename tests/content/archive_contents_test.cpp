// The generated archive opens in the game's reader and holds every entry the game
// looks up, the credits the end roll reads and a well-formed particle table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/DrawRoll.h"
#include "resources/ResourceArchive.h"
#include "tests/content/RunArchive.h"
#include "tools/content/Tables.h"

namespace {

// Every test starts with OpenRunArchive, which opens the archive once per process and then repeats
// the remembered result, so the tests can run alone or in any order. The name tests query
// ResourceArchive by name and by index. The credits and particle tests take an entry's raw bytes,
// the first passing them through CDrawRoll and the second indexing them directly as a table of
// signed coordinates.
std::vector<std::string> NamesTheGameLooksUp() {
    std::vector<std::string> names = {
        "BMP_BAR",     "BMP_BLOCK", "BMP_FONT01", "BMP_FONT1",   "BMP_FONT5",
        "BMP_FRAME_H", "BMP_FRAME_V", "BMP_KEYPAD", "BMP_M",     "BMP_MEDAL",
        "BMP_NUMBER",  "BMP_READYGO", "BMP_TITLE", "ETC_DUST",   "ETC_ENDROLL",
        "SND_M000",    "SND_M500",  "SND_M700",   "SND_M900",    "SND_MENU",
        "SND_ROLL",    "SND_SE_ROUND", "SND_SE_SELECT", "SND_SE_DECISION", "SND_SE_DANGER",
        "SND_SE_GAMEOVER", "SND_SE_VOICE_READY", "SND_SE_VOICE_GO", "SND_SE_IRS", "SND_SE_LOCK",
        "SND_SE_FALL", "SND_SE_BREAK", "SND_SE_WOW", "SND_SE_WOW2", "SND_SE_APPLE_HOUSE",
        "SND_SE_SPEEDUP", "SND_SE_GM", "SND_SE_MEDAL", "SND_SE_GRADEUP",
    };
    for (int p = 1; p <= 7; ++p) names.push_back("SND_SE_BLOCK" + std::to_string(p));
    for (int k = 0; k < 10; ++k)
        for (int f = 0; f < 64; ++f) {
            char name[32];
            // The precision pads the number to two digits, so k = 3 and f = 7 give "JPG_M300_07".
            std::snprintf(name, sizeof name, "JPG_M%c00_%.2d", '0' + k, f);
            names.push_back(name);
        }
    return names;
}

TEST(GeneratedArchive, OpensUnderItsBareNameAndHoldsEveryNameTheGameLooksUp) {
    ASSERT_TRUE(OpenRunArchive()) << "no readable dravik.dat in " << RunFolder();
    for (const std::string& name : NamesTheGameLooksUp()) {
        EXPECT_NE(ResourceArchive::IndexOf(name.c_str()), ResourceArchive::kNotFound) << name;
        EXPECT_GT(ResourceArchive::SizeOf(name.c_str()), 0u) << name;
    }
    EXPECT_LE(ResourceArchive::EntryCount(), ResourceArchive::kMaxEntries);
}

TEST(GeneratedArchive, LeavesOutTheEntriesThatWouldSwitchTheGameToItsFallbacks) {
    ASSERT_TRUE(OpenRunArchive());
    // A second music set or still backgrounds would change how the game runs;
    // the landing sound is one entry that the shell registers four times.
    for (const char* name : {"SND_SP000", "BMP_BG_DATA", "SND_SE_ROUND1", "SND_SE_ROUND4"})
        EXPECT_EQ(ResourceArchive::IndexOf(name), ResourceArchive::kNotFound) << name;
}

TEST(GeneratedArchive, NamesEveryEntryOnceAndFitsSoundNamesInTheBank) {
    ASSERT_TRUE(OpenRunArchive());
    for (int i = 0; i < ResourceArchive::EntryCount(); ++i) {
        const ArchiveEntry* e = ResourceArchive::EntryAt(i);
        // A null entry has to end the test here, because the lines below dereference it.
        ASSERT_NE(e, nullptr);
        // A name leads back to a single index, so two entries sharing one would both get the same
        // answer and at least one of them would fail.
        EXPECT_EQ(ResourceArchive::IndexOf(e->name), unsigned(i)) << e->name << " appears twice";
        if (std::strncmp(e->name, "SND_", 4) == 0) {
            // At most 30 characters pass, which leaves 31 after the added digit, the longest name
            // the effect queue keeps uncut.
            EXPECT_LT(std::strlen(e->name), 31u) << e->name;  // ROUND grows by a digit
        }
    }
}

TEST(GeneratedCredits, ParseThroughTheEndRollToTheirLineCount) {
    ASSERT_TRUE(OpenRunArchive());
    const char* text = reinterpret_cast<const char*>(ResourceArchive::DataOf("ETC_ENDROLL"));
    const uint32_t size = ResourceArchive::SizeOf("ETC_ENDROLL");
    ASSERT_NE(text, nullptr);
    SDL_Stub::CDrawRoll roll;
    roll.Load(text, size);
    const int lines = Content::CreditsLineCount();
    ASSERT_GT(lines, 40);
    // The strict bound leaves at least one slot past the last line, so the loop below also checks
    // an empty one.
    ASSERT_LT(lines, SDL_Stub::kRollSlotCount);
    int texts = 0;
    for (int s = 0; s < SDL_Stub::kRollSlotCount; ++s) {
        if (s >= lines) {
            EXPECT_STREQ(roll.LineText(s), "") << "slot " << s << " after the closing @";
            continue;
        }
        EXPECT_LE(std::strlen(roll.LineText(s)), 14u) << "slot " << s;
        EXPECT_GE(roll.LineColour(s), 0);
        EXPECT_LT(roll.LineColour(s), 6) << "font 1 has six colour rows";
        texts += roll.LineText(s)[0] != 0;
    }
    EXPECT_GT(texts, 30);
    EXPECT_STREQ(roll.LineText(0), "DRAVIK");
    EXPECT_STREQ(roll.LineText(lines - 1), "THE END");
    // Every line ends in a carriage return, as the reader needs.
    const std::string all(text, size);
    // This pair appears when a line has nothing before its carriage return, as in "A\r\n\r\n".
    EXPECT_EQ(all.find("\n\r"), std::string::npos);
    EXPECT_EQ(all.substr(all.size() - 3), "@\r\n");
}

TEST(GeneratedDust, StartsEveryPixelInPlaceThenFliesAndFadesForGood) {
    ASSERT_TRUE(OpenRunArchive());
    const int8_t* dust = reinterpret_cast<const int8_t*>(ResourceArchive::DataOf("ETC_DUST"));
    ASSERT_EQ(ResourceArchive::SizeOf("ETC_DUST"), 65536u);
    // The table runs by variant, step, pixel and then an x and a y byte, 16 * 32 * 64 * 2 = 65536
    // bytes. Variant 1, step 2, pixel 3 lies at 2 * ((32 + 2) * 64 + 3) = 4358.
    auto at = [dust](int v, int s, int p) { return dust + 2 * ((v * 32 + s) * 64 + p); };
    int moved = 0;
    for (int v = 0; v < 16; ++v)
        for (int p = 0; p < 64; ++p) {
            // At step 0 the pixels fill an 8 x 8 block row by row; pixel 19 starts at column 3,
            // row 2.
            EXPECT_EQ(at(v, 0, p)[0], p % 8) << "variant " << v;
            EXPECT_EQ(at(v, 0, p)[1], p / 8) << "variant " << v;
            bool hidden = false;
            for (int s = 0; s < 32; ++s) {
                const int8_t* d = at(v, s, p);
                // A pixel that has faded never comes back (no flicker).
                if (hidden) {
                    EXPECT_LT(d[1], -23) << "variant " << v << " step " << s;
                }
                // The flag carries over to the next step, so each step is compared with the one
                // before it.
                hidden = d[1] < -23;
                if (!hidden) {
                    EXPECT_LE(std::abs(d[0] - p % 8), 48) << "variant " << v << " step " << s;
                }
            }
            // The last drawn step (30) shows no pixel still hanging above the block.
            const int8_t* last = at(v, 30, p);
            EXPECT_TRUE(last[1] < -23 || last[1] > 0) << "variant " << v;
            moved += at(v, 10, p)[1] != p / 8;
        }
    // Integer division makes the limit 921, so at least 922 of the 1024 pixels must have left
    // their starting row by step 10.
    EXPECT_GT(moved, 16 * 64 * 9 / 10);
}

}  // namespace
