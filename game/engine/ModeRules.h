// What makes one mode differ from another, one row per mode: the cycle's own
// differences (drops, locking, score, level stops, garbage, the wipe), the
// rules' (queue, roll, grades, marks, medals, visibility, menus) and what the
// screens show of it. Code asks the row of a mode, never the mode's number.
#pragma once

namespace Game {

constexpr int kModeCount = 8;

// Which grades a game shows in play and on the records screen.
enum class GradeShown {
    kNever,       // no grade at all
    kEvery,       // every grade from "9" up
    kMasterOnly,  // only the marks M and GM
};

struct ModeRules {
    // The piece-control cycle.
    bool sonicDrop;           // up drops the piece twenty rows at once
    bool lockWait;            // a lock places the piece at once and waits two frames (long flash)
    int scoreMultiplier;      // every gain counts this many times
    bool levelStopEachHundred;// a stop at every hundred (speed-up sound at each new stop), else one stop at 300
    bool risingGarbage;       // a garbage row rises after enough locks without lines
    bool fieldWipeAtStop;     // the final level wipes the well before the roll
    // The single-play rules.
    int queueTries;           // tries of the next-piece queue against a repeat (4 or 6)
    bool rollOutlivesTopOut;  // a top-out in the end roll empties the well and the roll runs on
    bool grades;              // grade points with decay, the roll type on 999 and the final M or GM
    bool marks;               // from level 0: M for 500 in time, the cut-off at 500, GM at 999
    bool sectionTimeMedals;   // leaving a section fast earns the section-time medal
    int fourLineMedalSteps[3];// 4-line counts that raise the 4-line medal (0: none)
    bool longerSurvivedEnding;// a roll survived to its end waits 240 frames more before the wipe
    bool visibilityChallenge; // the stack fades from level 700 and is gone from 900
    int rollTimerStep;        // roll-timer units a frame: 1 gives a 61 s roll, 2 a 31 s one
    // The menus and screens.
    bool menuEntry;           // reached from the mode menu, with a configured name (mode1..mode6)
    int levelMenuLength;      // entries of the level list offered; 0 starts at level 0 at once
    int musicRow;             // row of the music table its game plays
    GradeShown gradeShown;    // the grade in play and on the records screen
    bool listShowsGrade;      // the demo-list line shows the grade
    bool sectionPanelHalves;  // the section panel shows the 1ST HALF and 2ND HALF times
};

//   sonic lockWait score stop100 garbage wipe | tries outlives grades marks secMedal 4-line steps
//   longer visibility rollStep | entry levels music gradeShown listGrade halves
inline constexpr ModeRules kModeRules[] = {
    // 0: gentle curve to 300, six-fold score, the roll survives a top-out
    {true, false, 6, false, false, false, 4, true, false, false, false, {0, 0, 0}, false, false, 2,
     true, 0, 0, GradeShown::kNever, false, false},
    // 1: no sonic drop, pieces placed at once
    {false, true, 1, true, false, false, 4, false, false, false, false, {0, 0, 0}, false, false, 2,
     true, 10, 1, GradeShown::kNever, false, true},
    // 2: rising garbage
    {true, false, 1, true, true, false, 6, false, false, false, false, {0, 0, 0}, false, false, 2,
     true, 10, 1, GradeShown::kNever, false, true},
    // 3: grades, the wipe at 999 and the long roll
    {true, false, 1, true, false, true, 6, false, true, false, false, {10, 20, 36}, false, false, 1,
     true, 11, 2, GradeShown::kEvery, true, true},
    // 4: 20G, the marks and section-time medals
    {true, false, 1, true, false, false, 6, true, false, true, true, {5, 10, 17}, true, false, 2,
     true, 10, 3, GradeShown::kMasterOnly, false, true},
    // 5: doubles
    {true, false, 1, false, false, false, 6, false, false, false, false, {0, 0, 0}, false, false, 2,
     true, 0, 0, GradeShown::kNever, false, true},
    // 6: the visibility challenge
    {true, false, 1, true, false, false, 6, false, false, false, false, {0, 0, 0}, false, true, 2,
     false, 7, 1, GradeShown::kNever, false, true},
    // 7: 20G with the shortest delays, the roll survives a top-out
    {true, false, 1, true, false, false, 6, true, false, false, false, {0, 0, 0}, false, false, 2,
     false, 10, 3, GradeShown::kNever, false, true},
};
static_assert(sizeof(kModeRules) / sizeof(kModeRules[0]) == kModeCount, "one row per mode");

// What a number outside the modes gets: the plainest behaviour of every column.
inline constexpr ModeRules kUnknownModeRules = {
    true, false, 1, true, false, false, 6, false, false, false, false, {0, 0, 0}, false, false, 2,
    false, 0, 0, GradeShown::kNever, false, true};

constexpr bool KnownMode(int mode) { return mode >= 0 && mode < kModeCount; }
constexpr const ModeRules& ModeRulesOf(int mode) {
    return KnownMode(mode) ? kModeRules[mode] : kUnknownModeRules;
}

}  // namespace Game
