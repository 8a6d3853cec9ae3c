// One player's hold counters: seven on/off flags per frame turned into
// "pressed this frame" and "held for n frames" for the piece cycle and menus.
#pragma once

namespace Game {

// Flag order everywhere: up, down, left, right, A, B, C.
constexpr int kInputUp = 0;
constexpr int kInputDown = 1;
constexpr int kInputLeft = 2;
constexpr int kInputRight = 3;
constexpr int kInputA = 4;
constexpr int kInputB = 5;
constexpr int kInputC = 6;
constexpr int kInputCount = 7;

// Direction indices for CountOf / IsHeld / IsPressed.
constexpr int kDirUp = 0;
constexpr int kDirDown = 1;
constexpr int kDirLeft = 2;
constexpr int kDirRight = 3;
// Button indices for IsButtonHeld / IsButtonPressed.
constexpr int kButtonA = 0;
constexpr int kButtonB = 1;
constexpr int kButtonC = 2;

class CPlayerInput {
public:
    explicit CPlayerInput(const int* keys = nullptr);
    virtual ~CPlayerInput();

    // Advances the counters by one frame. Horizontal input wins over
    // vertical, and left with right cancels out.
    void Update(const int flags[kInputCount]);
    // Update from the sampled key flags (all off when there are none).
    void UpdateFromKeys();
    // Counter of direction d mod 4 (0 up, 1 down, 2 left, 3 right).
    int CountOf(int d) const;
    bool IsHeld(int d) const;
    bool IsPressed(int d) const;
    // Button b mod 3 (0 A, 1 B, 2 C).
    bool IsButtonHeld(int b) const;
    bool IsButtonPressed(int b) const;
    const int* KeysOf() const;

    const int* keys;            // the player's seven key flags (not owned)
    int counters[kInputCount];  // 0 off, n = frames held (1 on the first)
};

}  // namespace Game
