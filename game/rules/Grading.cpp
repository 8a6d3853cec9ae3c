// Grade names, grade-point arithmetic and the invisible-roll conditions.
#include "game/rules/Grading.h"

#include <cassert>

namespace Game {

namespace {

// Turns grades into names, line clears into grade points, and a game's totals into a verdict on
// the invisible roll. A grade-point gain multiplies the internal grade's base points by the chain
// multiplier and a level factor. The verdict comes from a list of judged conditions, which a
// caller can also read entry by entry. Nothing here keeps state between calls.
constexpr const char* kGradeNames[] = {"9",  "8",  "7",  "6",  "5",  "4",  "3",
                                       "2",  "1",  "S1", "S2", "S3", "S4", "S5",
                                       "S6", "S7", "S8", "S9", "M",  "GM"};
static_assert(sizeof(kGradeNames) / sizeof(kGradeNames[0]) == kGradeCount, "one per grade");

}  // namespace

const char* GradeName(int grade) {
    return grade >= 0 && grade < kGradeCount ? kGradeNames[grade] : "";
}

const InternalGradeRow& InternalGradeRowOf(int internalGrade) {
    if (internalGrade < 0) internalGrade = 0;
    if (internalGrade >= kInternalGradeCount) internalGrade = kInternalGradeCount - 1;
    return kInternalGrades[internalGrade];
}

int ChainMultiplierTenths(int chain, int lines) {
    if (chain < 0) chain = 0;
    if (chain >= kChainRows) chain = kChainRows - 1;
    if (lines < 1) lines = 1;
    if (lines > 4) lines = 4;
    return kChainMultiplierTenths[chain][lines - 1];
}

int GradePointGain(int internalGrade, int chain, int lines, int level) {
    // Must precede the multiplier lookup, which would raise 0 lines to 1 and also guards the
    // points index.
    if (lines < 1) return 0;
    if (lines > 4) lines = 4;
    const int points = InternalGradeRowOf(internalGrade).points[lines - 1];
    // Division by ten truncates before the level factor applies: internal grade 10, chain 1, one
    // line at level 500 gives 2 x 12 / 10 = 2, then x 3 = 6.
    return (points * ChainMultiplierTenths(chain, lines) / 10) * (level / 250 + 1);
}

void JudgeInvisibleRoll(int playTime, const int sectionTime[10], const int8_t fourLinesBySection[16], int grade,
                        RollCondition conditions[kRollConditionCount]) {
    int n = 0;
    auto add = [&](const char* what, int section, int measured, int bound, bool atMost) {
        // Entries are written before the closing assert checks the count, so a new condition needs
        // kRollConditionCount raised with it.
        conditions[n++] = {what, section, measured, bound, atMost, atMost ? measured <= bound : measured >= bound};
    };
    add("play time", -1, playTime, 31500, true);
    for (int i = 0; i <= 4; ++i) add("section time", i, sectionTime[i], 3900, true);
    for (int i = 0; i <= 4; ++i) add("4-line clears", i, fourLinesBySection[i], 2, false);
    // Section 4 is judged twice; its bound of 2 above already implies this one.
    for (int i = 4; i <= 8; ++i) add("4-line clears", i, fourLinesBySection[i], 1, false);
    // A section may be at most two seconds slower than the one before it.
    for (int i = 4; i <= 8; ++i) add("slower than the section before", i + 1, sectionTime[i + 1] - sectionTime[i], 120, true);
    add("section time", 9, sectionTime[9], 2700, true);
    // A least bound, so M and GM pass too.
    add("grade", -1, grade, kGradeS9, false);
    assert(n == kRollConditionCount && "one entry per condition");
}

bool QualifiesForInvisibleRoll(int playTime, const int sectionTime[10],
                               const int8_t fourLinesBySection[16], int grade) {
    RollCondition conditions[kRollConditionCount];
    JudgeInvisibleRoll(playTime, sectionTime, fourLinesBySection, grade, conditions);
    for (const RollCondition& c : conditions)
        if (!c.met) return false;
    return true;
}

}  // namespace Game
