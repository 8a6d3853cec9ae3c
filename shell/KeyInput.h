// SDL_Stub::CKeyInput: SDL's keyboard state and up to two joysticks turned into the
// players' held flags and the system key hold counters.
#pragma once

#include <cstdint>

#include "game/engine/IKeyInput.h"

struct _SDL_Joystick;

namespace SDL_Stub {

class CConfig;

// The SDL calls the key input makes. The game uses SDL itself; tests hand in a fake key
// state array and fake joysticks (any pointer stands for a joystick handle).
struct KeyInputBackend {
    const uint8_t* (*getKeyState)();
    int (*numJoysticks)();
    _SDL_Joystick* (*joystickOpen)(int index);
    int16_t (*joystickGetAxis)(_SDL_Joystick* joystick, int axis);
    uint8_t (*joystickGetButton)(_SDL_Joystick* joystick, int button);
    int (*joystickNumHats)(_SDL_Joystick* joystick);
    // The hat's position as SDL's bits: 1 up, 2 right, 4 down, 8 left (two for a diagonal).
    uint8_t (*joystickGetHat)(_SDL_Joystick* joystick, int hat);
};

KeyInputBackend SdlKeyInputBackend();

// Number of keyboard layouts that key_type_pl1 / key_type_pl2 choose from.
constexpr int kKeyLayouts = 5;
// A joystick axis must go beyond this (strictly) to count as a direction.
constexpr int kJoystickDeadZone = 3000;
// The stick's axes: 0 steers left and right, 1 up and down.
constexpr int kStickAxisX = 0;
constexpr int kStickAxisY = 1;
// Joysticks the game reads: joystick 0 serves player 1, joystick 1 player 2.
constexpr int kJoystickPlayers = 2;
// The configuration clamps the joystick button numbers to 0..15.
constexpr int kMaxJoystickButton = 15;
// Hats read per joystick; a pad's d-pad is its first hat, and no pad has more than a few.
constexpr int kMaxJoystickHats = 4;

// The four direction flags (up, down, left, right) that a stick position and a hat
// position hold: the d-pad steers exactly as the stick does, so the player's counters
// cannot tell them apart.
struct JoystickDirections {
    bool up, down, left, right;
};
JoystickDirections StickDirections(int axisX, int axisY);
JoystickDirections HatDirections(int hatBits);

// The configuration key of the joystick button that acts as A, B or C (slot 0..2) for
// player 0 or 1: "player1_keyA" .. "player2_keyC".
const char* JoystickButtonKey(int player, int slot);

class CKeyInput : public IKeyInput {
public:
    // Reads its bindings from the program-wide configuration.
    CKeyInput();
    CKeyInput(const CConfig& config, const KeyInputBackend& backend);

    // Opens up to two joysticks and reads the bindings; returns the number of joysticks
    // SDL reports. Call once after SDL_Init, before the first Update.
    int Init();

    void Update() override;
    const int* GetPlayerState(int player) override;
    const int* GetSystemKeys() override;

private:
    const CConfig& config;
    KeyInputBackend backend;
    _SDL_Joystick* joysticks[2] = {nullptr, nullptr};
    int joystickHats[2] = {};              // hats read on each joystick (at most kMaxJoystickHats)
    int keyCodes[2][kPlayerButtons];       // SDL key symbol per button; -1 unbound
    int joystickButtons[2][3] = {};        // joystick buttons acting as A, B, C
    int playerState[2][kPlayerButtons] = {};
    int systemKeys[kSystemKeys] = {};
};

}  // namespace SDL_Stub
