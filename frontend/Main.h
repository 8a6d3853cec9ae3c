// Game::CMain: the one object that holds a whole run of the game. It drives the
// title, the two single-play sides, doubles, the sound test and the demo-file
// menu, handles the function keys, picks the music and sounds the danger warning.
#pragma once

#include "game/engine/PlayerInput.h"
#include "game/rules/DoublesPlay.h"
#include "frontend/BestReplays.h"
#include "frontend/ReplayStudio.h"
#include "game/rules/SinglePlay.h"
#include "sound/BGMInterface.h"
#include "sound/SoundEffectInterface.h"

class IFontDraw;
class IKeyInput;
class ISaveArchive;
namespace SoundRender { class Adpcm; }
namespace Stub {
class IEndRoll;
class IGraphics;
class IGraphicsBG;
}

namespace Game {

// Front-end states (stored and compared as numbers; 2, 3, 6 and 8 are never entered).
constexpr int kMainTitle = 0;
constexpr int kMainSinglePlay = 1;
constexpr int kMainDoublesLeadIn = 4;
constexpr int kMainDoubles = 5;
constexpr int kMainSoundTest = 7;
constexpr int kMainDemoMenu = 9;
constexpr int kMainRecords = 10;  // the best stored result of each mode

constexpr int kDemoLines = 20;         // lines of one demo-menu page
constexpr int kDemoPages = 50;         // pages of the demo menu
constexpr int kDoublesLeadInFrames = 30;
constexpr int kFastForwardUpdates = 99;  // side updates per frame while F1 / F2 is held
constexpr int kIdleMovieFrames = 120;    // single-play frames without a player that still count as movie
constexpr int kLoudestVolume = 1;
constexpr int kQuietestVolume = 8;
constexpr int kDangerCells = 10;         // more filled cells than this in the top rows sound the warning
constexpr int kDangerVolume = 224;
constexpr int kSaveNoticeFrames = 240;   // a failed save is shown on screen for four seconds

// Frames a race's split stays on the panels after its section ended, and a
// race's notice on screen.
constexpr int kRaceSplitFrames = 300;
constexpr int kRaceNoticeFrames = 240;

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
};

class CMain {
public:
    CMain();
    virtual ~CMain();  // writes the save archive

    // Wires the shell's objects in, loads the save archive on the first call and
    // returns the front end to the title.
    void Init(IKeyInput* keyInput, SoundRender::Adpcm* mixer, Stub::IGraphicsBG* background,
              Stub::IGraphics* sprites, Stub::IEndRoll* endRoll, IFontDraw* font1, IFontDraw* font2,
              IFontDraw* font3, const char* saveName);
    // Player 0 or 1; other values are ignored.
    void SetPlayerName(int player, const char* text);
    // Mode-name slot 0..7; a text of 10 or more characters is ignored.
    void SetModeName(int index, const char* text) { run.modeNames.Set(index, text); }

    // One frame of front-end and game logic.
    void Update();
    // Plays the sound requests queued during Update.
    void UpdateSound();
    // Draws the whole frame into the off-screen surface.
    void Draw();
    // Esc: 1 when the title was showing (quit), else back to the title and 0.
    int OnEscape();
    // Whether this frame belongs to a game worth recording as a movie.
    bool IsMovieFrame() const;
    // The background picture single play asks for with the sides as they are.
    int SinglePlayPicture() const;
    // The background layout of single play in the current screen layout.
    int SinglePlayBackgroundLayout() const;
    // Where the layout draws side 0 or 1: its x, or -1 when it is not drawn.
    int SideX(int side) const;
    // A replay was started on a side from outside the menus (StartSideReplay):
    // single play begins at once, not at the next frame.
    void EnterSinglePlayNow();
    // After a seek of that replay to frame `frames`: the front end's own counts
    // stand where playing every frame up to it leaves them (its frames in single
    // play, the run's frame counter), so that the next frame neither enters single
    // play afresh nor blinks out of step.
    void StandAsPlayedTo(int frames);

