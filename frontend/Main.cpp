// The front end's frame logic: the change from screen to screen, the screen on
// show stepped and drawn, the function keys and the save archive. The screens
// themselves live in their own files (Screens.h).
#include "frontend/Main.h"

#include <cstring>

#include "game/engine/IKeyInput.h"
#include "graphics/IGraphics.h"
#include "graphics/IGraphicsBG.h"
#include "save/SaveArchive.h"
#include "sound/AdpcmMixer.h"
#include "sound/UpdateSound.h"

namespace Game {

namespace {

// A frame of single play steps the run's frame counter once in each side's
// Update and once when it is drawn.
constexpr int kCounterStepsOfSinglePlayFrame = 2 + 1;

// Background layout of each screen layout (0 side 1 centred, 1 with the section
// panel, 2 both sides).
constexpr int kBackgroundLayoutOf[3] = {2, 3, 4};

// The keys that show a screen, and on a second press go back to the one before.
// Those that leave the music behind stop every sound and the music on the press.
struct ScreenKey {
    int key;
    int screen;
    bool silences;
    void (CMain::*alsoOnPress)();  // or null
};
constexpr ScreenKey kScreenKeys[] = {
    {kKeyDemoMenu, kMainDemoMenu, true, &CMain::SortReplays},
    {kKeySoundTest, kMainSoundTest, false, nullptr},
    {kKeyRecords, kMainRecords, true, nullptr},
    {kKeySettings, kMainSettings, false, nullptr},
};

}  // namespace

int ScreenContext::HeldKey(int key) const {
    if (!keys) return 0;
    const int* system = keys->GetSystemKeys();
    return system ? system[key] : 0;
}

CMain::CMain()
    : background(nullptr), sprites(nullptr), endRoll(nullptr), mixer(nullptr), keyInput(nullptr),
      font1(nullptr), font2(nullptr), font3(nullptr), saveArchive(nullptr), secondMusicSet(0), layout(0),
      volumeLevel(kLoudestVolume), saveNoticeFrames(0) {
    saveName[0] = '\0';
    // The screens by the front-end state that shows them. A new screen is a class
    // of its own (an IScreen declared in Screens.h, with its Enter, Update and Draw
    // and the state it keeps, in a file of its own listed in CMakeLists.txt), a
    // member of CMain, a state number of its own (kMain... in Main.h, below
    // kMainScreenSlots) registered here, and the key that opens it: a row of
    // kScreenKeys when a second press goes back to the screen before (with a named
    // key in FunctionKeys.h).
    screens[kMainTitle] = &title;
    screens[kMainSinglePlay] = &singlePlay;
    screens[kMainDoublesLeadIn] = &doublesLeadIn;
    screens[kMainDoubles] = &doubles;
    screens[kMainSoundTest] = &soundTest;
    screens[kMainDemoMenu] = &demoMenu;
    screens[kMainRecords] = &records;
    screens[kMainSettings] = &settings;
}

CMain::~CMain() {
    // A run that ends on the settings screen keeps its changes as leaving it would.
    if (state == kMainSettings) {
        ScreenContext context = Context();
        settings.Leave(context);
    }
    DisarmSaveAtExit();
    if (saveArchive) {
        WriteLastSave();
        delete saveArchive;
    }
}

void CMain::Init(IKeyInput* keys, SoundRender::Adpcm* bank, Stub::IGraphicsBG* bg, Stub::IGraphics* gfx,
                 Stub::IEndRoll* roll, IFontDraw* f1, IFontDraw* f2, IFontDraw* f3, const char* name) {
    keyInput = keys;
    mixer = bank;
    background = bg;
    sprites = gfx;
    endRoll = roll;
    font1 = f1;
    font2 = f2;
    font3 = f3;
    state = nextState = framesInState = 0;
    std::strncpy(saveName, name ? name : "", sizeof(saveName) - 1);
    saveName[sizeof(saveName) - 1] = '\0';
    practice.SetFile(PracticeFileName(saveName));

    if (!saveArchive) {
        saveArchive = new SaveArchive();
        saveArchive->ReadFile(saveName);
    }

    for (int player = 0; player < 2; ++player) {
        inputs[player].keys = keyInput ? keyInput->GetPlayerState(player) : nullptr;
        std::memset(inputs[player].counters, 0, sizeof(inputs[player].counters));
    }
    for (int side = 0; side < 2; ++side) {
        players[side].JoinRun(run);
        players[side].Init(&inputs[side], font1, font2, font3, &soundEffects, sprites, endRoll, saveArchive);
    }
    Doubles().JoinRun(run);
    Doubles().Init(&inputs[0], &inputs[1], font1, font2, font3, &soundEffects, sprites, endRoll);

    volumeLevel = kLoudestVolume;
    if (background) background->SetLayout(kBackgroundLayoutOf[2]);
    layout = 0;
    OnEscape();
}

void CMain::UseSettings(const SettingsSetup& setup, IKeyBindings* bindings) {
    keyBindings = bindings;
    settings.Setup(setup, bindings);
    hints = setup.started.hints != 0;
    volumeLevel = setup.started.volumeLevel;
    if (mixer) mixer->SetVolumeDivisor(volumeLevel);
    if (sprites && setup.started.blockStyle) sprites->SetBlockMarks(true);
}

void CMain::SetPlayerName(int player, const char* text) {
    if (player == 0 || player == 1) players[player].SetPlayerName(text);
}

int CMain::OnEscape() {
    // On the settings screen Esc first ends the wait for a key or the typing of a name.
    if (state == kMainSettings && settings.CancelEdit()) return 0;
    if (state == kMainTitle && nextState == kMainTitle && GameWaits() && quitConfirmFrames == 0) {
        // A game waits under the title: the first Esc only asks again.
        quitConfirmFrames = kQuitConfirmFrames;
        return 0;
    }
    soundEffects.Clear();
    music.Reset();
    demoMenu.BackToFirstLine();
    soundTest.ForgetMusic();
    if (state == kMainTitle) return 1;
    nextState = kMainTitle;
    return 0;
}

void CMain::EnterSinglePlayNow() {
    state = nextState = kMainSinglePlay;
    framesInState = 0;
    counterAtReplayStart = run.frameCounter;
}

void CMain::StandAsPlayedTo(int frames) {
    framesInState = frames;
    run.frameCounter = counterAtReplayStart + kCounterStepsOfSinglePlayFrame * frames;
}

bool CMain::IsMovieFrame() const {
    return singlePlay.IdleFrames() <= kIdleMovieFrames && (state == kMainSinglePlay || state == kMainDoubles);
}

int CMain::SinglePlayBackgroundLayout() const { return kBackgroundLayoutOf[layout % 3]; }

void CMain::ChangeLayout(int newLayout) {
    layout = newLayout % 3;
    players[0].ShowSectionPanel(layout == 1);
    if (background) background->SetLayout(kBackgroundLayoutOf[layout]);
}

ScreenContext CMain::Context() {
    return ScreenContext{*this,         keyInput, inputs, soundEffects, music, mixer, saveArchive, background,
                         sprites,       font1,    font2,  font3,        framesInState};
}

IScreen* CMain::ScreenOf(int number) const {
    return number >= 0 && number < kMainScreenSlots ? screens[number] : nullptr;
}

void CMain::Update() {
    ScreenContext context = Context();
    if (saveNoticeFrames > 0) --saveNoticeFrames;
    if (quitConfirmFrames > 0) --quitConfirmFrames;
    if (gameWaitsFrames > 0) --gameWaitsFrames;
    settings.Tick();
    if (nextState != state) {
        previousState = state;
        state = nextState;
        framesInState = 0;
        // The title holds a game its own way, and the way back from it plays on; over
        // the other screens a paused game stays paused.
        if (state == kMainTitle) paused = false;
        if (state != kMainTitle) quitConfirmFrames = 0;
        if (IScreen* left = ScreenOf(previousState)) left->Leave(context);
    }
    ++framesInState;
    context.framesInState = framesInState;
    IScreen* screen = ScreenOf(state);
    if (screen && framesInState == 1) screen->Enter(context);
    if (screen) screen->Update(context);
    UpdateFunctionKeys();
}

void CMain::UpdateSound() {
    if (mixer) ::UpdateSound(soundEffects, music, *mixer, secondMusicSet);
}

void CMain::Draw() {
    if (!background) return;
    ScreenContext context = Context();
    if (IScreen* screen = ScreenOf(state)) screen->Draw(context);
    DrawGameWaits(context);
    if (saveNoticeFrames > 0) DrawSaveNotice();
    settings.DrawNotice(context);
}

void CMain::WriteSaveArchive() {
    // A failed write leaves the archive dirty with every record in it, so the next
    // save (a game's end, F11, F12, the end of the run) tries again with all of them.
    if (saveArchive && !saveArchive->WriteFile(saveName)) ShowSaveFailed();
}

void CMain::ChangeVolume(int step) {
    volumeLevel += step;
    if (volumeLevel > kQuietestVolume) volumeLevel = kQuietestVolume;
    if (volumeLevel < kLoudestVolume) volumeLevel = kLoudestVolume;
    if (mixer) mixer->SetVolumeDivisor(volumeLevel);
}

void CMain::UpdateFunctionKeys() {
    const ScreenContext context = Context();
    // On the settings screen the other keys wait: a name is typed there.
    const bool onSettings = state == kMainSettings;
    for (const ScreenKey& entry : kScreenKeys) {
        if (!context.PressedKey(entry.key)) continue;
        if (onSettings && entry.screen != kMainSettings) continue;
        // Over a game in progress the screen says that the game waits.
        if (state != entry.screen && (GameWaits() || state == kMainDoubles)) gameWaitsFrames = kGameWaitsNoticeFrames;
        if (entry.silences) {
            if (mixer) mixer->StopAll();
            music.ClearName();
        }
        nextState = (state == entry.screen) ? previousState : entry.screen;
        if (entry.alsoOnPress) (this->*entry.alsoOnPress)();
    }
    if (onSettings) return;
    if (context.PressedKey(kKeyRestartSide1)) {
        players[0].Reset();
        nextState = kMainSinglePlay;
        music.ClearName();
        WriteSaveArchive();
    }
    if (context.PressedKey(kKeyRestartSide2)) {
        players[1].Reset();
        music.ClearName();
        WriteSaveArchive();
    }
    // The layout stays as it is on the screens that do not show the sides.
    const IScreen* screen = ScreenOf(state);
    if (context.PressedKey(kKeyLayout) && (!screen || screen->ShowsSides())) {
        ChangeLayout(layout + 1);
        layoutBeforeReplay = -1;  // the player chose the layout
    }
}

}  // namespace Game
