// Game::CSettingsModel: what the settings screen shows and changes, without
// drawing or devices: its rows, the values as opened and as changed, binding a key
// or a pad button (refusing the other player's keys and the game's own), editing a
// name, and the configuration lines that leaving the screen writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frontend/IKeyBindings.h"
#include "game/engine/IKeyInput.h"

namespace Game {

// What a row of the settings screen sets.
enum class SettingKind {
    kKey,          // a player's keyboard key (and, for A, B and C, pad button)
    kName,         // a player's name
    kWindowScale,  // the window: a whole multiple of 320 x 240
    kFullScreen,
    kVolume,
    kMasterGain,
    kBgBrightness,
    kRaceBest,
    kHints,
    kBlockStyle,
};

struct SettingRow {
    SettingKind kind;
    int player;  // 0 or 1 for keys and names, else -1
    int button;  // 0..6 for keys, else -1
    const char* label;
};

constexpr SettingRow kSettingRows[] = {
    {SettingKind::kKey, 0, 0, "1P UP"},
    {SettingKind::kKey, 0, 1, "1P DOWN"},
    {SettingKind::kKey, 0, 2, "1P LEFT"},
    {SettingKind::kKey, 0, 3, "1P RIGHT"},
    {SettingKind::kKey, 0, 4, "1P A"},
    {SettingKind::kKey, 0, 5, "1P B"},
    {SettingKind::kKey, 0, 6, "1P C"},
    {SettingKind::kName, 0, -1, "1P NAME"},
    {SettingKind::kKey, 1, 0, "2P UP"},
    {SettingKind::kKey, 1, 1, "2P DOWN"},
    {SettingKind::kKey, 1, 2, "2P LEFT"},
    {SettingKind::kKey, 1, 3, "2P RIGHT"},
    {SettingKind::kKey, 1, 4, "2P A"},
    {SettingKind::kKey, 1, 5, "2P B"},
    {SettingKind::kKey, 1, 6, "2P C"},
    {SettingKind::kName, 1, -1, "2P NAME"},
    {SettingKind::kWindowScale, -1, -1, "WINDOW SIZE"},
    {SettingKind::kFullScreen, -1, -1, "FULL SCREEN"},
    {SettingKind::kVolume, -1, -1, "VOLUME"},
    {SettingKind::kMasterGain, -1, -1, "MASTER GAIN"},
    {SettingKind::kBgBrightness, -1, -1, "BG BRIGHTNESS"},
    {SettingKind::kRaceBest, -1, -1, "RACE YOUR BEST"},
    {SettingKind::kHints, -1, -1, "TITLE HINTS"},
    {SettingKind::kBlockStyle, -1, -1, "BLOCK MARKS"},
};
constexpr int kSettingRowCount = int(sizeof(kSettingRows) / sizeof(kSettingRows[0]));

// A name holds what a replay record stores of it.
constexpr int kSettingsNameChars = 10;
// The picture's size; window sizes are whole multiples of it.
constexpr int kSettingsPictureWidth = 320;
constexpr int kSettingsPictureHeight = 240;

// Everything the screen sets, as it stands.
struct SettingsValues {
    int keyCodes[2][kPlayerButtons] = {};                // SDL key symbols; kNoBinding when unbound
    int padButtons[2][kPadButtonSlots] = {{0, 1, 2}, {0, 1, 2}};
    std::string names[2] = {"NANASI", "NANASI"};
    int width = kSettingsPictureWidth;                   // the window (or screen) size asked for
    int height = kSettingsPictureHeight;
    int fullScreen = 0;
    int volumeLevel = 1;                                 // 1 loudest .. 8 quietest
    int masterGainPercent = 100;
    int bgBrightness = 6;                                // 0..7
    int raceBest = 0;
    int hints = 0;
    int blockStyle = 0;
};

// What the screen tells the player after an action.
enum class SettingsNotice {
    kNone,
    kPressKey,          // waiting for the key (or pad button) to bind
    kTypeName,          // editing a name
    kUsedByOtherPlayer, // the key is the other player's: refused
    kSystemKey,         // the game keeps the key for itself: refused
    kUnnamedKey,        // a key dravik.ini has no name for: refused
    kPadSteers,         // a pad button offered for a direction: the stick and d-pad steer
    kAtNextStart,       // the change takes effect when the game starts again
};

// The configuration lines leaving the screen writes: key and value text.
using SettingsChanges = std::vector<std::pair<std::string, std::string>>;

class CSettingsModel {
public:
    // Shows values (as the run uses them) on the first row; Changes() are the
    // differences from onFile (what dravik.ini gives). desktopWidth and desktopHeight
    // bound the window sizes offered; 0 when unknown.
    void Open(const SettingsValues& values, const SettingsValues& onFile, int desktopWidth, int desktopHeight);

    int Cursor() const { return cursor; }
    const SettingRow& Row() const { return kSettingRows[cursor]; }
    // Up and down: the row before or after, wrapping.
    void MoveCursor(int step);
    // Left and right on a value row: the value below or above, within its range.
    void Adjust(int step);
    // A: on a key row, wait for the key; on a name row, start typing; a switch flips.
    void Choose();
    // Esc or leaving while waiting or typing: the row keeps its value.
    void Cancel();

    bool IsWaitingForKey() const { return waitingForKey; }
    bool IsEditingName() const { return editingName; }
    // While waiting: a key that went down, and whether the game keeps it for itself.
    SettingsNotice OfferKey(int symbol, bool systemKey);
    // While waiting: a button of player's pad that went down.
    SettingsNotice OfferPadButton(int player, int button);
    // While typing: a key that went down (letters, digits, blank, ". - ! ?";
    // Backspace takes one back, Return ends).
    void TypeKey(int symbol);
    // The name being typed.
    const std::string& NameTyped() const { return typed; }

    const SettingsValues& Values() const { return current; }
    SettingsNotice Notice() const { return notice; }
    // The largest whole multiple of 320 x 240 that fits the desktop (at least 1).
    int LargestScale() const { return largestScale; }
    // The window's multiple of 320 x 240, or 0 for a size that is none.
    int Scale() const;
    // Whether a row's change waits for the next start.
    static bool AppliesAtNextStart(SettingKind kind);

    // The lines that differ from the file's values, in row order.
    SettingsChanges Changes() const;

private:
    SettingsValues opened;
    SettingsValues current;
    int cursor = 0;
    int largestScale = 1;
    bool waitingForKey = false;
    bool editingName = false;
    std::string typed;
    SettingsNotice notice = SettingsNotice::kNone;
};

}  // namespace Game
