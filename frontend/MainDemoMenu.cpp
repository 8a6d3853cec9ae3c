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
    return true;
}

}  // namespace Game
