// Racing the best: side 1 plays a live game while side 2 plays the best stored
// replay of the same mode from the same frame on; at each section end of the
// live game both panels show the split, the live section time against the
// replay's (race_best=1) or side 1's panel against the section's gold split,
// the fastest of every stored game (race_best=2). Opt-in, chosen by holding C
// while A picks the mode.
#include <algorithm>
#include <cstdlib>

#include "frontend/Main.h"
#include "frontend/SectionSplits.h"
#include "game/rules/Grading.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphicsBG.h"
#include "save/SingleReplay.h"

namespace Game {
namespace {

constexpr int kBothSidesLayout = 2;
constexpr int kSplitDx = 98;  // the split's column on a side's panel, left of the next field
constexpr int kSplitLabelY = 100;
constexpr int kSplitY = 108;
constexpr int kFinalLevel = 999;
// A split is a sign and a time, "+00:00:00", in 6-pixel glyphs; it keeps a margin
// inside the picture's right edge.
constexpr int kSplitWidth = 9 * 6;
constexpr int kPictureRight = 320 - 2;
constexpr int kFieldCentreDx = 48;  // the middle of a side's well
constexpr int kRaceLabelY = 0;

}  // namespace

void SinglePlayScreen::WatchRaceStart(ScreenContext& context, int stateBefore) {
    const CSinglePlay& live = context.main.players[0];
    if (context.main.raceBest == kRaceOff) return;
    // The press of A that leaves the mode menu decides, by C held with it.
    if (stateBefore == kSingleStateModeMenu && live.Flow().state != kSingleStateModeMenu) {
        race.armed = context.inputs[0].IsButtonHeld(kButtonC);
    }
    if (!race.armed) return;
    if (live.Flow().state == kSingleStatePlaying && live.Replay().recording && stateBefore != kSingleStatePlaying) {
        race.armed = false;
        StartRace(context);
    } else if (live.Flow().state == kSingleStatePressStart) {
        race.armed = false;
    }
}

void SinglePlayScreen::StartRace(ScreenContext& context) {
    CSinglePlay* players = context.main.players;
    ISaveArchive* saveArchive = context.archive;
    const int mode = players[0].Play().mode;
    const int level = players[0].Play().level;
    race = RaceState();
    race.noticeFrames = kRaceNoticeFrames;
    if (!saveArchive || !KnownMode(mode)) return;
    BestReplay best[kReplayModes];
    FindBestReplays(*saveArchive, best);
    const int item = best[mode].item;
    if (item < 0) {
        race.notice = "NO STORED REPLAY OF THIS MODE";
        return;
    }
    if (players[1].Flow().state != kSingleStatePressStart) {
        race.notice = "SIDE 2 IS PLAYING: NO RACE";
        return;
    }
    CReplaySimulator simulator(*saveArchive);  // holds its large game on the heap itself
    if (!simulator.Outline(item, race.best) || !players[1].StartReplay(item)) {
        race.notice = "NO STORED REPLAY OF THIS MODE";
        return;
    }
    race.againstGold = context.main.raceBest == kRaceGoldSplits;
    if (race.againstGold) {
        const SectionBests gold = ReadSectionBests(*saveArchive, mode);
        for (int s = 0; s < kSectionCount; ++s) race.goldFrames[s] = gold.sections[s].goldFrames;
    }
    // Both games are at their start now; both get their first frame next.
    race.noticeFrames = 0;
    race.running = true;
    race.section = SectionOf(level);
    context.main.ChangeLayout(kBothSidesLayout);
}

bool SinglePlayScreen::RaceHoldsSide(const CMain& main, int side) const {
    return side == 1 && race.running && main.players[1].Flow().state == kSingleStatePressStart;
}

void SinglePlayScreen::UpdateRace(ScreenContext& context) {
    if (race.noticeFrames > 0) --race.noticeFrames;
    if (race.splitFrames > 0) --race.splitFrames;
    if (!race.running) return;
    CMain& main = context.main;
    const CSinglePlay& live = main.players[0];
    if (live.Flow().state == kSingleStatePressStart || live.Flow().state == kSingleStateGameOver) {
        // The raced replay ends with the live game, instead of playing on beside
        // the next game's menus.
        race.running = false;
        if (main.players[1].Replay().playing) main.players[1].Reset();
        return;
    }
    if (live.Flow().state != kSingleStatePlaying) return;
    // The replay's section time counts only for a section it finished; a gold
    // split is always one that a stored game finished.
    auto showSplit = [this, &live](int section) {
        if (section < 0 || section >= kSectionCount) return;
        const int against = race.againstGold ? race.goldFrames[section] : FinishedSplits(race.best, -1).frames[section];
        if (against == kNoSplit) return;
        race.split = live.Sheet().sectionTime[section] - against;
        race.splitSection = section;
        race.splitFrames = kRaceSplitFrames;
    };
    const int section = SectionOf(live.Play().level);
    if (section > race.section) {
        showSplit(race.section);
        race.section = section;
    }
    if (!race.finalSplit && live.Play().level == kFinalLevel) {
        race.finalSplit = true;
        showSplit(section);
    }
}

// The notice in the band above the fields; the split on each side's panel as
// a signed time, each side's own time against the other's.
void SinglePlayScreen::DrawRace(ScreenContext& context) const {
    IFontDraw* font1 = context.font1;
    if (race.noticeFrames > 0 && race.notice) DrawTextCenteredF(font1, 160, 0, 1, "%s", race.notice);
    // The level menu says that the game it starts is a race.
    const int liveX = context.main.SideX(0);
    if (race.armed && context.main.players[0].Flow().state == kSingleStateLevelMenu && liveX >= 0) {
        DrawTextCenteredF(font1, liveX + kFieldCentreDx, kRaceLabelY, 1, "RACE");
    }
    if (race.splitFrames <= 0) return;
    for (int side = 0; side < 2; ++side) {
        const int x = context.main.SideX(side);
        if (x < 0) continue;
        // Against the gold only the live side has a split to show.
        if (race.againstGold && side == 1) continue;
        const int difference = side == 0 ? race.split : -race.split;
        const int splitX = std::min(x + kSplitDx, kPictureRight - kSplitWidth);
        DrawTextF(font1, splitX, kSplitLabelY, 1, race.againstGold ? "GOLD" : "SPLIT");
        DrawTextF(font1, splitX, kSplitY, difference <= 0 ? 2 : 3, "%c%s", difference < 0 ? '-' : '+',
                  ReplayTimeText(std::abs(difference)).c_str());
    }
}

}  // namespace Game
