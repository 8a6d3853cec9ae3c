// The raw input of a frame: seven held flags per player and the system key block.
// Game logic reads it through this interface only.
#pragma once

// Player buttons, in this order: up, down, left, right, A, B, C.
constexpr int kPlayerButtons = 7;
// System key block: [0] Esc hold count, [1..12] F1..F12 hold counts, [39] Ctrl held.
constexpr int kSystemKeys = 40;
constexpr int kSysKeyEscape = 0;
constexpr int kSysKeyF1 = 1;  // F(n) is at index n
constexpr int kSysKeyCtrl = 39;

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
