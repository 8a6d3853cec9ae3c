// CSinglePlay's judgements of the player: medals and line statistics after
// every lock, the grade points with their decay and the roll-type and
// final-grade decisions, and the M and GM marks with the 500 cut-off.
#include "game/engine/Well.h"
#include "game/rules/Grading.h"
#include "game/engine/ModeTiming.h"
#include "game/rules/SinglePlay.h"

namespace Game {

namespace {

constexpr int kMedalTopLevel = 3;
constexpr int kRecoveryArmBlocks = 150;
constexpr int kRecoveryDoneBlocks = 70;
static_assert(sizeof(ModeRules::fourLineMedalSteps) / sizeof(int) == kMedalTopLevel, "one step per medal level");

// Section-time medal for mode 4: a section left in fewer frames than the
// limit earns (at least) that medal level.
struct SectionTimeStep {
    int belowFrames;
    int medalLevel;
};
constexpr SectionTimeStep kSectionTimeSteps[] = {{2700, 3}, {3000, 2}, {3300, 1}};
static_assert(sizeof(kSectionTimeSteps) / sizeof(kSectionTimeSteps[0]) == kMedalTopLevel,
              "one row per medal level");

bool Contains(const int (&steps)[kMedalTopLevel], int value) {
    for (int v : steps)
        if (v == value) return true;
    return false;
}

}  // namespace

void CSinglePlay::FlashMedal(int kind, int shownLevel) {
    medalFlash[kind] = shownLevel * 256 + kMedalFlashFrames;
    Sound("SND_SE_MEDAL");
}

void CSinglePlay::RaiseMedal(int kind) {
    if (medalLevel[kind] < kMedalTopLevel) ++medalLevel[kind];
    FlashMedal(kind, medalLevel[kind]);
}

// Rotations are judged when a clear passes 300 or 500 (five turns per six
// pieces) and when it lands on 999 exactly (six per five). Each judgement
// starts the count again.
void CSinglePlay::JudgeRotations(int before, int after) {
    if ((before < 300 && after > 300) || (before < 500 && after > 500)) {
        if (6 * rotationSum >= 5 * rotationPieces) RaiseMedal(kMedalRotation);
        rotationSum = 0;
        rotationPieces = 0;
    }
    if (after == 999 && before < 999) {
        if (5 * rotationSum >= 6 * rotationPieces) RaiseMedal(kMedalRotation);
        rotationSum = 0;
        rotationPieces = 0;
    }
}

void CSinglePlay::JudgeSectionTime(int section) {
    if (section < 0 || section >= 10) return;
    const int t = sectionTime[section];
    for (const SectionTimeStep& step : kSectionTimeSteps) {
        if (t < step.belowFrames) {
            if (medalLevel[kMedalSectionTime] < step.medalLevel)
                medalLevel[kMedalSectionTime] = step.medalLevel;
            // The flash shows this judgement even when the medal stays higher.
            FlashMedal(kMedalSectionTime, step.medalLevel);
            return;
        }
    }
}

// Called after every lock of normal play; the cleared rows are empty but not
// yet collapsed and the cycle's level is still the one before the clear.
void CSinglePlay::OnLinesCleared(int lines) {
    const ModeRules& rules = ModeRulesOf(play.mode);
    const int before = play.previousLevel;
    const int after = before + lines;
    if (lines > 0) {
        JudgeRotations(before, after);
        const int size = lines > 4 ? 4 : lines;
        ++clearsBySize[size - 1];
        if (lines == 4) {
            int section = after / 100;
            if (section < 0) section = 0;
            if (section > 15) section = 15;
            ++fourLinesBySection[section];
            if (Contains(rules.fourLineMedalSteps, clearsBySize[3])) RaiseMedal(kMedalFourLines);
        }
    }
    if (lines >= 2) {
        ++multiClearChain;
        const int chainMedal = medalLevel[kMedalChain];
        if ((chainMedal == 0 && multiClearChain == 4) ||
            (chainMedal == 1 && multiClearChain == 5) ||
            (chainMedal == 2 && multiClearChain == 7))
            RaiseMedal(kMedalChain);
    }
    if (lines == 0) multiClearChain = 0;

    const int blocks = well.CountBlocks();
    if (blocks == 0) {
        allClearTimer = kAllClearFrames;
        if (medalLevel[kMedalAllClear] < kMedalTopLevel) RaiseMedal(kMedalAllClear);
    }
    if (blocks >= kRecoveryArmBlocks) recoveryArmed = 1;
    if (recoveryArmed && blocks <= kRecoveryDoneBlocks) {
        recoveryArmed = 0;
        // At the top level a recovery still flashes and sounds.
        RaiseMedal(kMedalRecovery);
    }
    if (rules.sectionTimeMedals && before / 100 != after / 100) JudgeSectionTime(before / 100);
    if (rules.grades) AddGradePoints(lines);
}

void CSinglePlay::AddGradePoints(int lines) {
    if (lines <= 0) {
        gradeFlags &= ~kGradeFlagMultiClear;
        gradeChain = 0;
        return;
    }
    gradeFlags &= ~kGradeFlagFreshGradeUp;
    if (lines >= 2) gradeFlags |= kGradeFlagMultiClear;
    gradePoints += GradePointGain(internalGrade, gradeChain, lines, play.level);
    if (gradePoints >= 100) {
        gradeFlags |= kGradeFlagFreshGradeUp;
        decayCounter = 0;
        if (internalGrade < kInternalGradeCount - 1) {
            ++internalGrade;
            gradePoints = 0;
        }
    }
    if (grade < InternalGradeRowOf(internalGrade).shownGrade) {
        ++grade;
        gradeFlash = kGradeFlashStart;
        Sound("SND_SE_GRADEUP");
    }
    ++gradeChain;
}

// Points decay only while a piece is in play and no multi-line chain, fresh
// grade-up or end roll holds them.
void CSinglePlay::GradeUpkeep() {
    if (play.previousPhase == kPhaseActive && play.phase != kPhaseLocked &&
        play.phase != kPhaseLockWait && gradeFlags == 0)
        ++decayCounter;
    if (decayCounter >= InternalGradeRowOf(internalGrade).decayFrames) {
        decayCounter = 0;
        if (gradePoints > 0) --gradePoints;
    }
}

void CSinglePlay::DecideRollType() {
    rollType = QualifiesForInvisibleRoll(playTime, sectionTime, fourLinesBySection, grade) ? 3 : 0;
}

void CSinglePlay::FinalGradeCheck() {
    if (rollFrames > 0 && rollType == 3 && grade == kGradeS9) {
        gradeFlash = kGradeFlashStart;
        Sound("SND_SE_GRADEUP");
        // More roll frames than a full roll less one: the whole invisible roll was survived.
        grade = rollFrames > RollFramesFor(play.mode) - 1 ? kGradeGM : kGradeM;
    }
}

// The final level's "GM" sounds when the cycle ends the line-clear delay with the
// stop reached, in every mode. Mode 4's 999 and its cut-off arrive on such a clear,
// so their mark only sounds when no such delay is pending (the cycle then stays
// silent): each moment is heard once. The M at 500 in time has no stop and always sounds.
bool CSinglePlay::CycleWillSoundGm() const {
    return play.phase == kPhaseLineClear && play.clearState == kClearReachedStop;
}

void CSinglePlay::ModeFourMarks() {
    const int s = play.previousLevel;
    const int v = play.level;
    if (s < kModeFourCutOffLevel && v >= kModeFourCutOffLevel) {
        if (grade < kGradeM && playTime < kModeFourCutOffFrames) {
            Sound("SND_SE_GM");
            grade = kGradeM;
            gradeFlash = kGradeFlashStart;
        } else if (grade == 0 && playTime >= kModeFourCutOffFrames) {
            // Too slow: the game ends with an end roll at level 500.
            static_assert(kModeFourCutOffLevel == 500, "the cycle holds a game cut off at 500");
            play.HoldAtLevel500();
            if (!CycleWillSoundGm()) Sound("SND_SE_GM");
        }
    }
    if (s < 999 && v == 999 && grade < kGradeGM) {
        if (!CycleWillSoundGm()) Sound("SND_SE_GM");
        grade = kGradeGM;
        gradeFlash = kGradeFlashStart;
    }
}

}  // namespace Game
