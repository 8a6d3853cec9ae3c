// The order in which the stored replays are listed, and a stored replay played
// on a side as the menus play it.
#include "frontend/Main.h"

#include "frontend/ReplayOrder.h"
#include "frontend/ReplaySeek.h"
#include "save/ISaveArchive.h"

namespace Game {

void CMain::SortReplays() {
    if (saveArchive) SortStoredReplays(*saveArchive);
}

bool CMain::PlayStoredReplay(int side, int item) {
    SideReplay started;
    if (!StartSideReplay(*this, side, item, started)) return false;
    studio.Begin(*this, started);
    soundEffects.Request("SND_SE_DECISION");
    // A replay on a side the layout leaves out would play unseen.
    constexpr int kBothSidesLayout = 2;
    if (SideX(side) < 0) {
        if (layoutBeforeReplay < 0) layoutBeforeReplay = layout;
        ChangeLayout(kBothSidesLayout);
    }
    return true;
}

// Once the replay shown for it has ended and its side waits at press start again,
// the layout the player had comes back.
void CMain::RestoreLayoutAfterReplay() {
    if (layoutBeforeReplay < 0) return;
    const CSinglePlay& side = players[1];
    if (side.Replay().playing || side.Flow().state != kSingleStatePressStart) return;
    ChangeLayout(layoutBeforeReplay);
    layoutBeforeReplay = -1;
}

}  // namespace Game
