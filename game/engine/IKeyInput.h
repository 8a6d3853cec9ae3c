// The raw input of a frame: seven held flags per player and the system key block.
// Game logic reads it through this interface only.
#pragma once

// Player buttons, in this order: up, down, left, right, A, B, C.
constexpr int kPlayerButtons = 7;
// System key block: [0] Esc hold count, [1..12] F1..F12 hold counts, [24..37] the
// replay studio and records keys' hold counts ([20..22] the studio's practice keys),
// [39] Ctrl held.
constexpr int kSystemKeys = 40;
constexpr int kSysKeyEscape = 0;
constexpr int kSysKeyF1 = 1;  // F(n) is at index n
constexpr int kSysKeyCtrl = 39;
// The replay studio's keys and the records key, as hold counters. They sit on
// keys no player layout and no function key uses.
constexpr int kSysKeyStudioPause = 24;         // P: pause and resume a replay
constexpr int kSysKeyStudioFrameBack = 25;     // [: one frame back
constexpr int kSysKeyStudioFrameForward = 26;  // ]: one frame forward
constexpr int kSysKeyStudioSeekBack = 27;      // J: ten seconds back
constexpr int kSysKeyStudioSeekForward = 28;   // L: ten seconds forward
constexpr int kSysKeyStudioStart = 29;         // Home: the first frame
constexpr int kSysKeyStudioPrevSection = 30;   // Page Up: the start of the section, or of the one before
constexpr int kSysKeyStudioNextSection = 31;   // Page Down: the start of the next section
constexpr int kSysKeyStudioSpeed1 = 32;        // 1..5: speed 1/4, 1/2, 1, 2, 4 (entries 32..36)
constexpr int kStudioSpeeds = 5;
constexpr int kSysKeyRecords = 37;             // R: the records screen
// Practice keys of the studio (entries 20..22, also hold counters).
constexpr int kSysKeyStudioPrevPiece = 20;     // I: to the frame the piece before appeared
constexpr int kSysKeyStudioNextPiece = 21;     // O: to the frame the next piece appears
constexpr int kSysKeyStudioTakeOver = 22;      // T: the player takes the replayed game over

class IKeyInput {
public:
    virtual ~IKeyInput() {}
    // Samples keyboard and joysticks; once per frame, before anything reads the state.
    virtual void Update() = 0;
    // The seven 0/1 flags of player (player mod 2); refreshed in place by Update.
    virtual const int* GetPlayerState(int player) = 0;
    // The 40-entry system key block; refreshed in place by Update.
    virtual const int* GetSystemKeys() = 0;
};
