// Game::CMain: the one object that holds a whole run of the game. It keeps the
// two single-play sides, their studio and the screen layout, hands each frame
// to the screen on show (Screens.h), handles the function keys and writes the
// save archive.
#pragma once

#include "frontend/FunctionKeys.h"
#include "frontend/PracticeRoom.h"
#include "frontend/ReplayStudio.h"
#include "frontend/Screens.h"
#include "frontend/SettingsScreen.h"
#include "game/engine/PlayerInput.h"
#include "game/rules/SinglePlay.h"
#include "sound/BGMInterface.h"
#include "sound/SoundEffectInterface.h"

class IFontDraw;
class IKeyBindings;
class IKeyInput;
class ISaveArchive;
namespace SoundRender { class Adpcm; }
namespace Stub {
class IEndRoll;
class IGraphics;
class IGraphicsBG;
}

namespace Game {

// Front-end states, one per screen (stored and compared as numbers; 2, 3, 6 and
// 8 are never entered).
constexpr int kMainTitle = 0;
constexpr int kMainSinglePlay = 1;
constexpr int kMainDoublesLeadIn = 4;
constexpr int kMainDoubles = 5;
constexpr int kMainSoundTest = 7;
constexpr int kMainDemoMenu = 9;
constexpr int kMainRecords = 10;  // the best stored result of each mode
constexpr int kMainSettings = 11; // keys, names, window, sound and look (F10)
constexpr int kMainScreenSlots = 12;

constexpr int kFastForwardUpdates = 99;  // side updates per frame while F1 / F2 is held
constexpr int kIdleMovieFrames = 120;    // single-play frames without a player that still count as movie
constexpr int kLoudestVolume = 1;
constexpr int kQuietestVolume = 8;
constexpr int kDangerCells = 10;         // more filled cells than this in the top rows sound the warning
constexpr int kDangerVolume = 224;
constexpr int kSaveNoticeFrames = 240;   // a failed save is shown on screen for four seconds
// On the title over a game that waits, a second Esc within two seconds quits.
constexpr int kQuitConfirmFrames = 120;
// F6, F7 and F10 over a game in progress say for two seconds that it waits.
constexpr int kGameWaitsNoticeFrames = 120;

// Where single play draws its fields.
constexpr int kFieldY = 32;

class CMain {
public:
    CMain();
    virtual ~CMain();  // writes the save archive
    CMain(const CMain&) = delete;
    CMain& operator=(const CMain&) = delete;

    // Wires the shell's objects in, loads the save archive on the first call and
    // returns the front end to the title.
    void Init(IKeyInput* keyInput, SoundRender::Adpcm* mixer, Stub::IGraphicsBG* background,
              Stub::IGraphics* sprites, Stub::IEndRoll* endRoll, IFontDraw* font1, IFontDraw* font2,
              IFontDraw* font3, const char* saveName);
    // The settings screen's start-up values and the key input's bindings (null: the
    // key rows show and bind nothing). Call after Init.
    void UseSettings(const SettingsSetup& setup, IKeyBindings* bindings);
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
    // The run's last write of the save archive (its end, or an exit that cuts it
    // short); a failure says which replays are not kept.
    void WriteLastSave();
    // Whether the side's last update ended its game (and so may have stored a record).
    static bool JustEndedGame(const CSinglePlay& side);
    // A game has just ended: a record it stored goes to the disk at once (an archive
    // that did not change writes nothing).
    void SaveEndedGame() { WriteSaveArchive(); }
    // A replay was started on a side from outside the menus (StartSideReplay):
    // single play begins at once, not at the next frame.
    void EnterSinglePlayNow();
    // After a seek of that replay to frame `frames`: the front end's own counts
    // stand where playing every frame up to it leaves them (its frames in single
    // play, the run's frame counter), so that the next frame neither enters single
    // play afresh nor blinks out of step.
    void StandAsPlayedTo(int frames);

