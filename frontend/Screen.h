// One screen of the front end (the title, single play, doubles, the sound test,
// the demo-file menu, the records) and what every screen works with. Game::CMain
// keeps one object per screen and hands the one on show its frames.
#pragma once

class IFontDraw;
class IKeyInput;
class ISaveArchive;
class CBGMInterface;
class CSoundEffectInterface;
namespace SoundRender { class Adpcm; }
namespace Stub {
class IGraphics;
class IGraphicsBG;
}

namespace Game {

class CMain;
class CPlayerInput;

// What a screen reads and drives in a frame. main is the front end itself: the
// two sides and their studio, the screen layout, the volume, and the change to
// another screen (CMain::GoTo).
struct ScreenContext {
    CMain& main;
    IKeyInput* keys;
    CPlayerInput* inputs;  // the two players' inputs
    CSoundEffectInterface& sounds;
    CBGMInterface& music;
    SoundRender::Adpcm* mixer;
    ISaveArchive* archive;
    Stub::IGraphicsBG* background;
    Stub::IGraphics* sprites;
    IFontDraw* font1;
    IFontDraw* font2;
    IFontDraw* font3;
    int framesInState;  // 1 on the screen's first frame

    // A system key's hold count (1 on the frame it went down), 0 without keys.
    int HeldKey(int key) const;
    bool PressedKey(int key) const { return HeldKey(key) == 1; }
};

class IScreen {
public:
    virtual ~IScreen() = default;
    // The first frame on the screen, before its Update: its background and what
    // it sets up afresh.
    virtual void Enter(ScreenContext& context) { (void)context; }
    // The first frame on another screen, before that one is entered.
    virtual void Leave(ScreenContext& context) { (void)context; }
    virtual void Update(ScreenContext& context) = 0;
    // Called only when there is a background to draw on.
    virtual void Draw(ScreenContext& context) = 0;
    // Whether the play fields are on this screen: only there does the layout key
    // change the screen layout.
    virtual bool ShowsSides() const { return true; }
};

}  // namespace Game
