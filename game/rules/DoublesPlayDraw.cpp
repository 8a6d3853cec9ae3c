// CDoublesPlay::Draw: the shared 14-column well with both players' pieces, their
// NEXT previews and level panels on either side, the play time and the
// READY / GO / GAME OVER texts. Every position is fixed on the 320 x 240 frame.
#include "game/rules/DoublesPlay.h"

#include "game/engine/ModeTiming.h"
#include "graphics/IEndRoll.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"

namespace Game {
namespace {

constexpr int kWellX = 96;
constexpr int kWellY = 32;
constexpr int kRollX = 112;
constexpr int kLandingPreviewBelowLevel = 100;

// Where each player's NEXT preview, labels and figures go.
struct DoublesPanel {
    int nextX;      // NEXT preview and its label
    int tagX;       // "1P" / "2P" and the NEXT label above them
    int levelLabelX;
    int figureX;    // level and level stop
    int meterX;
};
constexpr DoublesPanel kPanels[] = {
    {88, 88, 56, 60, 62},
    {144, 208, 232, 236, 238},
};
static_assert(sizeof(kPanels) / sizeof(kPanels[0]) == 2, "one panel per player");
constexpr const char* kPlayerTags[2] = {"1P", "2P"};

}  // namespace

void CDoublesPlay::Draw(int /*x*/, int /*y*/) const {
    if (!graphics) return;
    if (rollTimer > 0 && endRoll) endRoll->Draw(kRollX, kWellY, rollTimer);
    graphics->DrawWell(kWellX, kWellY, well);
    graphics->DrawOutline(kWellX, kWellY, well);

    const CPlay* plays[2] = {&play1, &play2};
    for (int p = 0; p < 2; ++p) {
        const CPlay& cycle = *plays[p];
        if (cycle.level < kLandingPreviewBelowLevel) graphics->DrawPiece(kWellX, kWellY, cycle.block.Ghost());
        graphics->DrawPiece(kWellX, kWellY, cycle.block.current);
        graphics->DrawNextPiece(kPanels[p].nextX, kWellY, nextPiece[p]);
    }
    graphics->DrawClearEffect(kWellX, kWellY, well);
    graphics->DrawTime(120, 216, playTime, 0);

    for (int p = 0; p < 2; ++p) {
        const CPlay& cycle = *plays[p];
        const DoublesPanel& panel = kPanels[p];
        DrawTextF(font1, panel.tagX, 16, 1, "%s", kPlayerTags[p]);
        DrawTextF(font1, panel.tagX, 24, 1, "NEXT");
        DrawTextF(font1, panel.levelLabelX, 168, 1, "LEVEL");
        DrawTextF(font3, panel.figureX, 176, 0, "%3d", cycle.level);
        graphics->DrawGravityMeter(panel.meterX, 190, GravityFor(kDoublesMode, cycle.level), false);
        DrawTextF(font3, panel.figureX, 192, 0, "%3d", cycle.stopAt500 ? 500 : LevelStopFor(kDoublesMode, cycle.level));
    }

    switch (stateAtUpdate) {
    case kDoublesStateGameOver:
        DrawTextCenteredF(font2, 160, 96, 0, "GAME");
        DrawTextCenteredF(font2, 160, 128, 0, "OVER");
        break;
    case kDoublesStatePlaying:
        if (play1.previousPhase == kPhaseReady) DrawTextCenteredF(font2, 160, 112, 0, "READY");
        else if (play1.previousPhase == kPhaseGo) DrawTextCenteredF(font2, 160, 112, 0, "GO");
        break;
    default: break;
    }
}

}  // namespace Game
