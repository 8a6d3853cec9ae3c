// Per-mode delay and speed tables of the piece-control cycle, and mode 2's
// rising-garbage rates and row patterns.
#include "game/engine/ModeTiming.h"

namespace Game {
namespace {

// Gravity in 1/64 rows per frame, one entry per ten levels.
// Table A, levels 0..499.
constexpr int kGravityA[] = {
    1,   1,   1,   2,   3,   4,   5,   6,   8,   16,   // 0..99
    20,  20,  24,  24,  27,  27,  32,  32,  36,  36,   // 100..199
    1,   1,   8,   16,  40,  64,  64,  64,  64,  64,   // 200..299
    128, 128, 128, 192, 192, 192, 256, 256, 256, 256,  // 300..399
    320, 320, 256, 256, 256, 192, 192, 192, 192, 192,  // 400..499
};
static_assert(sizeof(kGravityA) / sizeof(kGravityA[0]) == 50, "table A covers levels 0..499");

// Table B, levels 0..299.
constexpr int kGravityB[] = {
    1, 1, 1, 2, 2,  3,  3,  4,  4,  5,   // 0..99
    1, 1, 2, 2, 4,  4,  5,  5,  8,  8,   // 100..199
    1, 2, 4, 6, 8, 12, 16, 24, 32, 48,   // 200..299
};
static_assert(sizeof(kGravityB) / sizeof(kGravityB[0]) == 30, "table B covers levels 0..299");

// Fixed delays, in frames, of a mode whose delays do not change by section.
struct FixedDelays {
    // CPlay moves a held piece sideways when the hold counter is 1 and again on every frame it
    // exceeds this value, so 15 repeats from count 16 on.
    int das;
    // CPlay tests the lock counter for equality with this number, not for reaching it. Values
    // below 21 also make the piece's shade climb from the first count instead of after count 11.
    int lockDelay;
    // Must be at least 2, as must lineAre: StepLineAre raises the level and clears activeFrames on
    // frame areFrames - 1, and frames count from 1, so a value of 1 would skip both.
    int are;
    int lineAre;
    // Zero makes StepLocked collapse the rows itself and skip StepLineClear, which is where the
    // field wipe starts. A mode with fieldWipeAtStop therefore needs a nonzero value at its final
    // level.
    int clearDelay;
};
constexpr FixedDelays kStandardDelays = {15, 31, 27, 26, 42};
constexpr FixedDelays kVanishingClearDelays = {15, 31, 27, 26, 0};
constexpr FixedDelays kQuickDelays = {7, 18, 13, 7, 6};

// Per-section delays, in frames, sections 0..9.
struct SectionDelays {
    // Write out all ten entries in each array. A shorter list still compiles and fills the rest
    // with zeros, and no assertion here catches it.
    int das[kSectionCount];
    int lockDelay[kSectionCount];
    int are[kSectionCount];
    int lineAre[kSectionCount];
    int clearDelay[kSectionCount];
};
constexpr SectionDelays kShorteningFrom500 = {
    {15, 15, 15, 15, 15, 9, 9, 9, 9, 7},
    {31, 31, 31, 31, 31, 31, 31, 31, 31, 18},
    {26, 26, 26, 26, 26, 26, 26, 17, 13, 13},
    {26, 26, 26, 26, 26, 26, 17, 13, 7, 7},
    {40, 40, 40, 40, 40, 25, 16, 12, 6, 6},
};
constexpr SectionDelays kShorteningEverySection = {
    {11, 11, 10, 9, 7, 7, 7, 7, 7, 7},
    {31, 27, 23, 19, 16, 16, 16, 16, 16, 16},
    {17, 13, 13, 7, 6, 5, 5, 5, 5, 5},
    {13, 7, 7, 7, 6, 5, 5, 5, 5, 5},
    {12, 6, 6, 6, 5, 4, 4, 4, 4, 4},
};
constexpr SectionDelays kShortest = {
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {16, 16, 16, 16, 16, 15, 15, 14, 14, 14},
    {5, 5, 5, 4, 4, 4, 4, 3, 3, 2},
    {5, 5, 5, 4, 4, 4, 4, 3, 3, 2},
    {4, 4, 4, 3, 3, 3, 3, 2, 2, 2},
};

// Which gravity table a mode follows.
enum class GravityCurve { kTableA, kTableB, kAlways20G };

// One row per mode: its gravity, its delays (per section when sections is set,
// else fixed) and the level below which held down locks every piece (0: never).
struct ModeTimingRow {
    GravityCurve gravity;
    // Ignored when sections is set; DelayFor tests that pointer first.
    FixedDelays fixed;
    const SectionDelays* sections;
    // The comparison is strict: 900 re-arms down through level 899 and stops at 900. With 0 no
    // clamped level is lower, so it stays off.
    int softLockRearmBelowLevel;
};
constexpr FixedDelays kPerSection = {0, 0, 0, 0, 0};
// Indexed directly by mode number, so row order matters; the assertion below checks only the
// count.
constexpr ModeTimingRow kTiming[] = {
    {GravityCurve::kTableB, kStandardDelays, nullptr, 0},                      // mode 0
    {GravityCurve::kTableA, kStandardDelays, nullptr, 0},                      // mode 1
    {GravityCurve::kTableA, kStandardDelays, nullptr, 0},                      // mode 2
    {GravityCurve::kTableA, kPerSection, &kShorteningFrom500, 900},            // mode 3
    {GravityCurve::kAlways20G, kPerSection, &kShorteningEverySection, 0},      // mode 4
    {GravityCurve::kTableB, kVanishingClearDelays, nullptr, 0},                // mode 5
    {GravityCurve::kTableA, kQuickDelays, nullptr, 0},                         // mode 6
    {GravityCurve::kAlways20G, kPerSection, &kShortest, 0},                    // mode 7
};
static_assert(sizeof(kTiming) / sizeof(kTiming[0]) == kModeCount, "one row per mode");

// Locks without lines before a garbage row rises, sections 0..9.
constexpr int kGarbageInterval[] = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
static_assert(sizeof(kGarbageInterval) / sizeof(kGarbageInterval[0]) == kSectionCount,
              "one rate per section");

// Garbage rows, left to right over the ten inside columns; 9 block, 0 hole.
constexpr int32_t G = 9;
// CPlay walks these rows in order from index 0 in every game, so reordering them changes the
// garbage a mode 2 player meets.
constexpr int32_t kGarbageRows[][kGarbageRowCells] = {
    {0, G, G, G, G, G, G, G, G, G},  // 1  .#########
    {0, G, G, G, G, G, G, G, G, G},  // 2  .#########
    {0, G, G, G, G, G, G, G, G, G},  // 3  .#########
    {0, G, G, G, G, G, G, G, G, G},  // 4  .#########
    {G, G, G, G, G, G, G, G, G, 0},  // 5  #########.
    {G, G, G, G, G, G, G, G, G, 0},  // 6  #########.
    {G, G, G, G, G, G, G, G, G, 0},  // 7  #########.
    {G, G, G, G, G, G, G, G, G, 0},  // 8  #########.
    {0, 0, G, G, G, G, G, G, G, G},  // 9  ..########
    {0, G, G, G, G, G, G, G, G, G},  // 10 .#########
    {0, G, G, G, G, G, G, G, G, G},  // 11 .#########
    {G, G, G, G, G, G, G, G, 0, 0},  // 12 ########..
    {G, G, G, G, G, G, G, G, G, 0},  // 13 #########.
    {G, G, G, G, G, G, G, G, G, 0},  // 14 #########.
    {G, G, 0, G, G, G, G, G, G, G},  // 15 ##.#######
    {G, 0, 0, G, G, G, G, G, G, G},  // 16 #..#######
    {G, 0, G, G, G, G, G, G, G, G},  // 17 #.########
    {G, G, G, G, G, G, G, 0, G, G},  // 18 #######.##
    {G, G, G, G, G, G, G, 0, 0, G},  // 19 #######..#
    {G, G, G, G, G, G, G, G, 0, G},  // 20 ########.#
    {G, G, G, G, 0, 0, G, G, G, G},  // 21 ####..####
    {G, G, G, G, 0, 0, G, G, G, G},  // 22 ####..####
    {G, G, G, G, 0, G, G, G, G, G},  // 23 ####.#####
    {G, G, G, 0, 0, 0, G, G, G, G},  // 24 ###...####
};
static_assert(sizeof(kGarbageRows) / sizeof(kGarbageRows[0]) == kGarbageRowCount,
              "24 garbage patterns");

// The one stop of a mode without a stop at every hundred.
constexpr int kOneStopLevel = 300;

// Keeps table indexes in range, including for callers that pass level - 1, which is -1 at level 0.
int ClampLevel(int level) {
    if (level < 0) return 0;
    if (level > kMaxLevel) return kMaxLevel;
    return level;
}

// Selects one column of the delay tables.
template <typename FixedField, typename SectionField>
int DelayFor(int mode, int level, FixedField fixedField, SectionField sectionField) {
    // Has to come before the lookup, since mode indexes kTiming unchecked.
    if (!KnownMode(mode)) return kUnknownModeDelay;
    const ModeTimingRow& row = kTiming[mode];
    if (row.sections) return (row.sections->*sectionField)[SectionOf(level)];
    return row.fixed.*fixedField;
}

}  // namespace

int SectionOf(int level) { return ClampLevel(level) / 100; }

int GravityFor(int mode, int level) {
    level = ClampLevel(level);
    const int i = level / 10;
    // Splits a ten-level step by the last digit: 0..3 adds 0, 4..7 adds 8, 8 and 9 add 16.
    const int fraction = ((level % 10) / 4) * 8;  // 0, 8 or 16
    if (!KnownMode(mode)) return 1;
    switch (kTiming[mode].gravity) {
    case GravityCurve::kTableA:
        // Levels 230..250 climb inside each table step: 246 reads entry 24, which is 40, and adds
        // 8 for 48. At 250 the addition is 0, giving a plain 64.
        if (level >= 230 && level <= 250) return kGravityA[i] + fraction;
        if (level < 500) return kGravityA[i];
        // Table A ends at level 499, so higher levels must return before any lookup.
        return kGravity20G;
    case GravityCurve::kTableB:
        if (level < 270) return kGravityB[i];
        if (level < 300) return kGravityB[i] + fraction;
        return kGravity20G;
    case GravityCurve::kAlways20G:
        return kGravity20G;
    }
    return 1;
}

int DasFor(int mode, int level) {
    return DelayFor(mode, level, &FixedDelays::das, &SectionDelays::das);
}

int LockDelayFor(int mode, int level) {
    return DelayFor(mode, level, &FixedDelays::lockDelay, &SectionDelays::lockDelay);
}

int AreFor(int mode, int level) {
    return DelayFor(mode, level, &FixedDelays::are, &SectionDelays::are);
}

// Asking with level - 1 keeps the delay of the section just left: a mode 3 clear that reaches 700
// asks for 699 and waits 17 frames, not 13.
int LineAreFor(int mode, int level) {
    return DelayFor(mode, level, &FixedDelays::lineAre, &SectionDelays::lineAre);
}

// CPlay asks with the level already raised by the clear, so a mode 3 clear reaching 500 holds its
// rows 25 frames, not 40.
int ClearDelayFor(int mode, int level) {
    return DelayFor(mode, level, &FixedDelays::clearDelay, &SectionDelays::clearDelay);
}

// Step ORs this into downReleased every frame, so 1 cancels the one-lock-per-press rule while down
// stays held.
int SoftLockRearmFor(int mode, int level) {
    return (KnownMode(mode) && ClampLevel(level) < kTiming[mode].softLockRearmBelowLevel) ? 1 : 0;
}

int LevelStopFor(int mode, int level, bool stopAt500) {
    // Tested first, so it overrides even an unknown mode or the single stop at 300.
    if (stopAt500) return 500;
    if (!KnownMode(mode)) return kUnknownModeLevelStop;
    if (!kModeRules[mode].levelStopEachHundred) return kOneStopLevel;
    level = ClampLevel(level);
    // The formula below would give 1000 here. With this cap, a level in a mode with a stop at
    // every hundred can equal its stop only at 999, which StepLocked relies on to report the final
    // level.
    if (level >= 900) return kMaxLevel;
    // An exact hundred already gives the next stop: 299 yields 300, but 300 yields 400. That
    // change is what StepLocked detects to play the speed-up sound.
    return (level / 100 + 1) * 100;
}

// The counter compared with this keeps its remainder and survives line clears: 12 locks at level
// 99, then a clear to 100, make the next lock the 13th against an interval of 12, so a row rises
// and 1 carries over.
int GarbageIntervalFor(int section) {
    if (section < 0) section = 0;
    if (section >= kSectionCount) section = kSectionCount - 1;
    return kGarbageInterval[section];
}

const int32_t* GarbageRowFor(int index) {
    int row = index % kGarbageRowCount;
    // C++ remainders keep the sign of the index, so -1 becomes row 23 rather than reading before
    // the table.
    if (row < 0) row += kGarbageRowCount;
    return kGarbageRows[row];
}

}  // namespace Game
