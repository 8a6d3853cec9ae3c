// A game that waits: P's pause of live single play and doubles, and the notices
// that say a game waits (under the title's quit, under F6, F7, F10 and R).
#include "frontend/Main.h"

#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"

namespace Game {
namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
constexpr int kPausedY = 104;
constexpr int kPausedHintY = 128;
constexpr int kGameWaitsY = 30;           // between the menus' titles and their first lines
constexpr int kSettingsGameWaitsY = 222;  // the settings screen's notice line
constexpr int kNoticeColour = 1;

// The screens that can show over a game, with the key that goes back to it.
struct WaitingScreen {
    int screen;
    const char* key;
};
constexpr WaitingScreen kWaitingScreens[] = {
    {kMainDemoMenu, "F6"},
    {kMainSoundTest, "F7"},
    {kMainSettings, "F10"},
    {kMainRecords, "R"},
};

}  // namespace

bool CMain::GameWaits() const {
    for (const CSinglePlay& side : players) {
        const bool inPlay = side.Flow().state == kSingleStatePlaying || side.Flow().state == kSingleStateEnding;
        if (inPlay && !side.Replay().playing) return true;
    }
    return false;
}

// P holds the game as Esc's title holds it: no side updates, so timers and the
// replay's recording stand still, and the music stops and starts again on the way
// back (single play stops its danger warning while it holds). On a replay under
// the studio's control P is the studio's.
void CMain::UpdatePause(ScreenContext& context) {
    if (!context.PressedKey(kKeyPause)) return;
    for (int side = 0; side < 2; ++side) {
        if (studio.IsActive(side)) return;
    }
    if (state == kMainSinglePlay && !GameWaits() && !paused) return;
    paused = !paused;
    if (paused) {
        soundEffects.Clear();
        music.Reset();
    }
}

void CMain::DrawPause(ScreenContext& context) const {
    if (!paused) return;
    if (context.sprites) context.sprites->DarkenRect(0, 0, kPictureWidth, kPictureHeight);
    DrawTextCenteredF(context.font2, 160, kPausedY, 0, "PAUSED");
    DrawTextCenteredF(context.font1, 160, kPausedHintY, 0, "P: PLAY ON   ESC: TITLE");
}

void CMain::DrawGameWaits(ScreenContext& context) const {
    if (gameWaitsFrames <= 0) return;
    // The settings screen's own notices come first on its notice line.
    if (state == kMainSettings && settings.Model().Notice() != SettingsNotice::kNone) return;
    for (const WaitingScreen& waiting : kWaitingScreens) {
        if (waiting.screen != state) continue;
        const int y = state == kMainSettings ? kSettingsGameWaitsY : kGameWaitsY;
        DrawTextCenteredF(context.font1, 160, y, kNoticeColour, "THE GAME WAITS - %s GOES BACK TO IT", waiting.key);
    }
}

}  // namespace Game