    Stub::IGraphicsBG* background;
    Stub::IGraphics* sprites;
    Stub::IEndRoll* endRoll;
    SoundRender::Adpcm* mixer;
    IKeyInput* keyInput;
    IFontDraw* font1;
    IFontDraw* font2;
    IFontDraw* font3;
    CSinglePlay players[2];
    CDoublesPlay doubles;
    CPlayerInput inputs[2];
    CSoundEffectInterface soundEffects;
    CBGMInterface music;
    ISaveArchive* saveArchive;
    int soundTestMusic;   // 0..5, the music chosen on the sound test
    int state;
    int nextState;
    int previousState;
    int framesInState;    // 1 in the first frame of a state
    int layout;           // 0 side 1 centred, 1 side 1 with section panel, 2 both sides
    int volumeLevel;      // 1 loudest .. 8 quietest
    int soundTestRow;     // 0 volume row, 1 music row
    int secondMusicSet;   // 1 when the archive holds "SND_SP000"
    int idleFrames;       // single-play frames in which neither player has joined
    unsigned char danger; // the danger sound is on
    int saveNoticeFrames; // frames left of the notice that the save archive could not be written
    char saveName[256];
    CReplayStudio studio; // playback control of the sides that play back a stored replay
    int drawnLayout = -1; // the layout of the last single-play frame drawn
    int counterAtReplayStart = 0;  // the run's frame counter when EnterSinglePlayNow ran
    bool raceBest = false;  // race_best: C held on the mode menu races the mode's best replay
    RaceState race;
    int recordsCursor = 0;  // the records screen's line, 0..7 (the mode)
    BestReplay records[kReplayModes];

    // What the run's games share: the frame counter, the random stream, the mode names.
    RunState run;
    // The demo-file menu's page and cursor and its 20 lines, kept for the whole run.
    int demoPage = 0;
    int demoCursor = 0;
    char demoList[kDemoLines][256] = {};
    // The side whose state chose the music last.
    int musicOwner = 0;

private:
    void EnterState();
    void UpdateTitle();
    void UpdateSinglePlay();
    void UpdateDoubles();
    void UpdateSoundTest();
    void UpdateDemoMenu();
    void UpdateFunctionKeys();
    void ChangeVolume(int step);
    // Writes the save archive; when that fails, the records stay in memory for the
    // next write and the player is told on screen.
    void WriteSaveArchive();

    // MainMusic.cpp
    void ChooseSinglePlayMusic();
    void ChooseDoublesMusic();
    void UpdateDanger();
    void StopDanger();
    const char* MusicName(int slot) const;

    // MainDemoMenu.cpp
    // Plays stored item n on side as the menus do, under the studio's control.
    bool PlayStoredReplay(int side, int item);
    void BuildDemoList();
    void SortReplays();
    int DemoNumber() const { return demoPage * kDemoLines + demoCursor; }

    // MainRace.cpp
    void WatchRaceStart(int stateBefore);
    void StartRace();
    void UpdateRace();
    bool RaceHoldsSide(int side) const;
    void DrawRace();

    // MainRecords.cpp
    void UpdateRecords();
    void DrawRecords();

    // MainDraw.cpp
    void ChooseSinglePlayPicture();
    // Draws the sides of the layout and ticks their display countdowns, but those of
    // a side the studio holds when keepHeld is set.
    void DrawSides(bool keepHeld);
    void DrawSinglePlay();
    bool PictureHeld() const;
    void DrawTitle();
    void DrawSoundTest();
    void DrawDemoMenu();
    void DrawVolume(IFontDraw* font, int x, int y, int colour, const char* label) const;
    void DrawSaveNotice() const;

    bool PressedSystemKey(int index) const;
    int HeldSystemKey(int index) const;
};

}  // namespace Game
