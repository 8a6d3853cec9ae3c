// The settings screen: player 1's buttons move and change the rows, a key or pad
// button that goes down binds the waiting row, typed keys make a name; every change
// reaches the run at once (the window's at the next start), and leaving the screen
// writes the changed lines of dravik.ini.
#include "frontend/SettingsScreen.h"

#include <cctype>
#include <cstring>

#include "frontend/IKeyBindings.h"
#include "frontend/Main.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"
#include "graphics/IGraphicsBG.h"
#include "save/SaveFileIO.h"
#include "shell/IniFile.h"
#include "shell/KeyNames.h"
#include "sound/AdpcmMixer.h"

namespace Game {
namespace {

// Joins the settings model to the running game, the configuration file and the display. Setup
// records what the file and the run hold, and Enter opens the model on the run's present values.
// Each Update feeds input to the model and then passes the frame's differences to Apply, which
// hands them to the devices and to CMain. Leave writes what differs from onFile. Three sets of
// values are kept apart: the model's are what the player sees, running is what is in force, and
// onFile is what the file is taken to hold.
constexpr int kTitleY = 4;
// The 24 rows of 8 pixels run from y 26 to 218, just clear of the notice at 222; one more row
// would overlap it.
constexpr int kFirstRowY = 26;
constexpr int kRowHeight = 8;
constexpr int kCursorX = 8;
constexpr int kLabelX = 16;
constexpr int kValueX = 112;
constexpr int kNoticeY = 222;
constexpr int kHelpY = 231;
constexpr int kFailedNoticeY = 9;  // below the failed save's line
constexpr int kMenuBackgroundLayout = 0;
constexpr int kSettingsPicture = 2;  // the sound test's
// Font 1 colour rows.
constexpr int kPlain = 0;
constexpr int kChosen = 1;
constexpr int kWarning = 3;
constexpr int kFooter = 4;
// Held up or down repeats after this many frames, every third frame.
constexpr int kRepeatAfterFrames = 20;
constexpr int kRepeatEvery = 3;
constexpr int kEscapeSymbol = 27;

const char* NoticeText(SettingsNotice notice) {
    switch (notice) {
    case SettingsNotice::kPressKey: return "PRESS THE KEY OR PAD BUTTON - ESC: KEEP";
    case SettingsNotice::kTypeName: return "TYPE THE NAME - RETURN: DONE  ESC: KEEP";
    case SettingsNotice::kUsedByOtherPlayer: return "THE OTHER PLAYER USES THAT KEY";
    case SettingsNotice::kSystemKey: return "THE GAME KEEPS THAT KEY FOR ITSELF";
    case SettingsNotice::kUnnamedKey: return "THAT KEY CANNOT BE BOUND";
    case SettingsNotice::kPadSteers: return "THE STICK AND D-PAD STEER - PRESS A KEY";
    case SettingsNotice::kAtNextStart: return "THE WINDOW CHANGES AT THE NEXT START";
    case SettingsNotice::kNone: break;
    }
    return nullptr;
}

// The model keeps waiting after each of these, so the player can press something else. The answer
// decides both the warning colour and the sound.
bool IsRefusal(SettingsNotice notice) {
    return notice == SettingsNotice::kUsedByOtherPlayer || notice == SettingsNotice::kSystemKey ||
           notice == SettingsNotice::kUnnamedKey || notice == SettingsNotice::kPadSteers;
}

// A key as the screen writes it: its name in capitals, "-" for none.
std::string KeyText(int symbol) {
    const char* name = SDL_Stub::KeyNameOf(symbol);
    // A std::string cannot be built from a null pointer, so an unnamed or unbound key is replaced
    // before the conversion.
    std::string text = name ? name : "-";
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const char* OnOff(int v) { return v ? "ON" : "OFF"; }

// The first press counts at once. Repeats follow the screen's frame counter, not the length of the
// hold, so the first one comes when the hold count is 21, 22 or 23.
bool Stepped(const CPlayerInput& input, int direction, int frames) {
    return input.IsPressed(direction) ||
           (input.CountOf(direction) > kRepeatAfterFrames && frames % kRepeatEvery == 1);
}

}  // namespace

void SettingsScreen::Setup(const SettingsSetup& values, const IKeyBindings* bindings) {
    setup = values;
    // A side keeps 16 characters of a configured name; a longer one is no change.
    for (std::string& name : setup.started.names) name = name.substr(0, kPlayerNameChars);
    // Both sets begin as the started values. Where bindings exist, their keys and pad buttons
    // replace the started ones in onFile, and the copies below bring running into line, so nothing
    // counts as changed at the outset.
    onFile = running = setup.started;
    for (int p = 0; p < 2 && bindings; ++p) {
        for (int k = 0; k < kPlayerButtons; ++k) onFile.keyCodes[p][k] = bindings->KeyCode(p, k);
        for (int s = 0; s < kPadButtonSlots; ++s) onFile.padButtons[p][s] = bindings->PadButton(p, s);
    }
    std::memcpy(running.keyCodes, onFile.keyCodes, sizeof(running.keyCodes));
    std::memcpy(running.padButtons, onFile.padButtons, sizeof(running.padButtons));
}

// Names, volume and the race choice are read back from CMain because it holds the live values;
// running knows only what this screen last applied.
SettingsValues SettingsScreen::RunValues(const ScreenContext& context) const {
    const CMain& main = context.main;
    SettingsValues v = running;
    for (int p = 0; p < 2; ++p) v.names[p] = main.players[p].Flow().playerName;
    v.volumeLevel = main.Volume();  // the title's left and right change it too
    v.raceBest = main.raceBest;
    return v;
}

void SettingsScreen::Enter(ScreenContext& context) {
    // The model shows the run's values but compares with the file's. If the file has volume 3 and
    // the title moved it to 5, leaving this screen writes 5 even when no row was touched.
    model.Open(RunValues(context), onFile, setup.desktopWidth, setup.desktopHeight);
    framesShown = 0;
    if (!context.background) return;
    context.background->SetLayout(kMenuBackgroundLayout);
    context.background->SetPicture(kSettingsPicture);
}

void SettingsScreen::Update(ScreenContext& context) {
    CMain& main = context.main;
    ++framesShown;
    IKeyBindings* bindings = main.keyBindings;
    // Must be copied before any input reaches the model: Apply finds this frame's changes by
    // comparing with it.
    const SettingsValues before = model.Values();
    const SettingsNotice noticeBefore = model.Notice();
    CPlayerInput& input = context.inputs[0];
    input.UpdateFromKeys();
    // The state at the start of the frame picks the branch. The A press that begins a wait is
    // handled in the last branch, so that same frame offers no key to bind.
    if (model.IsWaitingForKey()) {
        if (bindings) {
            const int key = bindings->PressedKey();
            // Escape is held back from the model, so it can never be bound; CancelEdit is what
            // ends the wait.
            if (key != kNoBinding && key != kEscapeSymbol) model.OfferKey(key, bindings->IsSystemKey(key));
            const int player = model.Row().player;
            const int pad = bindings->PressedPadButton(player);
            // A key accepted just above has ended the wait, so a pad button of the same frame is
            // not offered as well. After a refused key the pad button still gets its chance.
            if (model.IsWaitingForKey() && pad != kNoBinding) model.OfferPadButton(player, pad);
        }
    } else if (model.IsEditingName()) {
        // Escape needs no filter here, as it is no name character and TypeKey ignores it.
        if (bindings) model.TypeKey(bindings->PressedKey());
    } else {
        if (Stepped(input, kDirUp, framesShown)) model.MoveCursor(-1);
        if (Stepped(input, kDirDown, framesShown)) model.MoveCursor(+1);
        // Left and right take one step per press; unlike up and down they do not repeat while
        // held.
        if (input.IsPressed(kDirLeft)) model.Adjust(-1);
        if (input.IsPressed(kDirRight)) model.Adjust(+1);
        if (input.IsButtonPressed(kButtonA)) model.Choose();
    }
    // The notice stays up over many frames, so the sound is asked for only when it changes. The
    // same refusal twice in a row sounds once.
    if (IsRefusal(model.Notice()) && model.Notice() != noticeBefore) context.sounds.Request("SND_SE_SELECT");
    Apply(context, before);
}

void SettingsScreen::Apply(ScreenContext& context, const SettingsValues& before) {
    CMain& main = context.main;
    const SettingsValues& v = model.Values();
    if (main.keyBindings) {
        // Every slot is compared, not just the chosen row's, because binding a key the player
        // already uses swaps two buttons and both must reach the bindings.
        for (int p = 0; p < 2; ++p) {
            for (int k = 0; k < kPlayerButtons; ++k) {
                if (v.keyCodes[p][k] != before.keyCodes[p][k]) main.keyBindings->SetKeyCode(p, k, v.keyCodes[p][k]);
            }
            for (int s = 0; s < kPadButtonSlots; ++s) {
                if (v.padButtons[p][s] != before.padButtons[p][s]) main.keyBindings->SetPadButton(p, s, v.padButtons[p][s]);
            }
        }
    }
    for (int p = 0; p < 2; ++p) {
        if (v.names[p] != before.names[p]) main.SetPlayerName(p, v.names[p].c_str());
    }
    // ChangeVolume is given a step, not a level: going from 5 to 4 passes -1.
    if (v.volumeLevel != before.volumeLevel) main.ChangeVolume(v.volumeLevel - main.Volume());
    if (v.masterGainPercent != before.masterGainPercent && context.mixer) context.mixer->SetMasterGain(v.masterGainPercent);
    if (v.bgBrightness != before.bgBrightness && context.background) context.background->SetBrightness(v.bgBrightness);
    if (v.blockStyle != before.blockStyle && context.sprites) context.sprites->SetBlockMarks(v.blockStyle != 0);
    main.raceBest = v.raceBest;
    main.hints = v.hints != 0;
    // The window's size and kind stay as the run started them; the rest is the run's now.
    const int width = running.width, height = running.height, fullScreen = running.fullScreen;
    // The whole set is copied and the three window fields are then put back. Draw relies on that
    // difference to show NEXT START.
    running = v;
    running.width = width;
    running.height = height;
    running.fullScreen = fullScreen;
}

void SettingsScreen::Leave(ScreenContext&) {
    // Drops a pending wait or half-typed name first, so an unfinished edit leaves its row's value
    // as it was.
    model.Cancel();
    const SettingsChanges changes = model.Changes();
    if (changes.empty() || setup.iniPath.empty()) return;
    if (SDL_Stub::WriteIniChanges(StdSaveFileIO::Instance(), setup.iniPath.c_str(), changes)) {
        // The next visit is compared with what was just written. On failure onFile is left alone,
        // so values in force that differ from it count as changes again.
        onFile = model.Values();
        failedSaveFrames = 0;
    } else {
        failedSaveFrames = kSettingsNoticeFrames;
    }
}

// True means an edit was ended and the row kept its value; false means there was nothing to
// cancel.
bool SettingsScreen::CancelEdit() {
    if (!model.IsWaitingForKey() && !model.IsEditingName()) return false;
    model.Cancel();
    return true;
}

void SettingsScreen::Tick() {
    if (failedSaveFrames > 0) --failedSaveFrames;
}

void SettingsScreen::DrawNotice(ScreenContext& context) const {
    if (failedSaveFrames <= 0) return;
    // Swaps colour every 16 frames of the countdown: 47 to 32 warning, 31 to 16 plain, 15 to 1
    // warning.
    const int colour = (failedSaveFrames / 16) % 2 == 0 ? kWarning : kPlain;
    DrawTextCenteredF(context.font1, 160, kFailedNoticeY, colour, "SETTINGS NOT SAVED - DRAVIK.INI CANNOT BE WRITTEN");
}

void SettingsScreen::Draw(ScreenContext& context) {
    IFontDraw* font1 = context.font1;
    context.background->Draw();
    DrawTextCenteredF(context.font2, 160, kTitleY, 0, "SETTINGS");
    const SettingsValues& v = model.Values();
    for (int i = 0; i < kSettingRowCount; ++i) {
        const SettingRow& row = kSettingRows[i];
        const int y = kFirstRowY + kRowHeight * i;
        const bool chosen = i == model.Cursor();
        const int colour = chosen ? kChosen : kPlain;
        if (chosen) DrawTextF(font1, kCursorX, y, kChosen, ">");
        DrawTextF(font1, kLabelX, y, colour, "%s", row.label);
        const bool editing = chosen && (model.IsWaitingForKey() || model.IsEditingName());
        // While a row is being edited its value blinks, eight frames in each colour; the label
        // keeps the chosen colour.
        const int valueColour = editing && (framesShown / 8) % 2 == 0 ? kWarning : colour;
        std::string text;
        switch (row.kind) {
        case SettingKind::kKey:
            text = chosen && model.IsWaitingForKey() ? "?" : KeyText(v.keyCodes[row.player][row.button]);
            // Only the last three buttons have a pad slot: button 5 shows slot 5 - (7 - 3) = 1.
            // The pad number stays visible while the key reads "?".
            if (row.button >= kPlayerButtons - kPadButtonSlots) {
                text += "  PAD " + std::to_string(v.padButtons[row.player][row.button - (kPlayerButtons - kPadButtonSlots)]);
            }
            break;
        case SettingKind::kName: text = chosen && model.IsEditingName() ? model.NameTyped() + "_" : v.names[row.player]; break;
        case SettingKind::kWindowScale:
            text = std::to_string(v.width) + " X " + std::to_string(v.height);
            // 640 x 480 adds "(2X)"; 800 x 600 is no whole multiple, so Scale gives 0 and nothing
            // is added.
            if (model.Scale() > 0) text += "  (" + std::to_string(model.Scale()) + "X)";
            if (v.width != running.width || v.height != running.height) text += "  NEXT START";
            break;
        case SettingKind::kFullScreen:
            text = OnOff(v.fullScreen);
            if (v.fullScreen != running.fullScreen) text += "  NEXT START";
            break;
        case SettingKind::kVolume: {
            static const char kStars[] = "*********";
            // Skips as many of the nine stars as the level: level 1 leaves eight, level 8 leaves
            // one. The level must stay within the string, as the offset is not checked here.
            text = std::string(kStars + v.volumeLevel) + (v.volumeLevel == kLoudestVolume ? " MAX" : "");
            break;
        }
        case SettingKind::kMasterGain: text = std::to_string(v.masterGainPercent) + "%"; break;
        case SettingKind::kBgBrightness: text = std::to_string(v.bgBrightness); break;
        // Gold splits are tested first because OnOff would show any non-zero value as ON.
        case SettingKind::kRaceBest: text = v.raceBest == kRaceGoldSplits ? "GOLD SPLITS" : OnOff(v.raceBest); break;
        case SettingKind::kHints: text = OnOff(v.hints); break;
        case SettingKind::kBlockStyle: text = OnOff(v.blockStyle); break;
        }
        DrawTextF(font1, kValueX, y, valueColour, "%s", text.c_str());
    }
    const char* notice = NoticeText(model.Notice());
    if (notice) DrawTextCenteredF(font1, 160, kNoticeY, IsRefusal(model.Notice()) ? kWarning : kChosen, "%s", notice);
    DrawTextCenteredF(font1, 160, kHelpY, kFooter, "UP DOWN: ROW  LEFT RIGHT: CHANGE  A: SET  F10: SAVE");
}

}  // namespace Game