    // The front-end state (the screen on show) and its frames, 1 in its first.
    int State() const { return state; }
    int FramesInState() const { return framesInState; }
    // For the screens: the change to another screen at the next frame.
    void GoTo(int screen) { nextState = screen; }
    // Screen layout 0 side 1 centred, 1 side 1 with the section panel, 2 both
    // sides; the background follows it.
    int Layout() const { return layout; }
    void ChangeLayout(int newLayout);
    // 1 loudest .. 8 quietest; a step past either end stops there.
    int Volume() const { return volumeLevel; }
    void ChangeVolume(int step);
    // The volume as a row of asterisks after label.
    void DrawVolume(IFontDraw* font, int x, int y, int colour, const char* label) const;
    // The name of music slot 0..5 in the archive's music set.
    const char* MusicName(int slot) const;
    // Plays stored item n on side as the menus do, under the studio's control; a side
    // the layout does not show is shown until its replay ends.
    bool PlayStoredReplay(int side, int item);
    // Once the replay shown that way has ended, the player's layout again.
    void RestoreLayoutAfterReplay();
    // Whether a live game (not a replay) is in progress on a side.
    bool GameWaits() const;
    // P on single play or doubles: the game holds, or plays on (MainPause.cpp).
    void UpdatePause(ScreenContext& context);
    // PAUSED over the darkened picture while the game holds.
    void DrawPause(ScreenContext& context) const;
    // hints=1: the title's line of keys (MainHints.cpp).
    void DrawTitleHints(ScreenContext& context) const;
    // The row of the frame-rate line: the top one, or the bottom one while the
    // replay studio's line of keys holds the top.
    int FrameRateLineY() const;
    // A file of the run could not be written: the notice is shown for four seconds.
    void ShowSaveFailed() { saveNoticeFrames = kSaveNoticeFrames; }
    // Puts the stored replays in the demo list's order.
    void SortReplays();
    void ChooseSinglePlayPicture();
    // Draws the sides of the layout and ticks their display countdowns, but those of
    // a side the studio holds when keepHeld is set.
    void DrawSides(bool keepHeld);

    // The screens, for reading what they show.
    const SinglePlayScreen& SinglePlay() const { return singlePlay; }
    const SoundTestScreen& SoundTest() const { return soundTest; }
    const DemoMenuScreen& DemoMenu() const { return demoMenu; }
    const RecordsScreen& Records() const { return records; }
    const SettingsScreen& Settings() const { return settings; }
    CDoublesPlay& Doubles() { return doubles.Game(); }

    Stub::IGraphicsBG* background;
    Stub::IGraphics* sprites;
    Stub::IEndRoll* endRoll;
    SoundRender::Adpcm* mixer;
    IKeyInput* keyInput;
    IFontDraw* font1;
    IFontDraw* font2;
    IFontDraw* font3;
    CSinglePlay players[2];
    CPlayerInput inputs[2];
    CSoundEffectInterface soundEffects;
    CBGMInterface music;
    ISaveArchive* saveArchive;
    int secondMusicSet;   // 1 when the archive holds "SND_SP000"
    CReplayStudio studio; // playback control of the sides that play back a stored replay
    CPracticeRoom practice;  // replays taken over in the studio, and their file
    // race_best: C held on the mode menu races the mode's best replay (1), its splits
    // against the best replay's sections or (2) against the gold splits.
    int raceBest = kRaceOff;
    // What the run's games share: the frame counter, the random stream, the mode names.
    RunState run;
    IKeyBindings* keyBindings = nullptr;
    bool hints = false;          // hints: the title names the keys, a replay shows its studio line at once
    bool paused = false;         // P: live single play or doubles holds
    int quitConfirmFrames = 0;   // frames left in which a second Esc on the title quits
    int gameWaitsFrames = 0;     // frames left of the notice that a game waits under a menu
    int layoutBeforeReplay = -1; // the layout to go back to when a replay shown on side 2 ends; -1 none

    // From now on an exit() writes this run's archive first; disarmed when the run
    // ends. For the run that owns the player's save file: one per process.
    void ArmSaveAtExit();

private:
    int layout;           // 0 side 1 centred, 1 side 1 with section panel, 2 both sides
    int volumeLevel;      // 1 loudest .. 8 quietest
    int saveNoticeFrames; // frames left of the notice that the save archive could not be written
    char saveName[256];
    int counterAtReplayStart = 0;  // the run's frame counter when EnterSinglePlayNow ran
    int state = kMainTitle;
    int nextState = kMainTitle;
    int previousState = kMainTitle;
    int framesInState = 0;

    ScreenContext Context();
    IScreen* ScreenOf(int number) const;
    void UpdateFunctionKeys();
    // Writes the save archive; when that fails, the records stay in memory for the
    // next write and the player is told on screen.
    void WriteSaveArchive();

    // MainSavePoints.cpp
    void DisarmSaveAtExit();

    void DrawSaveNotice() const;
    void DrawGameWaits(ScreenContext& context) const;

    TitleScreen title;
    SinglePlayScreen singlePlay;
    DoublesLeadInScreen doublesLeadIn{singlePlay};
    DoublesScreen doubles;
    SoundTestScreen soundTest;
    DemoMenuScreen demoMenu;
    RecordsScreen records;
    SettingsScreen settings;
    // The screen of each front-end state; null where a number has none.
    IScreen* screens[kMainScreenSlots] = {};
};

}  // namespace Game
