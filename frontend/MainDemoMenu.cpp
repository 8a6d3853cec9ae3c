// The demo-file menu: its page of replay lines, playing a replay on either side,
// deleting one, and the order in which the stored replays are listed.
#include "frontend/Main.h"

#include "game/rules/ModeNames.h"
#include "frontend/ReplayOrder.h"
#include "frontend/ReplaySeek.h"
#include "game/engine/Replay.h"
#include "graphics/IGraphicsBG.h"
#include "save/ISaveArchive.h"
#include "save/SingleReplay.h"
#include "shell/IKeyInput.h"

namespace Game {
namespace {

constexpr int kRepeatDelayFrames = 20;  // a held key repeats after this many frames
constexpr int kRepeatEveryFrames = 3;

}  // namespace

void CMain::SortReplays() {
    if (saveArchive) SortStoredReplays(*saveArchive);
}

bool CMain::PlayStoredReplay(int side, int item) {
    SideReplay started;
    if (!StartSideReplay(*this, side, item, started)) return false;
    studio.Begin(*this, started);
    soundEffects.Request("SND_SE_DECISION");
    return true;
}

void CMain::BuildDemoList() {
    CReplay reader;
    reader.store = saveArchive;
    for (int i = 0; i < kDemoLines; ++i) {
        demoList[i][0] = '\0';
        if (saveArchive) reader.ListLine(demoPage * kDemoLines + i, demoList[i], run.modeNames.Table());
    }
}

void CMain::UpdateDemoMenu() {
    CPlayerInput& input = inputs[0];
    input.UpdateFromKeys();
    const bool repeatFrame = framesInState % kRepeatEveryFrames == 1;
    auto steps = [&](int direction) {
        return input.IsPressed(direction) || (input.CountOf(direction) > kRepeatDelayFrames && repeatFrame);
    };

    if (steps(kDirUp)) {
        demoCursor = (demoCursor + kDemoLines - 1) % kDemoLines;
        soundEffects.Request("SND_SE_SELECT");
    }
    if (steps(kDirDown)) {
        demoCursor = (demoCursor + 1) % kDemoLines;
        soundEffects.Request("SND_SE_SELECT");
    }
    if (framesInState == 1) BuildDemoList();
    if (steps(kDirLeft)) {
        demoPage = (demoPage + kDemoPages - 1) % kDemoPages;
        BuildDemoList();
        soundEffects.Request("SND_SE_SELECT");
    }
    if (steps(kDirRight)) {
        demoPage = (demoPage + 1) % kDemoPages;
        BuildDemoList();
        soundEffects.Request("SND_SE_SELECT");
    }

    // A plays on side 1 and B on side 2; pressed together, both sides play it.
    // Both presses are read first: starting side 1 feeds input 1 from the replay,
    // and the replay's first frame must not pass for the player's B.
    const bool playOn[2] = {input.IsButtonPressed(kButtonA), input.IsButtonPressed(kButtonB)};
    for (int side = 0; side < 2; ++side) {
        if (!playOn[side]) continue;
        PlayStoredReplay(side, DemoNumber());
    }

    if (HeldSystemKey(kSysKeyCtrl) && PressedSystemKey(12) && saveArchive) {
        saveArchive->RemoveItem(DemoNumber());
        SortReplays();
        BuildDemoList();
    }
}

}  // namespace Game
