// Hold counters of one player's seven flags.
#include "game/engine/PlayerInput.h"

namespace Game {
namespace {

// C++ remainders keep the sign of the dividend, so -1 % 4 is -1; adding n gives 3, a valid array
// index.
constexpr int Wrap(int value, int n) {
    const int r = value % n;
    return r < 0 ? r + n : r;
}

}  // namespace

CPlayerInput::CPlayerInput(const int* keyFlags) : keys(keyFlags), counters{} {}

CPlayerInput::~CPlayerInput() {}

void CPlayerInput::Update(const int flags[kInputCount]) {
    // Any nonzero flag counts as on, and one off frame restarts the count.
    for (int i = 0; i < kInputCount; ++i) counters[i] = flags[i] != 0 ? counters[i] + 1 : 0;
    // Horizontal input wins over vertical, and left with right cancels out.
    if (counters[kInputLeft] > 0 || counters[kInputRight] > 0) {
        counters[kInputUp] = 0;
        counters[kInputDown] = 0;
    }
    // Runs after the vertical reset, so left, right and down together leave all four at 0. Once
    // right is released, a still-held left counts from 1 again and reads as a new press.
    if (counters[kInputLeft] > 0 && counters[kInputRight] > 0) {
        counters[kInputLeft] = 0;
        counters[kInputRight] = 0;
    }
}

void CPlayerInput::UpdateFromKeys() {
    static const int kNoKeys[kInputCount] = {};
    Update(keys != nullptr ? keys : kNoKeys);
}

int CPlayerInput::CountOf(int d) const { return counters[Wrap(d, 4)]; }

bool CPlayerInput::IsHeld(int d) const { return CountOf(d) > 0; }

bool CPlayerInput::IsPressed(int d) const { return CountOf(d) == 1; }

// Buttons follow the four directions in counters: b = -1 wraps to 2 and reads index 6, C.
bool CPlayerInput::IsButtonHeld(int b) const { return counters[kInputA + Wrap(b, 3)] > 0; }

bool CPlayerInput::IsButtonPressed(int b) const { return counters[kInputA + Wrap(b, 3)] == 1; }

const int* CPlayerInput::KeysOf() const { return keys; }

}  // namespace Game
