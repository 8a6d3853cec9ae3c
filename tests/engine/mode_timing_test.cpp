// Mode timing functions and the rising-garbage data.
#include <gtest/gtest.h>

#include "game/engine/ModeTiming.h"

using namespace Game;

// Checks the mode timing functions against tables of expected values, then the garbage intervals
// and row patterns. A case carries a function pointer with its two arguments, so one parameterised
// test serves functions that share the signature int(int, int), and each suite instantiation below
// feeds it another group. Plain tests cover what a table shows poorly: unknown modes, the fixed
// stop at 500 and the wrapping of the patterns. The cases sit mostly at the edges of level ranges
// and outside them, where an off-by-one would show.
struct TimingCase {
    const char* what;
    int (*function)(int, int);
    int mode;
    int level;
    int expected;
};

class ModeTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ModeTiming, GivesTheTableValue) {
    const TimingCase& c = GetParam();
    EXPECT_EQ(c.function(c.mode, c.level), c.expected) << c.what << "(" << c.mode << ", " << c.level << ")";
}

// LevelStopFor takes a third argument, and a default argument is not part of a function pointer's
// type, so this wrapper gives it the signature TimingCase needs.
int LevelStop(int mode, int level) { return LevelStopFor(mode, level); }

// Pairs such as 269 and 270 pin the level at which a new value begins: 16 up to 269, 24 from 270.
// Levels outside the range take the nearest end, so -50 gives 1 and 5000 gives 1280. Modes 8 and
// -1 must give 1 whatever the level, even at 300, where mode 0 already gives 1280.
INSTANTIATE_TEST_SUITE_P(
    Gravity, ModeTiming,
    ::testing::Values(TimingCase{"GravityFor", GravityFor, 1, 0, 1},
                      TimingCase{"GravityFor", GravityFor, 1, 229, 8},
                      TimingCase{"GravityFor", GravityFor, 1, 234, 24},
                      TimingCase{"GravityFor", GravityFor, 1, 250, 64},
                      TimingCase{"GravityFor", GravityFor, 1, 251, 64},
                      TimingCase{"GravityFor", GravityFor, 2, 499, 192},
                      TimingCase{"GravityFor", GravityFor, 1, 500, 1280},
                      TimingCase{"GravityFor", GravityFor, 6, 410, 320},
                      TimingCase{"GravityFor", GravityFor, 0, 269, 16},
                      TimingCase{"GravityFor", GravityFor, 0, 270, 24},
                      TimingCase{"GravityFor", GravityFor, 0, 279, 40},
                      TimingCase{"GravityFor", GravityFor, 5, 299, 48 + 16},
                      TimingCase{"GravityFor", GravityFor, 0, 300, 1280},
                      TimingCase{"GravityFor", GravityFor, 4, 0, 1280},
                      TimingCase{"GravityFor", GravityFor, 7, 999, 1280},
                      TimingCase{"GravityFor", GravityFor, 3, -50, 1},
                      TimingCase{"GravityFor", GravityFor, 3, 5000, 1280},
                      TimingCase{"GravityFor", GravityFor, 8, 300, 1},
                      TimingCase{"GravityFor", GravityFor, -1, 0, 1}));

// A delay of 0 is a real value, as for ClearDelayFor in mode 5, and must not be mistaken for the
// 255 of an unknown mode. SoftLockRearmFor changes between 899 and 900 in mode 3.
INSTANTIATE_TEST_SUITE_P(
    Delays, ModeTiming,
    ::testing::Values(TimingCase{"DasFor", DasFor, 0, 500, 15},
                      TimingCase{"DasFor", DasFor, 6, 0, 7},
                      TimingCase{"DasFor", DasFor, 4, 999, 7},
                      TimingCase{"DasFor", DasFor, 3, 899, 9},
                      TimingCase{"LockDelayFor", LockDelayFor, 5, 0, 31},
                      TimingCase{"LockDelayFor", LockDelayFor, 3, 900, 18},
                      TimingCase{"LockDelayFor", LockDelayFor, 7, 700, 14},
                      TimingCase{"AreFor", AreFor, 6, 0, 13},
                      TimingCase{"AreFor", AreFor, 4, 100, 13},
                      TimingCase{"AreFor", AreFor, 7, 999, 2},
                      TimingCase{"LineAreFor", LineAreFor, 2, 0, 26},
                      TimingCase{"LineAreFor", LineAreFor, 3, 699, 17},
                      TimingCase{"LineAreFor", LineAreFor, 4, -1, 13},
                      TimingCase{"ClearDelayFor", ClearDelayFor, 5, 123, 0},
                      TimingCase{"ClearDelayFor", ClearDelayFor, 3, 540, 25},
                      TimingCase{"ClearDelayFor", ClearDelayFor, 7, 300, 3},
                      TimingCase{"ClearDelayFor", ClearDelayFor, 1, 0, 42},
                      TimingCase{"SoftLockRearmFor", SoftLockRearmFor, 3, 899, 1},
                      TimingCase{"SoftLockRearmFor", SoftLockRearmFor, 3, 900, 0},
                      TimingCase{"SoftLockRearmFor", SoftLockRearmFor, 1, 0, 0}));

