// Per-mode delays and speeds of the piece-control cycle as functions of
// (mode, level), and the rising-garbage data of mode 2.
#pragma once

#include <cstdint>

#include "game/engine/ModeRules.h"

namespace Game {

constexpr int kMaxLevel = 999;
constexpr int kSectionCount = 10;
// Gravity in 1/64 rows per frame: one row, and twenty rows (the piece lands at once).
constexpr int kGravityOneRow = 64;
constexpr int kGravity20G = 1280;
// What every delay function returns for a mode outside 0..7.
constexpr int kUnknownModeDelay = 255;
constexpr int kUnknownModeLevelStop = 65535;

// The end roll runs until rollTimer reaches kRollEndTimer, counted by the mode's
// roll-timer step a frame: a step of one gives 3690 frames, of two 1845.
constexpr int kRollEndTimer = 3690;
constexpr int RollTimerStepFor(int mode) { return ModeRulesOf(mode).rollTimerStep; }
constexpr int RollFramesFor(int mode) { return kRollEndTimer / RollTimerStepFor(mode); }

// Section of a level: level / 100 with the level kept within 0..999, so 999 is
// in section 9. Every per-section table and count (timings, section times) uses it.
int SectionOf(int level);

// All take (mode, level); the level is kept within 0..999.
int GravityFor(int mode, int level);     // 1/64 rows per frame
int DasFor(int mode, int level);         // frames before auto-shift repeats
int LockDelayFor(int mode, int level);   // frames a landed piece waits
int AreFor(int mode, int level);         // frames after a lock that cleared nothing
int LineAreFor(int mode, int level);     // frames after a collapse (asked with level - 1)
int ClearDelayFor(int mode, int level);  // frames cleared rows stay; 0 collapses at once
int SoftLockRearmFor(int mode, int level);  // 1: held down locks every piece
// The level stop; 500 whenever stopAt500 is set.
int LevelStopFor(int mode, int level, bool stopAt500 = false);

// Rising garbage (mode 2).
constexpr int kGarbageRowCount = 24;
constexpr int kGarbageRowCells = 10;
// Locks without lines before one garbage row rises, for section 0..9
// (sections outside are kept within 0..9).
int GarbageIntervalFor(int section);
// Garbage row pattern index mod 24: ten cell values, 0 hole, 9 garbage.
const int32_t* GarbageRowFor(int index);

}  // namespace Game
