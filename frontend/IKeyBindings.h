// The key input as the settings screen sees it: which keyboard key and which pad
// button each player button has, changed at once, and the key or pad button that
// went down this frame, to bind it.
#pragma once

// Pad buttons a player can bind: the ones acting as A, B and C (the stick and the
// d-pad always steer).
constexpr int kPadButtonSlots = 3;
// No key, no pad button.
constexpr int kNoBinding = -1;

class IKeyBindings {
public:
    virtual ~IKeyBindings() {}
    // The key symbol (SDL 1.2) of button 0..6 of player 0 or 1; kNoBinding when unbound.
    virtual int KeyCode(int player, int button) const = 0;
    // Binds button of player to a key symbol from the next sample on.
    virtual void SetKeyCode(int player, int button, int symbol) = 0;
    // The pad button acting as A, B or C (slot 0..2) for player.
    virtual int PadButton(int player, int slot) const = 0;
    virtual void SetPadButton(int player, int slot, int button) = 0;
    // The key that went down in the last sample, or kNoBinding.
    virtual int PressedKey() const = 0;
    // The button of player's pad that went down in the last sample, or kNoBinding.
    virtual int PressedPadButton(int player) const = 0;
    // Whether the game keeps symbol for itself (Esc, function keys, Ctrl, the studio keys).
    virtual bool IsSystemKey(int symbol) const = 0;
};
