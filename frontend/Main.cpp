// The front end's frame logic: state changes, the title, single play, doubles,
// the sound test and the function keys. Music, danger, the demo menu and the
// drawing live in MainMusic.cpp, MainDemoMenu.cpp and MainDraw.cpp.
#include "frontend/Main.h"

#include <cstring>

#include "graphics/IGraphicsBG.h"
#include "save/SaveArchive.h"
#include "shell/IKeyInput.h"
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
constexpr int kDoublesBackgroundLayout = 5;
constexpr int kMenuBackgroundLayout = 0;
constexpr int kSoundTestPicture = 2;
constexpr int kDemoMenuPicture = 7;

}  // namespace

CMain::CMain()
    : background(nullptr), sprites(nullptr), endRoll(nullptr), mixer(nullptr), keyInput(nullptr),
      font1(nullptr), font2(nullptr), font3(nullptr), saveArchive(nullptr), soundTestMusic(0),
      state(kMainTitle), nextState(kMainTitle), previousState(kMainTitle), framesInState(0), layout(0),
      volumeLevel(kLoudestVolume), soundTestRow(0), secondMusicSet(0), idleFrames(0), danger(0),
      saveNoticeFrames(0) {
    saveName[0] = '\0';
}

CMain::~CMain() {
    if (saveArchive) {
        WriteSaveArchive();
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
    doubles.JoinRun(run);
    doubles.Init(&inputs[0], &inputs[1], font1, font2, font3, &soundEffects, sprites, endRoll);

    volumeLevel = kLoudestVolume;
    if (background) background->SetLayout(kBackgroundLayoutOf[2]);
    layout = 0;
    OnEscape();
}

void CMain::SetPlayerName(int player, const char* text) {
    if (player == 0 || player == 1) players[player].SetPlayerName(text);
}

int CMain::OnEscape() {
    soundEffects.Clear();
    music.Reset();
    demoPage = 0;
    demoCursor = 0;
    soundTestMusic = 0;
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
    return idleFrames <= kIdleMovieFrames && (state == kMainSinglePlay || state == kMainDoubles);
}

int CMain::SinglePlayBackgroundLayout() const { return kBackgroundLayoutOf[layout % 3]; }

bool CMain::PressedSystemKey(int index) const { return HeldSystemKey(index) == 1; }

int CMain::HeldSystemKey(int index) const {
    if (!keyInput) return 0;
    const int* system = keyInput->GetSystemKeys();
    return system ? system[index] : 0;
}

void CMain::Update() {
    if (saveNoticeFrames > 0) --saveNoticeFrames;
    if (nextState != state) {
        previousState = state;
        state = nextState;
        framesInState = 0;
        // The alarm loops and belongs to single play: it must not follow the
        // player onto the title or the menus. Back in a game that is still in
        // danger, the warning starts it again.
        if (previousState == kMainSinglePlay) StopDanger();
    }
    ++framesInState;
    if (framesInState == 1) EnterState();

    switch (state) {
    case kMainTitle: UpdateTitle(); break;
    case kMainSinglePlay: UpdateSinglePlay(); break;
    case kMainDoublesLeadIn:
        if (framesInState > kDoublesLeadInFrames) nextState = kMainDoubles;
        break;
    case kMainDoubles: UpdateDoubles(); break;
    case kMainSoundTest: UpdateSoundTest(); break;
    case kMainDemoMenu: UpdateDemoMenu(); break;
    case kMainRecords: UpdateRecords(); break;
    default: break;
    }
    UpdateFunctionKeys();
}

void CMain::UpdateSound() {
    if (mixer) ::UpdateSound(soundEffects, music, *mixer, secondMusicSet);
}

void CMain::EnterState() {
    if (!background) {
        if (state == kMainDoubles) doubles.Reset();
        return;
    }
    switch (state) {
    case kMainTitle:
    case kMainSinglePlay: background->SetLayout(kBackgroundLayoutOf[layout]); break;
    case kMainDoubles:
        doubles.Reset();
        background->SetLayout(kDoublesBackgroundLayout);
        break;
    case kMainSoundTest:
        background->SetLayout(kMenuBackgroundLayout);
        background->SetPicture(kSoundTestPicture);
        break;
    case kMainDemoMenu:
    case kMainRecords:
        background->SetLayout(kMenuBackgroundLayout);
        background->SetPicture(kDemoMenuPicture);
        break;
    default: break;
    }
}

void CMain::WriteSaveArchive() {
    // A failed write leaves the archive dirty with every record in it, so the next
    // save (F11, F12, the end of the run) tries again with all of them.
    if (saveArchive && !saveArchive->WriteFile(saveName)) saveNoticeFrames = kSaveNoticeFrames;
}

void CMain::ChangeVolume(int step) {
    volumeLevel += step;
    if (volumeLevel > kQuietestVolume) volumeLevel = kQuietestVolume;
    if (volumeLevel < kLoudestVolume) volumeLevel = kLoudestVolume;
    if (mixer) mixer->SetVolumeDivisor(volumeLevel);
}

void CMain::UpdateTitle() {
    // The press that leaves the title does not also join: side 1 joins on a
    // press count of 1, and input 1 keeps counting while the title reads it.
    const int* raw = keyInput ? keyInput->GetPlayerState(0) : nullptr;
    if (raw && (raw[kInputA] || raw[kInputB] || raw[kInputC])) nextState = kMainSinglePlay;
    inputs[0].UpdateFromKeys();
    if (inputs[0].IsPressed(kDirLeft)) ChangeVolume(+1);
    if (inputs[0].IsPressed(kDirRight)) ChangeVolume(-1);
}

void CMain::UpdateSinglePlay() {
    const int sideOneBefore = players[0].state;
    for (int side = 0; side < 2; ++side) {
        // Player 2 cannot join while side 1 races a replay on side 2.
        if (RaceHoldsSide(side)) continue;
        const int normal = HeldSystemKey(kSysKeyF1 + side) > 0 ? kFastForwardUpdates : 1;
        // A side that plays back under the studio's control moves by its pause and speed.
        const int updates = studio.UpdatesThisFrame(*this, side, normal);
        for (int i = 0; i < updates; ++i) {
            if (players[side].Update() == 0) {
                nextState = kMainDoublesLeadIn;
                soundEffects.Request("SND_SE_DECISION");
            }
            studio.CountUpdate(side);
        }
    }
    WatchRaceStart(sideOneBefore);
    UpdateRace();
    idleFrames = (players[0].state == 0 && players[1].state == 0) ? idleFrames + 1 : 0;
    ChooseSinglePlayMusic();
    UpdateDanger();
}

void CMain::UpdateDoubles() {
    if (doubles.Update() == 0) nextState = kMainSinglePlay;
    ChooseDoublesMusic();
}

void CMain::UpdateSoundTest() {
    CPlayerInput& input = inputs[0];
    input.UpdateFromKeys();
    if (input.IsPressed(kDirLeft)) {
        if (soundTestRow == 0) ChangeVolume(+1);
        else soundTestMusic += 5;
    }
    if (input.IsPressed(kDirRight)) {
        if (soundTestRow == 0) ChangeVolume(-1);
        else soundTestMusic += 1;
    }
    // Up and down both toggle between the two rows.
    if (input.IsPressed(kDirUp)) soundTestRow += 1;
    if (input.IsPressed(kDirDown)) soundTestRow += 1;
    soundTestRow %= 2;
    soundTestMusic %= kBgmSetTracks;
    if (soundTestRow == 1 && input.IsButtonPressed(kButtonA)) music.SetBgm(MusicName(soundTestMusic));
    if (soundTestRow == 1 && input.IsButtonPressed(kButtonB)) music.ClearName();
}

void CMain::UpdateFunctionKeys() {
    if (PressedSystemKey(6)) {
        if (mixer) mixer->StopAll();
        music.ClearName();
        nextState = (state == kMainDemoMenu) ? previousState : kMainDemoMenu;
        SortReplays();
    }
    if (PressedSystemKey(7)) nextState = (state == kMainSoundTest) ? previousState : kMainSoundTest;
    // R: the records screen, and back; the music stops as for the demo-file menu.
    if (PressedSystemKey(kSysKeyRecords)) {
        if (mixer) mixer->StopAll();
        music.ClearName();
        nextState = (state == kMainRecords) ? previousState : kMainRecords;
    }
    if (PressedSystemKey(11)) {
        players[0].Reset();
        nextState = kMainSinglePlay;
        music.ClearName();
        WriteSaveArchive();
    }
    if (PressedSystemKey(12)) {
        players[1].Reset();
        music.ClearName();
        WriteSaveArchive();
    }
    if (PressedSystemKey(8) && state != kMainSoundTest && state != kMainDemoMenu && state != kMainRecords) {
        layout = (layout + 1) % 3;
        players[0].showSectionPanel = (layout == 1) ? 1 : 0;
        if (background) background->SetLayout(kBackgroundLayoutOf[layout]);
    }
}

}  // namespace Game