// The stop is the next hundred strictly above the level, so 99 gives 100 but 100 gives 200. From
// 900 on it is 999, not 1000, and a negative level counts as 0. Modes 0 and 5 stop at 300 even
// when the level is past it, and an unknown mode gets 65535.
INSTANTIATE_TEST_SUITE_P(
    LevelStops, ModeTiming,
    ::testing::Values(TimingCase{"LevelStopFor", LevelStop, 1, 99, 100},
                      TimingCase{"LevelStopFor", LevelStop, 2, 100, 200},
                      TimingCase{"LevelStopFor", LevelStop, 3, 899, 900},
                      TimingCase{"LevelStopFor", LevelStop, 4, 900, 999},
                      TimingCase{"LevelStopFor", LevelStop, 7, 999, 999},
                      TimingCase{"LevelStopFor", LevelStop, 6, -4, 100},
                      TimingCase{"LevelStopFor", LevelStop, 0, 0, 300},
                      TimingCase{"LevelStopFor", LevelStop, 5, 999, 300},
                      TimingCase{"LevelStopFor", LevelStop, 8, 0, 65535}));

TEST(ModeTimingUnknownMode, GivesGravityOneAndTheLongestDelays) {
    for (int mode : {-1, 8, 100}) {
        // SoftLockRearmFor is checked apart from this list because its fallback is 0, not 255.
        for (auto f : {DasFor, LockDelayFor, AreFor, LineAreFor, ClearDelayFor}) {
            EXPECT_EQ(f(mode, 50), 255);
        }
        EXPECT_EQ(GravityFor(mode, 50), 1);
        EXPECT_EQ(SoftLockRearmFor(mode, 50), 0);
    }
}

TEST(ModeTimingStop500, OverridesEveryMode) {
    // Level 120 would otherwise stop at 200 in mode 1 and at 300 in mode 0, so 500 can only come
    // from the flag. The range takes in the unknown modes -1 and 8.
    for (int mode = -1; mode <= 8; ++mode) EXPECT_EQ(LevelStopFor(mode, 120, true), 500);
}

TEST(RisingGarbage, RatesFallBySectionAndPatternsComeInTurn) {
    EXPECT_EQ(GarbageIntervalFor(0), 13);
    EXPECT_EQ(GarbageIntervalFor(9), 4);
    // Sections past the last keep its interval, and negative ones take the first.
    EXPECT_EQ(GarbageIntervalFor(12), 4);
    EXPECT_EQ(GarbageIntervalFor(-1), 13);

    auto text = [](int index) {
        std::string s;
        // Whatever is not 9 prints as a dot, so the text alone cannot tell 0 from a stray value;
        // the loop over the patterns below checks that.
        for (int i = 0; i < kGarbageRowCells; ++i) s += GarbageRowFor(index)[i] == 9 ? '#' : '.';
        return s;
    };
    EXPECT_EQ(text(0), ".#########");
    EXPECT_EQ(text(8), "..########");
    EXPECT_EQ(text(11), "########..");
    EXPECT_EQ(text(23), "###...####");
    EXPECT_EQ(text(24), text(0));
    // The index wraps both ways. In C++ -1 % 24 is -1, so a plain remainder would read before the
    // first row.
    EXPECT_EQ(text(-1), text(23));
    for (int r = 0; r < kGarbageRowCount; ++r) {
        int holes = 0;
        for (int i = 0; i < kGarbageRowCells; ++i) {
            const int32_t v = GarbageRowFor(r)[i];
            EXPECT_TRUE(v == 0 || v == 9);
            holes += v == 0;
        }
        EXPECT_GE(holes, 1) << "pattern " << r << " would clear itself";
    }
}
