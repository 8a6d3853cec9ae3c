// Racing the best: side 1 plays a live game while side 2 plays the best stored
// replay of the same mode from the same frame on; at each section end of the
// live game both panels show the split, the live section time against the
// replay's. Opt-in (race_best), chosen by holding C while A picks the mode.
#include <cstdlib>

#include "frontend/Main.h"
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

}  // namespace

void SinglePlayScreen::WatchRaceStart(ScreenContext& context, int stateBefore) {
    const CSinglePlay& live = context.main.players[0];
    if (!context.main.raceBest) return;
    // The press of A that leaves the mode menu decides, by C held with it.
    if (stateBefore == kSingleStateModeMenu && live.state != kSingleStateModeMenu) {
        race.armed = context.inputs[0].IsButtonHeld(kButtonC);
    }
    if (!race.armed) return;
    if (live.state == kSingleStatePlaying && live.replay.recording && stateBefore != kSingleStatePlaying) {
        race.armed = false;
        StartRace(context);
    } else if (live.state == kSingleStatePressStart) {
        race.armed = false;
    }
}

void SinglePlayScreen::StartRace(ScreenContext& context) {
    CSinglePlay* players = context.main.players;
    ISaveArchive* saveArchive = context.archive;
    const int mode = players[0].play.mode;
    const int level = players[0].play.level;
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
    if (players[1].state != kSingleStatePressStart) {
        race.notice = "SIDE 2 IS PLAYING: NO RACE";
        return;
    }
    CReplaySimulator simulator(*saveArchive);  // holds its large game on the heap itself
    if (!simulator.Outline(item, race.best) || !players[1].StartReplay(item)) {
        race.notice = "NO STORED REPLAY OF THIS MODE";
        return;
    }
    // Both games are at their start now; both get their first frame next.
    race.noticeFrames = 0;
    race.running = true;
    race.section = SectionOf(level);
    context.main.ChangeLayout(kBothSidesLayout);
}

bool SinglePlayScreen::RaceHoldsSide(const CMain& main, int side) const {
    return side == 1 && race.running && main.players[1].state == kSingleStatePressStart;
}

void SinglePlayScreen::UpdateRace(ScreenContext& context) {
    if (race.noticeFrames > 0) --race.noticeFrames;
    if (race.splitFrames > 0) --race.splitFrames;
    if (!race.running) return;
    const CSinglePlay& live = context.main.players[0];
    if (live.state == kSingleStatePressStart) {
        race.running = false;
        return;
    }
    if (live.state != kSingleStatePlaying) return;
    // The replay's section time counts only for a section it finished.
    auto showSplit = [this, &live](int section) {
        const int first = SectionOf(race.best.startLevel);
        const int index = section - first;
        const int starts = static_cast<int>(race.best.sectionStarts.size());
        const bool finished = (index >= 0 && index + 1 < starts) ||
                              (section == SectionOf(kFinalLevel) && race.best.finalLevel == kFinalLevel);
        if (!finished || section < 0 || section >= kSectionCount) return;
        race.split = live.sectionTime[section] - race.best.sectionTime[section];
        race.splitSection = section;
        race.splitFrames = kRaceSplitFrames;
    };
    const int section = SectionOf(live.play.level);
    if (section > race.section) {
        showSplit(race.section);
        race.section = section;
    }
    if (!race.finalSplit && live.play.level == kFinalLevel) {
        race.finalSplit = true;
        showSplit(section);
    }
}

// The notice in the band above the fields; the split on each side's panel as
// a signed time, each side's own time against the other's.
void SinglePlayScreen::DrawRace(ScreenContext& context) const {
    IFontDraw* font1 = context.font1;
    if (race.noticeFrames > 0 && race.notice) DrawTextCenteredF(font1, 160, 0, 1, "%s", race.notice);
    if (race.splitFrames <= 0) return;
    for (int side = 0; side < 2; ++side) {
        const int x = context.main.SideX(side);
        if (x < 0) continue;
        const int difference = side == 0 ? race.split : -race.split;
        DrawTextF(font1, x + kSplitDx, kSplitLabelY, 1, "SPLIT");
        DrawTextF(font1, x + kSplitDx, kSplitY, difference <= 0 ? 2 : 3, "%c%s", difference < 0 ? '-' : '+',
                  ReplayTimeText(std::abs(difference)).c_str());
    }
}

}  // namespace Game
