// Key input: the five keyboard layouts, the joystick stick, d-pad and buttons merged by
// OR, and the hold counters of Esc, F1 to F12, the replay studio's keys and Ctrl.
#include "shell/KeyInput.h"

#include <SDL.h>

#include <cassert>

#include "shell/Config.h"

namespace SDL_Stub {
namespace {

// SDL 1.2 key symbols per layout row; columns up, down, left, right, A, B, C.
constexpr int kLayouts[kKeyLayouts][kPlayerButtons] = {
    {SDLK_s, SDLK_x, SDLK_z, SDLK_c, SDLK_b, SDLK_n, SDLK_m},
    {SDLK_s, SDLK_x, SDLK_z, SDLK_c, SDLK_m, SDLK_COMMA, SDLK_PERIOD},
    {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_KP1, SDLK_KP2, SDLK_KP3},
    {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_z, SDLK_x, SDLK_c},
    {SDLK_8, SDLK_w, SDLK_LEFT, SDLK_MINUS, SDLK_d, SDLK_m, SDLK_t},
};
static_assert(sizeof(kLayouts) / sizeof(kLayouts[0]) == kKeyLayouts, "one row per key_type value");

// The replay studio's and the records screen's keys: system block entry, SDL key.
struct StudioKey {
    // Index into systemKeys, which has kSystemKeys entries.
    int entry;
    // Index into SDL's key state array.
    int symbol;
};
// Update walks this table, so a new row is enough to give a key its counter. Each entry needs a
// single key: with two rows on one entry, the later key, when up, would reset the count of the
// earlier one.
constexpr StudioKey kStudioKeys[] = {
    {kSysKeyStudioPause, SDLK_p},
    {kSysKeyStudioFrameBack, SDLK_LEFTBRACKET},
    {kSysKeyStudioFrameForward, SDLK_RIGHTBRACKET},
    {kSysKeyStudioSeekBack, SDLK_j},
    {kSysKeyStudioSeekForward, SDLK_l},
    {kSysKeyStudioStart, SDLK_HOME},
    {kSysKeyStudioPrevSection, SDLK_PAGEUP},
    {kSysKeyStudioNextSection, SDLK_PAGEDOWN},
    {kSysKeyStudioSpeed1 + 0, SDLK_1},
    {kSysKeyStudioSpeed1 + 1, SDLK_2},
    {kSysKeyStudioSpeed1 + 2, SDLK_3},
    {kSysKeyStudioSpeed1 + 3, SDLK_4},
    {kSysKeyStudioSpeed1 + 4, SDLK_5},
    {kSysKeyRecords, SDLK_r},
    {kSysKeyStudioPrevPiece, SDLK_i},
    {kSysKeyStudioNextPiece, SDLK_o},
    {kSysKeyStudioTakeOver, SDLK_t},
};
// The speed keys take consecutive entries; if they reached kSysKeyRecords, two keys would drive
// one counter.
static_assert(kSysKeyStudioSpeed1 + kStudioSpeeds - 1 < kSysKeyRecords, "speed keys before the records key");

// Configuration keys of the joystick buttons acting as A, B, C, per player.
constexpr const char* kButtonKeys[2][3] = {
    {"player1_keyA", "player1_keyB", "player1_keyC"},
    {"player2_keyA", "player2_keyB", "player2_keyC"},
};
constexpr const char* kLayoutKeys[2] = {"key_type_pl1", "key_type_pl2"};

// SDL owns this array and brings it up to date when events are pumped, so the event loop has to
// run for Update to see new key presses.
const uint8_t* SdlGetKeyState() { return SDL_GetKeyState(nullptr); }
int SdlNumJoysticks() { return SDL_NumJoysticks(); }
_SDL_Joystick* SdlJoystickOpen(int index) { return SDL_JoystickOpen(index); }
int16_t SdlJoystickGetAxis(_SDL_Joystick* j, int axis) { return SDL_JoystickGetAxis(j, axis); }
uint8_t SdlJoystickGetButton(_SDL_Joystick* j, int button) { return SDL_JoystickGetButton(j, button); }
int SdlJoystickNumHats(_SDL_Joystick* j) { return SDL_JoystickNumHats(j); }
uint8_t SdlJoystickGetHat(_SDL_Joystick* j, int hat) { return SDL_JoystickGetHat(j, hat); }

// Advances a hold counter: frames the key has been down, 0 when up.
void Hold(int& counter, bool down) { counter = down ? counter + 1 : 0; }

// ORs a joystick's directions into a player's up, down, left and right flags.
void HoldDirections(int* state, const JoystickDirections& d) {
    // Only ORs, so a centred stick or hat never clears a direction that the keyboard or another
    // hat holds.
    state[0] |= d.up;
    state[1] |= d.down;
    state[2] |= d.left;
    state[3] |= d.right;
}

}  // namespace

KeyInputBackend SdlKeyInputBackend() {
    return KeyInputBackend{&SdlGetKeyState,       &SdlNumJoysticks,    &SdlJoystickOpen, &SdlJoystickGetAxis,
                           &SdlJoystickGetButton, &SdlJoystickNumHats, &SdlJoystickGetHat};
}

const char* JoystickButtonKey(int player, int slot) {
    assert(slot >= 0 && slot < 3 && "a joystick button acts as A, B or C");
    return kButtonKeys[player & 1][slot];
}

// SDL's Y axis grows downwards, so a negative Y is up. The comparison is strict: 3000 gives no
// direction, 3001 on X gives right and -3001 gives left.
JoystickDirections StickDirections(int axisX, int axisY) {
    return JoystickDirections{axisY < -kJoystickDeadZone, axisY > kJoystickDeadZone, axisX < -kJoystickDeadZone,
                              axisX > kJoystickDeadZone};
}

// A diagonal sets two flags: bits 3 (1 up + 2 right) give up and right.
JoystickDirections HatDirections(int hatBits) {
    return JoystickDirections{(hatBits & SDL_HAT_UP) != 0, (hatBits & SDL_HAT_DOWN) != 0,
                              (hatBits & SDL_HAT_LEFT) != 0, (hatBits & SDL_HAT_RIGHT) != 0};
}

CKeyInput::CKeyInput() : CKeyInput(TheConfig(), SdlKeyInputBackend()) {}

// Keeps a reference to cfg, which must outlive this object. The bindings are not read here but in
// Init.
CKeyInput::CKeyInput(const CConfig& cfg, const KeyInputBackend& b) : config(cfg), backend(b) {
    // keyCodes has no initialiser of its own; -1 leaves each button unbound, so an Update before
    // Init reads no stray index.
    for (auto& player : keyCodes) {
        for (int& code : player) code = -1;
    }
}

int CKeyInput::Init() {
    const int n = backend.numJoysticks();
    for (int i = 0; i < kJoystickPlayers; ++i) {
        // A joystick that is absent or fails to open is null here, and Update then uses the
        // keyboard alone for that player.
        joysticks[i] = (i < n) ? backend.joystickOpen(i) : nullptr;
        const int hats = joysticks[i] ? backend.joystickNumHats(joysticks[i]) : 0;
        // SDL reports an error as a negative count, which becomes 0; a count of 9 becomes 4.
        joystickHats[i] = hats < 0 ? 0 : (hats > kMaxJoystickHats ? kMaxJoystickHats : hats);
    }
    for (int p = 0; p < 2; ++p) {
        const int row = config.GetInt(kLayoutKeys[p]);
        // A layout number outside the table unbinds all seven of the player's buttons instead of
        // reading past the rows.
        for (int k = 0; k < kPlayerButtons; ++k) keyCodes[p][k] = (row >= 0 && row < kKeyLayouts) ? kLayouts[row][k] : -1;
        for (int k = 0; k < 3; ++k) joystickButtons[p][k] = config.GetInt(kButtonKeys[p][k]);
    }
    // This is SDL's full count, so it can be larger than the number of joysticks opened.
    return n;
}

void CKeyInput::Update() {
    const uint8_t* keys = backend.getKeyState();
    for (int p = 0; p < 2; ++p) {
        int* state = playerState[p];
        // The keyboard assigns the flags afresh and the joystick then ORs into them, so this must
        // come first. The test for -1 guards the array index.
        for (int k = 0; k < kPlayerButtons; ++k) state[k] = (keyCodes[p][k] >= 0 && keys[keyCodes[p][k]]) ? 1 : 0;
        _SDL_Joystick* joy = joysticks[p];
        // Skips only this player's joystick; the other player and the system keys are still
        // sampled.
        if (joy == nullptr) continue;
        HoldDirections(state, StickDirections(backend.joystickGetAxis(joy, kStickAxisX),
                                              backend.joystickGetAxis(joy, kStickAxisY)));
        for (int h = 0; h < joystickHats[p]; ++h) HoldDirections(state, HatDirections(backend.joystickGetHat(joy, h)));
        // Flags 0 to 3 are the directions, so A, B and C are at 4, 5 and 6.
        for (int k = 0; k < 3; ++k) state[4 + k] |= backend.joystickGetButton(joy, joystickButtons[p][k]) ? 1 : 0;
    }
    // Relies on SDL's symbols for F1 to F12 being consecutive, like the entries. A key held for
    // three updates counts 1, 2, 3 and drops to 0 on release, so 1 marks a fresh press.
    for (int f = 0; f < 12; ++f) Hold(systemKeys[kSysKeyF1 + f], keys[SDLK_F1 + f] != 0);
    for (const StudioKey& k : kStudioKeys) Hold(systemKeys[k.entry], keys[k.symbol] != 0);
    Hold(systemKeys[kSysKeyEscape], keys[SDLK_ESCAPE] != 0);
    // Unlike the counters above, this is a plain 0/1 flag, set by either Ctrl key.
    systemKeys[kSysKeyCtrl] = (keys[SDLK_RCTRL] || keys[SDLK_LCTRL]) ? 1 : 0;
}

// The mask keeps the index at 0 or 1 for whatever number is passed: 2 gives the first player, 3
// the second.
const int* CKeyInput::GetPlayerState(int player) { return playerState[player & 1]; }

const int* CKeyInput::GetSystemKeys() { return systemKeys; }

}  // namespace SDL_Stub
