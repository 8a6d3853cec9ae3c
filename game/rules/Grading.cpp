// Grade names, grade-point arithmetic and the invisible-roll conditions.
#include "game/rules/Grading.h"

#include <cassert>

#include "game/engine/ModeTiming.h"

namespace Game {

namespace {

// Turns a game's grade, line clears and timings into shown names, grade points and a verdict on
// the invisible roll. The point gain combines an internal-grade row with the chain multiplier, and
// both lookups pull out-of-range indexes to the nearest entry. The roll verdict is built as a list
// of judged conditions, and the yes-or-no test looks through that list for one not met. Nothing
// here keeps state between calls.
constexpr const char* kGradeNames[] = {"9",  "8",  "7",  "6",  "5",  "4",  "3",
                                       "2",  "1",  "S1", "S2", "S3", "S4", "S5",
                                       "S6", "S7", "S8", "S9", "M",  "GM"};
static_assert(sizeof(kGradeNames) / sizeof(kGradeNames[0]) == kGradeCount, "one per grade");

}  // namespace

bool ShowsGrade(int mode, int grade) {
    switch (ModeRulesOf(mode).gradeShown) {
    case GradeShown::kEvery: return true;
    case GradeShown::kMasterOnly: return grade >= kGradeM;
    case GradeShown::kNever: return false;
    }
    return false;
}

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
    if (lines < 1) return 0;
    if (lines > 4) lines = 4;
    const int points = InternalGradeRowOf(internalGrade).points[lines - 1];
    // The division drops the fraction before the level factor applies, so the order matters: 2
    // points at 12 tenths and level 500 give 24 / 10 = 2, then 2 x 3 = 6, where multiplying first
    // would give 7.
    return (points * ChainMultiplierTenths(chain, lines) / 10) * (level / 250 + 1);
}

void JudgeInvisibleRoll(int playTime, const int sectionTime[10], const int8_t fourLinesBySection[16], int grade,
                        RollCondition conditions[kRollConditionCount]) {
    int n = 0;
    // One rule: the same bound on each of sections first..last.
    auto rule = [&](const char* what, int first, int last, const int* measured, int bound, bool atMost) {
        for (int i = first; i <= last; ++i) {
            const int m = measured[i];
            conditions[n++] = {what, i, m, bound, atMost, atMost ? m <= bound : m >= bound, first, last};
        }
    };
    auto whole = [&](const char* what, int measured, int bound, bool atMost) {
        conditions[n++] = {what, -1, measured, bound, atMost, atMost ? measured <= bound : measured >= bound, -1, -1};
    };
    int fours[kSectionCount], slower[kSectionCount] = {};
    for (int i = 0; i < kSectionCount; ++i) fours[i] = fourLinesBySection[i];
    // Entry 0 has no section before it and stays 0; the rule on this array starts at section 5.
    for (int i = 1; i < kSectionCount; ++i) slower[i] = sectionTime[i] - sectionTime[i - 1];
    whole("play time", playTime, 31500, true);
    rule("section time", 0, 4, sectionTime, 3900, true);
    rule("4-line clears", 0, 4, fours, 2, false);
    // Section 4 gets a second entry here, met whenever its entry above is, since 2 clears also
    // satisfy a bound of 1.
    rule("4-line clears", 4, 8, fours, 1, false);
    // A section may be at most two seconds slower than the one before it.
    rule("slower than the section before", 5, 9, slower, 120, true);
    rule("section time", 9, 9, sectionTime, 2700, true);
    whole("grade", grade, kGradeS9, false);
    // The calls above add 1 + 5 + 5 + 5 + 5 + 1 + 1 = 23 entries; a changed range needs the count
    // changed with it.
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
