// When the save archive reaches the disk: at the end of every stored game, on F11
// and F12, at the end of the run, and when the process is ended through exit()
// with the run still going (the X library does that when the connection to the
// display is lost), so no finished game lives only in memory.
#include "frontend/Main.h"

#include <cstdlib>

#include "save/SaveArchive.h"

namespace Game {
namespace {

// The run whose archive an exit still writes. exit() hands its hooks no context,
// so this one pointer is process-wide; only the run that owns the save file sets it.
CMain* runSavedAtExit = nullptr;

void SaveAtExit() {
    CMain* run = runSavedAtExit;
    runSavedAtExit = nullptr;
    if (run) run->WriteLastSave();
}

}  // namespace

bool CMain::JustEndedGame(const CSinglePlay& side) {
    // A recorded game stores its record in the update of its first GAME OVER frame.
    return side.Flow().state == kSingleStateGameOver && side.Flow().stateFrames == 1;
}

void CMain::ArmSaveAtExit() {
    static const bool hooked = std::atexit(SaveAtExit) == 0;
    if (hooked) runSavedAtExit = this;
}

void CMain::DisarmSaveAtExit() {
    if (runSavedAtExit == this) runSavedAtExit = nullptr;
}

void CMain::WriteLastSave() {
    if (!saveArchive) return;
    // Nothing tries again after this one, so a failure names what is not kept.
    if (auto* file = dynamic_cast<SaveArchive*>(saveArchive)) file->SetLastSave(true);
    saveArchive->WriteFile(saveName);
}

}  // namespace Game
