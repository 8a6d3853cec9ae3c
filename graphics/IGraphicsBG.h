// The background painter's interface: the full-screen picture drawn behind the
// play fields at the start of every frame, with its fades and darkened panels.
#pragma once

namespace Stub {

// Where a background stands in its change of picture and in its movie loop.
struct BackgroundMoment {
    int currentPicture = 0;
    int requestedPicture = 0;
    int fade = 0;
    int movieFrame = 0;
};

class IGraphicsBG {
public:
    virtual ~IGraphicsBG() = default;

    // Selects the panel layout (which regions are darkened) and restarts on
    // picture 0 out of darkness. Call when the screen layout changes.
    virtual void SetLayout(int layout) = 0;

    // Paints the current picture into the target surface; call once per drawn frame.
    virtual void Draw() = 0;

    // Requests a change to picture k; it happens through the fade. Any time.
    virtual void ChoosePicture(int picture) = 0;

    // Shows picture k at once, with a short fade-in. Any time after Init.
    virtual void SetPicture(int picture) = 0;

    // Darkening strength of the panels: (level & 7) x 32 + 15.
    virtual void SetBrightness(int level) = 0;

    // Darkens the whole painted picture as strongly as the panels behind the play
    // fields, for a screen of text over it; call after Draw.
    virtual void DarkenWhole() {}

    // For seeking in a replay, which rebuilds the background of a frame without
    // painting every frame before it (ordinary play never calls these):
    // the change-over and movie position, and putting one back;
    virtual BackgroundMoment Moment() const { return {}; }
    virtual void SetMoment(const BackgroundMoment&) {}
    // one drawn frame's step of the change-over and the movie loop, painting nothing.
    virtual void AdvanceUndrawn() {}
};

}  // namespace Stub
