// The end-roll interface: credits scrolling up through a play field while the
// player keeps playing.
#pragma once

namespace Stub {

class IEndRoll {
public:
    virtual ~IEndRoll() = default;

    // Draws the credit lines inside the 21-line window for the roll timer
    // (frames since the roll began); x is the play field's left edge. Every
    // frame of an end roll.
    virtual void Draw(int x, int y, int timer) = 0;
};

}  // namespace Stub
