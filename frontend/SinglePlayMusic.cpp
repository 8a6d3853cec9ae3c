// The music that follows the single-play games, the names of the music slots,
// and the danger warning of single play.
#include "frontend/Main.h"

#include "game/engine/ModeRules.h"

#include "sound/AdpcmMixer.h"
#include "sound/UpdateSound.h"

namespace Game {
namespace {

// Music slot by row and column: the column is level / 100, column 10 the end roll.
constexpr int kMusicColumns = 11;
constexpr int kRollColumn = 10;
// The music changes only where neighbouring columns differ: row 0 at level 250 reads column 2,
// slot 2, and from 300 column 3, slot 3.
constexpr int kMusicSlot[4][kMusicColumns] = {
    {0, 1, 2, 3, 1, 1, 1, 1, 1, 1, 5},
    {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 5},
    {1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3},
};
static_assert(sizeof(kMusicSlot) / sizeof(kMusicSlot[0]) == 4, "one row per music row");

// Level windows in which the music fades out ahead of a section change, per row.
struct FadeWindow {
    int row;
    int firstLevel;
    int lastLevel;
};
// Both ends are inclusive. Each window stops one level short of a column where its row's slot
// changes, so a change moved in kMusicSlot needs its window moved too: row 2 goes from slot 1 to 2
// at level 700, hence 695 to 699.
constexpr FadeWindow kFadeWindows[] = {
    {0, 280, 299},
    {1, 480, 499},
    {2, 495, 499}, {2, 695, 699}, {2, 880, 899},
    {3, 280, 299}, {3, 480, 499},
};

constexpr int kSideMenuPriority = 1;
constexpr int kSideEndPriority = 65535;
// Lifts slot 0 to 2, above a menu's 1; the highest slot, 5, gives 7, still below an ending side.
constexpr int kPlayingPriorityBonus = 2;

// Single-play side states read here.
constexpr int kSideModeMenu = 1;
constexpr int kSideLevelMenu = 2;
constexpr int kSideGameOver = 4;
constexpr int kSidePlaying = 5;
constexpr int kSideEnding = 6;

int MusicRow(int mode) { return ModeRulesOf(mode).musicRow; }

// Only the column is clamped; musicRow must itself be 0 to 3.
int MusicSlotAt(int mode, int column) {
    if (column < 0) column = 0;
    if (column >= kMusicColumns) column = kMusicColumns - 1;
    return kMusicSlot[MusicRow(mode)][column];
}

// Of a side in play: the slot its mode and level call for, before the roll.
int PlayingSlot(const CSinglePlay& side) { return MusicSlotAt(side.Play().mode, side.Play().level / 100); }

}  // namespace

const char* CMain::MusicName(int slot) const {
    const int set = secondMusicSet ? 1 : 0;
    if (slot < 0 || slot >= kBgmSetTracks) slot = 0;
    return kBgmSetNames[set][slot];
}

// Each side bids a priority from its state and the higher bid owns the music; the owner's state
// and phase then decide between a new name, a fade and no change.
void SinglePlayScreen::ChooseMusic(ScreenContext& context) {
    const CMain& main = context.main;
    const CSinglePlay* players = main.players;
    CBGMInterface& music = context.music;
    int priority[2];
    for (int side = 0; side < 2; ++side) {
        const CSinglePlay& me = players[side];
        const CSinglePlay& other = players[1 - side];
        switch (me.Flow().state) {
        case kSidePlaying: priority[side] = PlayingSlot(me) + kPlayingPriorityBonus; break;
        case kSideEnding: priority[side] = kSideEndPriority; break;
        case kSideModeMenu:
        case kSideLevelMenu: priority[side] = kSideMenuPriority; break;
        default: priority[side] = 0; break;
        }
        if (me.Flow().state == kSideGameOver && other.Flow().state != kSideEnding) music.RequestRestore();
    }
    if (priority[0] == 0 && priority[1] == 0) {
        music.ClearName();
        return;
    }
    // On equal bids the last owner stays, so two sides at the same slot do not pass the music back
    // and forth.
    if (priority[0] > priority[1]) musicOwner = 0;
    else if (priority[1] > priority[0]) musicOwner = 1;

    const CSinglePlay& owner = players[musicOwner];
    const CSinglePlay& other = players[1 - musicOwner];
    const int phase = owner.Play().previousPhase;
    if (owner.Flow().state == kSideModeMenu || owner.Flow().state == kSideLevelMenu) {
        music.SetBgm("SND_MENU");
    } else if ((phase == kPhaseReady || phase == kPhaseGo) && other.Flow().state != kSidePlaying) {
        // While the other side plays, ready and go match no branch, and its music is left alone.
        music.RequestFadeFast();
    } else if (phase != kPhaseReady && phase != kPhaseGo && phase != kPhaseLockWait) {
        // Lock wait never gets here, so a slot change waits for the next phase. The roll ignores
        // the level: row 0 at 999 has slot 1, but slot 5 once rollFrames reaches 1.
        if (owner.Flow().state == kSideEnding) music.RequestFadeSlow();
        else if (owner.Sheet().rollFrames < 1) music.SetBgm(main.MusicName(PlayingSlot(owner)));
        else music.SetBgm(main.MusicName(MusicSlotAt(owner.Play().mode, kRollColumn)));
    }

    const int row = MusicRow(owner.Play().mode);
    for (const FadeWindow& window : kFadeWindows) {
        if (window.row == row && owner.Play().level >= window.firstLevel && owner.Play().level <= window.lastLevel) {
            music.RequestFadeSlow();
            break;
        }
    }
}

void SinglePlayScreen::UpdateDanger(ScreenContext& context) {
    bool inDanger = false;
    for (const CSinglePlay& side : context.main.players) {
        // Only a running game counts; a finished one may leave a full well behind.
        if (side.Flow().state != kSidePlaying || side.Play().previousPhase == kPhaseGameOver) continue;
        if (side.Well().CountTopCells() > kDangerCells) inDanger = true;
    }
    // The flag makes Play and Stop run only when the danger begins or ends, not on each frame.
    if (danger) {
        if (!inDanger) StopDanger(context);
    } else if (inDanger) {
        danger = true;
        if (context.mixer) {
            context.mixer->Play("SND_SE_DANGER");
            context.mixer->SetVolume("SND_SE_DANGER", kDangerVolume);
        }
    }
}

// Pausing and leaving the screen come here too. Clearing the flag lets the first update after a
// pause start the warning again if a well is still too full.
void SinglePlayScreen::StopDanger(ScreenContext& context) {
    if (!danger) return;
    danger = false;
    if (context.mixer) context.mixer->Stop("SND_SE_DANGER");
}

}  // namespace Game
