// Single play: both sides stepped (the studio's replays by their pause and
// speed, F1 / F2 fast forward), the race, the music and the danger warning,
// and the frame drawn or, for a held replay, kept.
#include "frontend/Main.h"
#include "game/engine/IKeyInput.h"
#include "graphics/IGraphicsBG.h"

namespace Game {

void SinglePlayScreen::Enter(ScreenContext& context) {
    if (context.background) context.background->SetLayout(context.main.SinglePlayBackgroundLayout());
}

void SinglePlayScreen::Leave(ScreenContext& context) { StopDanger(context); }

void SinglePlayScreen::Update(ScreenContext& context) {
    CMain& main = context.main;
    main.UpdatePause(context);
    if (main.paused) {
        StopDanger(context);
        return;
    }
    CSinglePlay* players = main.players;
    const int sideOneBefore = players[0].Flow().state;
    bool gameEnded = false;
    for (int side = 0; side < 2; ++side) {
        // Player 2 cannot join while side 1 races a replay on side 2.
        if (RaceHoldsSide(main, side)) continue;
        const int fastForward = side == 0 ? kKeyFastForwardSide1 : kKeyFastForwardSide2;
        const int normal = context.HeldKey(fastForward) > 0 ? kFastForwardUpdates : 1;
        // A side that plays back under the studio's control moves by its pause and speed.
        const int updates = main.studio.UpdatesThisFrame(main, side, normal);
        for (int i = 0; i < updates; ++i) {
            if (players[side].Update() == 0) {
                main.GoTo(kMainDoublesLeadIn);
                context.sounds.Request("SND_SE_DECISION");
            }
            gameEnded = gameEnded || CMain::JustEndedGame(players[side]);
            main.studio.CountUpdate(side);
        }
    }
    if (gameEnded) main.SaveEndedGame();
    if (!main.practice.StoreFinished()) main.ShowSaveFailed();
    WatchRaceStart(context, sideOneBefore);
    UpdateRace(context);
    main.RestoreLayoutAfterReplay();
    idleFrames = (players[0].Flow().state == 0 && players[1].Flow().state == 0) ? idleFrames + 1 : 0;
    ChooseMusic(context);
    UpdateDanger(context);
}

// A replayed side that is held (paused, or slower than one game frame a shown
// frame) keeps its picture: when nothing else on screen moves the whole frame
// is left as it was drawn; beside a live side its screen is drawn again and its
// display countdowns stay where they are.
bool SinglePlayScreen::PictureHeld(const ScreenContext& context) const {
    const CMain& main = context.main;
    if (context.framesInState <= 1 || main.Layout() != drawnLayout) return false;
    bool held = false;
    for (int side = 0; side < 2; ++side) {
        if (main.SideX(side) < 0) continue;
        if (main.studio.IsHeld(side)) held = true;
        else if (main.players[side].Flow().state != kSingleStatePressStart || main.studio.IsActive(side)) return false;
    }
    return held;
}

void SinglePlayScreen::Draw(ScreenContext& context) {
    DrawFrame(context, true);
    context.main.DrawPause(context);
}

void SinglePlayScreen::DrawFrame(ScreenContext& context, bool inSinglePlay) {
    CMain& main = context.main;
    if (inSinglePlay && PictureHeld(context)) return;
    drawnLayout = main.Layout();
    ++main.run.frameCounter;
    main.ChooseSinglePlayPicture();
    context.background->Draw();
    main.DrawSides(true);
    if (inSinglePlay) {
        int sideX[2] = {main.SideX(0), main.SideX(1)};
        main.studio.Draw(main, sideX);
        main.practice.Draw(main, sideX);
        DrawRace(context);
    }
    main.studio.Drawn();
}

}  // namespace Game
