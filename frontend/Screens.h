// The front end's screens. What a screen shows and steps is its own; what the
// screens share (the two sides and their studio, the screen layout, the volume)
// is Game::CMain's, reached through the context.
#pragma once

#include "frontend/BestReplays.h"
#include "frontend/ReplayResim.h"
#include "frontend/SectionBestsPanel.h"
#include "frontend/Screen.h"
#include "game/rules/DoublesPlay.h"

namespace Game {

constexpr int kDemoLines = 20;  // lines of one demo-menu page
constexpr int kDemoPages = 50;  // pages of the demo menu
constexpr int kDemoLineBytes = 256;
constexpr int kDoublesLeadInFrames = 30;

// Frames a race's split stays on the panels after its section ended, and a
// race's notice on screen.
constexpr int kRaceSplitFrames = 300;
constexpr int kRaceNoticeFrames = 240;

// race_best's values.
constexpr int kRaceOff = 0;
constexpr int kRaceBestReplay = 1;
constexpr int kRaceGoldSplits = 2;

// A race of side 1's game against the best stored replay of its mode on side 2.
struct RaceState {
    bool armed = false;        // C was held when A chose the mode: the race starts with the game
    bool running = false;
    int section = 0;           // the live game's section
    bool finalSplit = false;   // the split of the final section has been shown
    int split = 0;             // frames: live section time minus the replay's
    int splitSection = -1;     // the section the split is of; -1 before the first
    int splitFrames = 0;       // frames left of the split on the panels
    const char* notice = nullptr;  // a line on screen when the race could not start
    int noticeFrames = 0;
    ReplayOutline best;        // the replay's whole run: its section times
    bool againstGold = false;  // the splits are against the gold splits of the mode
    int goldFrames[kSectionCount] = {};  // each section's gold split, or kNoSplit
};

// The title: the sides as they stand behind the logo, the volume on left and right.
class TitleScreen : public IScreen {
public:
    void Enter(ScreenContext& context) override;
    void Update(ScreenContext& context) override;
    void Draw(ScreenContext& context) override;
};

// Single play on one or both sides, with the studio's replays, the race, the
// music that follows the games and the danger warning. (SinglePlayScreen.cpp,
// SinglePlayMusic.cpp, SinglePlayRace.cpp)
class SinglePlayScreen : public IScreen {
public:
    void Enter(ScreenContext& context) override;
    // The alarm loops and belongs to single play: it must not follow the player
    // onto the title or the menus.
    void Leave(ScreenContext& context) override;
    void Update(ScreenContext& context) override;
    void Draw(ScreenContext& context) override;
    // The frame as single play draws it; the doubles lead-in draws it without the
    // studio's and the race's lines and never holds the picture.
    void DrawFrame(ScreenContext& context, bool inSinglePlay);

    // Frames in which neither player has joined.
    int IdleFrames() const { return idleFrames; }
    bool DangerSounding() const { return danger; }
    // The side whose state chose the music last.
    int MusicOwner() const { return musicOwner; }
    const RaceState& Race() const { return race; }

private:
    void ChooseMusic(ScreenContext& context);
    void UpdateDanger(ScreenContext& context);
    void StopDanger(ScreenContext& context);
    void WatchRaceStart(ScreenContext& context, int stateBefore);
    void StartRace(ScreenContext& context);
    void UpdateRace(ScreenContext& context);
    bool RaceHoldsSide(const CMain& main, int side) const;
    void DrawRace(ScreenContext& context) const;
    bool PictureHeld(const ScreenContext& context) const;

    RaceState race;
    int idleFrames = 0;
    bool danger = false;
    int musicOwner = 0;
    int drawnLayout = -1;  // the layout of the last single-play frame drawn
};

// The pause between the mode menu's choice of doubles and its first frame: single
// play stays on screen.
class DoublesLeadInScreen : public IScreen {
public:
    explicit DoublesLeadInScreen(SinglePlayScreen& under) : under(under) {}
    void Update(ScreenContext& context) override;
    void Draw(ScreenContext& context) override { under.DrawFrame(context, false); }

private:
    SinglePlayScreen& under;
};

// Doubles: the two players in the one wide well.
class DoublesScreen : public IScreen {
public:
    void Enter(ScreenContext& context) override;
    void Update(ScreenContext& context) override;
    void Draw(ScreenContext& context) override;
    CDoublesPlay& Game() { return game; }
    const CDoublesPlay& Game() const { return game; }

private:
    void ChooseMusic(ScreenContext& context);
    CDoublesPlay game;
};

// The sound test: the volume row and the music row.
class SoundTestScreen : public IScreen {
public:
    void Enter(ScreenContext& context) override;
    void Update(ScreenContext& context) override;
    void Draw(ScreenContext& context) override;
    bool ShowsSides() const override { return false; }
    int Music() const { return music; }
    int Row() const { return row; }
    // Esc: the next visit starts from the first music.
    void ForgetMusic() { music = 0; }

private:
    int music = 0;  // 0..5, the music chosen
    int row = 0;    // 0 volume row, 1 music row
};

// The demo-file menu: a page of replay lines, playing one on either side,
// deleting one. Its page and cursor stay for the whole run.
class DemoMenuScreen : public IScreen {
public:
    void Enter(ScreenContext& context) override;
    void Update(ScreenContext& context) override;
    void Draw(ScreenContext& context) override;
    bool ShowsSides() const override { return false; }
    int Page() const { return page; }
    int Cursor() const { return cursor; }
    const char* Line(int i) const { return lines[i]; }
    // Esc: the next visit starts on the first line of the first page.
    void BackToFirstLine() { page = cursor = 0; }

private:
    void BuildList(ScreenContext& context);
    int Selected() const { return page * kDemoLines + cursor; }

    int page = 0;
    int cursor = 0;
    char lines[kDemoLines][kDemoLineBytes] = {};
};

// The records: the best stored result of each mode, its replay on a press.
class RecordsScreen : public IScreen {
public:
    void Enter(ScreenContext& context) override;
    void Update(ScreenContext& context) override;
    void Draw(ScreenContext& context) override;
    bool ShowsSides() const override { return false; }
    int Cursor() const { return cursor; }
    const BestReplay& Record(int mode) const { return records[mode]; }
    // Whether the screen has a line for mode.
    bool LineShown(int mode) const;

private:
    void MoveCursor(ScreenContext& context, int step);

    int cursor = 0;  // the line, 0..7 (the mode)
    BestReplay records[kReplayModes];
    CSectionBestsCache sectionBests;  // the gold splits of the modes shown so far
};

}  // namespace Game
