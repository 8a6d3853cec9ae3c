// The demo-file menu: a page of replay lines, the cursor and pages with a held
// key repeating, a replay played on either side, Ctrl+F12 deleting one.
#include "frontend/Main.h"
#include "game/engine/Replay.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphicsBG.h"
#include "save/ISaveArchive.h"

namespace Game {
namespace {

constexpr int kRepeatDelayFrames = 20;  // a held key repeats after this many frames
constexpr int kRepeatEveryFrames = 3;
constexpr int kMenuBackgroundLayout = 0;
constexpr int kDemoMenuPicture = 7;

}  // namespace

void DemoMenuScreen::Enter(ScreenContext& context) {
    if (!context.background) return;
    context.background->SetLayout(kMenuBackgroundLayout);
    context.background->SetPicture(kDemoMenuPicture);
}

void DemoMenuScreen::BuildList(ScreenContext& context) {
    CReplay reader;
    for (int i = 0; i < kDemoLines; ++i) {
        lines[i][0] = '\0';
        if (context.archive) ReplayListLine(context.archive, page * kDemoLines + i, lines[i], context.main.run.modeNames.Table());
    }
}

void DemoMenuScreen::Update(ScreenContext& context) {
    CPlayerInput& input = context.inputs[0];
    input.UpdateFromKeys();
    const bool repeatFrame = context.framesInState % kRepeatEveryFrames == 1;
    auto steps = [&](int direction) {
        return input.IsPressed(direction) || (input.CountOf(direction) > kRepeatDelayFrames && repeatFrame);
    };

    if (steps(kDirUp)) {
        cursor = (cursor + kDemoLines - 1) % kDemoLines;
        context.sounds.Request("SND_SE_SELECT");
    }
    if (steps(kDirDown)) {
        cursor = (cursor + 1) % kDemoLines;
        context.sounds.Request("SND_SE_SELECT");
    }
    if (context.framesInState == 1) BuildList(context);
    if (steps(kDirLeft)) {
        page = (page + kDemoPages - 1) % kDemoPages;
        BuildList(context);
        context.sounds.Request("SND_SE_SELECT");
    }
    if (steps(kDirRight)) {
        page = (page + 1) % kDemoPages;
        BuildList(context);
        context.sounds.Request("SND_SE_SELECT");
    }

    // A plays on side 1 and B on side 2; pressed together, both sides play it.
    // Both presses are read first: starting side 1 feeds input 1 from the replay,
    // and the replay's first frame must not pass for the player's B.
    const bool playOn[2] = {input.IsButtonPressed(kButtonA), input.IsButtonPressed(kButtonB)};
    for (int side = 0; side < 2; ++side) {
        if (!playOn[side]) continue;
        context.main.PlayStoredReplay(side, Selected());
    }

    if (context.HeldKey(kSysKeyCtrl) && context.PressedKey(kKeyRestartSide2) && context.archive) {
        context.archive->RemoveItem(Selected());
        context.main.SortReplays();
        BuildList(context);
    }
}

void DemoMenuScreen::Draw(ScreenContext& context) {
    IFontDraw* font1 = context.font1;
    context.background->Draw();
    // A page of small text: the picture behind it is darkened as behind a well.
    context.background->DarkenWhole();
    DrawTextCenteredF(context.font2, 160, 8, 0, "DEMOFILE SELECT");
    for (int i = 0; i < kDemoLines; ++i) {
        if (font1) font1->DrawText(0, 40 + 8 * i, i == cursor ? 1 : 0, lines[i]);
    }
    DrawTextF(font1, 16, 224, 4, "A BUTTON : PLAY DEMO");
    DrawTextF(font1, 144, 224, context.HeldKey(kSysKeyCtrl) ? 3 : 4, "CTRL+F12 KEY : FILE DELETE");
}

}  // namespace Game
