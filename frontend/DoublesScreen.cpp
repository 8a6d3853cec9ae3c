// Doubles and the pause before it: the shared well stepped and drawn, its music
// by the higher of the two levels.
#include "frontend/Main.h"
#include "graphics/IGraphicsBG.h"

namespace Game {
namespace {

// The lead-in counts its frames and then asks CMain for doubles. GoTo only records the request:
// CMain switches at the start of its next Update and calls Enter there, which starts a fresh game.
// Each later frame checks the pause, steps the game and picks the music, in that order.
constexpr int kDoublesBackgroundLayout = 5;
constexpr int kDoublesX = 96;

}  // namespace

void DoublesLeadInScreen::Update(ScreenContext& context) {
    if (context.framesInState > kDoublesLeadInFrames) context.main.GoTo(kMainDoubles);
}

void DoublesScreen::Enter(ScreenContext& context) {
    game.Reset();
    if (context.background) context.background->SetLayout(kDoublesBackgroundLayout);
}

void DoublesScreen::Update(ScreenContext& context) {
    context.main.UpdatePause(context);
    // While paused, neither the game nor the music choice advances.
    if (context.main.paused) return;
    if (game.Update() == 0) context.main.GoTo(kMainSinglePlay);
    ChooseMusic(context);
}

void DoublesScreen::ChooseMusic(ScreenContext& context) {
    if (game.StateAtUpdate() != kDoublesStatePlaying) {
        context.music.RequestFadeSlow();
        return;
    }
    const int level = game.Play1().level > game.Play2().level ? game.Play1().level : game.Play2().level;
    // The higher level picks the slot in steps of 100, with 3 as the last: levels 120 and 210 give
    // 210, so slot 2.
    const int slot = level < 100 ? 0 : level < 200 ? 1 : level < 300 ? 2 : 3;
    context.music.SetBgm(context.main.MusicName(slot));
}

void DoublesScreen::Draw(ScreenContext& context) {
    context.background->ChoosePicture(game.Play1().level / 100);
    context.background->Draw();
    game.Draw(kDoublesX, kFieldY);
    context.main.DrawPause(context);
}

}  // namespace Game
