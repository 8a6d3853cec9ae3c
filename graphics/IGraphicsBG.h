// The background painter's interface: the full-screen picture drawn behind the
// play fields at the start of every frame, with its fades and darkened panels.
#pragma once

namespace Stub {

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
};

}  // namespace Stub
