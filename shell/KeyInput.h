// SDL_Stub::CKeyInput: SDL's keyboard state and up to two joysticks turned into the
// players' held flags and the system key hold counters.
#pragma once

#include <cstdint>

#include "shell/IKeyInput.h"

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
};

KeyInputBackend SdlKeyInputBackend();

// Number of keyboard layouts that key_type_pl1 / key_type_pl2 choose from.
constexpr int kKeyLayouts = 5;
// A joystick axis must go beyond this (strictly) to count as a direction.
constexpr int kJoystickDeadZone = 3000;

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
    int keyCodes[2][kPlayerButtons];       // SDL key symbol per button; -1 unbound
    int joystickButtons[2][3] = {};        // joystick buttons acting as A, B, C
    int playerState[2][kPlayerButtons] = {};
    int systemKeys[kSystemKeys] = {};
};

}  // namespace SDL_Stub
