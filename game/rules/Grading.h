// The tables and pure arithmetic of single-play judgement: shown grade names,
// the mode-3 internal grade and chain tables, grade points, sections and the
// conditions for the invisible end roll.
#pragma once

#include <cstdint>

namespace Game {

constexpr int kGradeCount = 20;
constexpr int kGradeS9 = 17;
constexpr int kGradeM = 18;
constexpr int kGradeGM = 19;
constexpr int kInternalGradeCount = 32;
constexpr int kChainRows = 10;

// Whether a game of the mode shows this grade, in play and on the records screen.
bool ShowsGrade(int mode, int grade);

// One internal grade: the shown grade it entitles to, the frames between two
// decay steps, and the points for clearing 1..4 lines at once.
struct InternalGradeRow {
    int shownGrade;
    int decayFrames;
    int points[4];
};

// shown, decay frames, points for 1, 2, 3, 4 lines
constexpr InternalGradeRow kInternalGrades[] = {
    {0, 125, {10, 20, 40, 50}},  {1, 80, {10, 20, 30, 40}},  {2, 80, {10, 20, 30, 40}},
    {3, 50, {10, 15, 30, 40}},   {4, 45, {10, 15, 20, 40}},  {5, 45, {5, 15, 20, 30}},
    {5, 45, {5, 10, 20, 30}},    {6, 40, {5, 10, 15, 30}},   {6, 40, {5, 10, 15, 30}},
    {7, 40, {5, 10, 15, 30}},    {7, 40, {2, 12, 13, 30}},   {7, 40, {2, 12, 13, 30}},
    {8, 30, {2, 12, 13, 30}},    {8, 30, {2, 12, 13, 30}},   {8, 30, {2, 12, 13, 30}},
    {9, 20, {2, 12, 13, 30}},    {9, 20, {2, 12, 13, 30}},   {9, 20, {2, 12, 13, 30}},
    {10, 20, {2, 12, 13, 30}},   {11, 20, {2, 12, 13, 30}},  {12, 15, {2, 12, 13, 30}},
    {12, 15, {2, 12, 13, 30}},   {12, 15, {2, 12, 13, 30}},  {13, 15, {2, 12, 13, 30}},
    {13, 15, {2, 12, 13, 30}},   {14, 15, {2, 12, 13, 30}},  {14, 15, {2, 12, 13, 30}},
    {15, 15, {2, 12, 13, 30}},   {15, 15, {2, 12, 13, 30}},  {16, 15, {2, 12, 13, 30}},
    {16, 10, {2, 12, 13, 30}},   {17, 10, {2, 12, 13, 30}},
};
static_assert(sizeof(kInternalGrades) / sizeof(kInternalGrades[0]) == kInternalGradeCount,
              "one row per internal grade");

// Multiplier in tenths by chain length (line-clearing pieces in a row before
// this one), columns 1..4 lines.
constexpr int kChainMultiplierTenths[][4] = {
    {10, 10, 10, 10},  // 0
    {12, 14, 15, 10},  // 1
    {12, 15, 18, 10},  // 2
    {14, 16, 20, 10},  // 3
    {14, 17, 22, 10},  // 4
    {14, 18, 23, 10},  // 5
    {14, 19, 24, 10},  // 6
    {15, 20, 25, 10},  // 7
    {15, 21, 26, 10},  // 8
    {20, 25, 30, 10},  // 9
};
static_assert(sizeof(kChainMultiplierTenths) / sizeof(kChainMultiplierTenths[0]) == kChainRows,
              "one row per chain length 0..9");

// "9" .. "1", "S1" .. "S9", "M", "GM"; "" outside 0..19.
const char* GradeName(int grade);
// The internal-grade row, with the index kept within 0..31.
const InternalGradeRow& InternalGradeRowOf(int internalGrade);
// The multiplier for a chain and a clear of lines (1..4, more counts as 4).
// A chain of ten or more keeps the last row: the bonus stops growing once a
// player has strung nine clears together, so a marathon chain cannot run away.
int ChainMultiplierTenths(int chain, int lines);
// Grade points for a clear: (P x M / 10) x (level / 250 + 1).
int GradePointGain(int internalGrade, int chain, int lines, int level);

// Medal kinds (index into medalLevel / medalFlash).
constexpr int kMedalAllClear = 0;
constexpr int kMedalSectionTime = 1;
constexpr int kMedalFourLines = 2;
constexpr int kMedalRecovery = 3;
constexpr int kMedalRotation = 4;
constexpr int kMedalChain = 5;
constexpr int kMedalCount = 6;
constexpr int kMedalFlashFrames = 50;

// gradeFlags bits.
constexpr int kGradeFlagMultiClear = 1;
constexpr int kGradeFlagFreshGradeUp = 16;
constexpr int kGradeFlagEndRoll = 256;
constexpr int kGradeFlagsAtStart = kGradeFlagMultiClear | kGradeFlagFreshGradeUp;

// Mode 4: reaching level 500 before this play time (from level 0) gives "M";
// reaching it later with no mark ends the game with an end roll at 500.
constexpr int kModeFourCutOffFrames = 12288;
constexpr int kModeFourCutOffLevel = 500;

// One condition of the mode-3 invisible roll, judged on a game's state: what it
// measures, the value measured, the bound, whether the bound is a most or a least,
// the section it looks at (-1 for the whole game) and whether it holds. A rule
// judges a run of sections alike (one condition each): ruleFirst..ruleLast are
// the sections of this condition's rule (-1 for the whole game). Section 4 is
// judged by two rules on its 4-line clears, and only the run tells them apart.
struct RollCondition {
    const char* what;
    int section;
    int measured;
    int bound;
    bool atMost;
    bool met;
    int ruleFirst;
    int ruleLast;
};
constexpr int kRollConditionCount = 23;

// Every condition of the invisible roll (type D) on the play time, the section
// times, the 4-line clears per section and the shown grade, in the order the
// rules test them.
void JudgeInvisibleRoll(int playTime, const int sectionTime[10], const int8_t fourLinesBySection[16], int grade,
                        RollCondition conditions[kRollConditionCount]);
// Whether all of them hold.
bool QualifiesForInvisibleRoll(int playTime, const int sectionTime[10],
                               const int8_t fourLinesBySection[16], int grade);

}  // namespace Game
