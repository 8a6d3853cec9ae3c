// The settings model: row by row what left, right and A do, the rules of binding a
// key, the characters of a name, and the configuration lines of the changes.
#include "frontend/SettingsModel.h"

#include <algorithm>
#include <cctype>

#include "shell/KeyNames.h"

namespace Game {
namespace {

// Master gain steps in percent, quietest first: 100 is the mix as it is.
constexpr int kGainSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 250, 300, 400, 500, 600, 800};
constexpr int kGainStepCount = int(sizeof(kGainSteps) / sizeof(kGainSteps[0]));
constexpr int kQuietestVolumeLevel = 8;
constexpr int kBrightestBackground = 7;
// The configuration's ceiling on the window: width 2560, height 1920.
constexpr int kLargestConfiguredScale = 8;

// SDL 1.2's symbols for the keys that end or correct a name.
constexpr int kSymbolBackspace = 8;
constexpr int kSymbolReturn = 13;
constexpr int kSymbolKeypadEnter = 271;

// The character a key types into a name, or 0: upper-case letters, digits, a blank
// and a few marks the text font draws.
char NameCharOf(int symbol) {
    if (symbol >= 'a' && symbol <= 'z') return char(std::toupper(symbol));
    if (symbol >= '0' && symbol <= '9') return char(symbol);
    switch (symbol) {
    case ' ':
    case '.':
    case '-':
    case '!':
    case '?': return char(symbol);
    default: return 0;
    }
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// The gain step nearest above (step > 0) or below (step < 0) percent.
int NextGain(int percent, int step) {
    if (step > 0) {
        for (int g : kGainSteps) {
            if (g > percent) return g;
        }
        return kGainSteps[kGainStepCount - 1];
    }
    for (int i = kGainStepCount - 1; i >= 0; --i) {
        if (kGainSteps[i] < percent) return kGainSteps[i];
    }
    return kGainSteps[0];
}

void Flip(int& value) { value = value ? 0 : 1; }

void AddNumber(SettingsChanges& out, const char* key, int before, int after) {
    if (before != after) out.emplace_back(key, std::to_string(after));
}

}  // namespace

void CSettingsModel::Open(const SettingsValues& values, const SettingsValues& onFile, int desktopWidth,
                          int desktopHeight) {
    opened = onFile;
    current = values;
    cursor = 0;
    waitingForKey = editingName = false;
    typed.clear();
    notice = SettingsNotice::kNone;
    largestScale = kLargestConfiguredScale;
    if (desktopWidth > 0 && desktopHeight > 0) {
        largestScale = std::min(desktopWidth / kSettingsPictureWidth, desktopHeight / kSettingsPictureHeight);
    }
    largestScale = Clamp(largestScale, 1, kLargestConfiguredScale);
}

void CSettingsModel::MoveCursor(int step) {
    cursor = ((cursor + step) % kSettingRowCount + kSettingRowCount) % kSettingRowCount;
    notice = SettingsNotice::kNone;
}

int CSettingsModel::Scale() const {
    const int k = current.width / kSettingsPictureWidth;
    const bool whole = k >= 1 && current.width == k * kSettingsPictureWidth && current.height == k * kSettingsPictureHeight;
    return whole ? k : 0;
}

bool CSettingsModel::AppliesAtNextStart(SettingKind kind) {
    return kind == SettingKind::kWindowScale || kind == SettingKind::kFullScreen;
}

void CSettingsModel::Adjust(int step) {
    if (waitingForKey || editingName || step == 0) return;
    const SettingKind kind = Row().kind;
    switch (kind) {
    case SettingKind::kWindowScale: {
        // A size that is no whole multiple goes to the smallest or the largest one.
        const int scale = Scale();
        const int next = scale == 0 ? (step > 0 ? 1 : largestScale) : Clamp(scale + step, 1, largestScale);
        current.width = next * kSettingsPictureWidth;
        current.height = next * kSettingsPictureHeight;
        break;
    }
    // Right is louder, as on the title, where left and right step the level the same way.
    case SettingKind::kVolume: current.volumeLevel = Clamp(current.volumeLevel - step, 1, kQuietestVolumeLevel); break;
    case SettingKind::kMasterGain: current.masterGainPercent = NextGain(current.masterGainPercent, step); break;
    case SettingKind::kBgBrightness: current.bgBrightness = Clamp(current.bgBrightness + step, 0, kBrightestBackground); break;
    case SettingKind::kFullScreen: Flip(current.fullScreen); break;
    // Off, against the best replay, against the gold splits (race_best 0, 1, 2).
    case SettingKind::kRaceBest: current.raceBest = (current.raceBest + 3 + (step > 0 ? 1 : -1)) % 3; break;
    case SettingKind::kHints: Flip(current.hints); break;
    case SettingKind::kBlockStyle: Flip(current.blockStyle); break;
    case SettingKind::kKey:
    case SettingKind::kName: return;
    }
    notice = AppliesAtNextStart(kind) ? SettingsNotice::kAtNextStart : SettingsNotice::kNone;
}

void CSettingsModel::Choose() {
    if (waitingForKey || editingName) return;
    switch (Row().kind) {
    case SettingKind::kKey:
        waitingForKey = true;
        notice = SettingsNotice::kPressKey;
        break;
    case SettingKind::kName:
        editingName = true;
        typed.clear();
        notice = SettingsNotice::kTypeName;
        break;
    default: Adjust(+1); break;
    }
}

void CSettingsModel::Cancel() {
    waitingForKey = editingName = false;
    typed.clear();
    notice = SettingsNotice::kNone;
}

SettingsNotice CSettingsModel::OfferKey(int symbol, bool systemKey) {
    if (!waitingForKey || symbol < 0) return SettingsNotice::kNone;
    const int player = Row().player;
    const int button = Row().button;
    const int other = 1 - player;
    if (systemKey) {
        notice = SettingsNotice::kSystemKey;
    } else if (SDL_Stub::KeyNameOf(symbol) == nullptr) {
        notice = SettingsNotice::kUnnamedKey;
    } else if (std::count(current.keyCodes[other], current.keyCodes[other] + kPlayerButtons, symbol) > 0) {
        notice = SettingsNotice::kUsedByOtherPlayer;
    } else {
        // A key the player has on another button changes places with this one, so no
        // key ever holds two of the player's buttons.
        int* keys = current.keyCodes[player];
        for (int k = 0; k < kPlayerButtons; ++k) {
            if (k != button && keys[k] == symbol) keys[k] = keys[button];
        }
        keys[button] = symbol;
        waitingForKey = false;
        notice = SettingsNotice::kNone;
        return notice;
    }
    return notice;  // still waiting: another key may be pressed
}

SettingsNotice CSettingsModel::OfferPadButton(int player, int button) {
    if (!waitingForKey || button < 0 || player != Row().player) return SettingsNotice::kNone;
    const int slot = Row().button - kPlayerButtons + kPadButtonSlots;  // A, B, C are the last three buttons
    if (slot < 0) {
        notice = SettingsNotice::kPadSteers;
        return notice;
    }
    int* pad = current.padButtons[player];
    for (int s = 0; s < kPadButtonSlots; ++s) {
        if (s != slot && pad[s] == button) pad[s] = pad[slot];
    }
    pad[slot] = button;
    waitingForKey = false;
    notice = SettingsNotice::kNone;
    return notice;
}

void CSettingsModel::TypeKey(int symbol) {
    if (!editingName || symbol < 0) return;
    if (symbol == kSymbolReturn || symbol == kSymbolKeypadEnter) {
        // Trailing blanks would stay in the name; an empty name keeps the old one.
        while (!typed.empty() && typed.back() == ' ') typed.pop_back();
        if (!typed.empty()) current.names[Row().player] = typed;
        Cancel();
        return;
    }
    if (symbol == kSymbolBackspace) {
        if (!typed.empty()) typed.pop_back();
        return;
    }
    const char c = NameCharOf(symbol);
    // The reader skips blanks after the "=": a name cannot start with one.
    if (c == 0 || (c == ' ' && typed.empty()) || int(typed.size()) >= kSettingsNameChars) return;
    typed += c;
}

SettingsChanges CSettingsModel::Changes() const {
    SettingsChanges out;
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < kPlayerButtons; ++k) {
            const int code = current.keyCodes[p][k];
            const char* name = SDL_Stub::KeyNameOf(code);
            if (code != opened.keyCodes[p][k] && name != nullptr) out.emplace_back(SDL_Stub::KeyBindingKey(p, k), name);
        }
        for (int s = 0; s < kPadButtonSlots; ++s) {
            AddNumber(out, SDL_Stub::JoystickButtonKey(p, s), opened.padButtons[p][s], current.padButtons[p][s]);
        }
        if (current.names[p] != opened.names[p]) out.emplace_back(p == 0 ? "player1_name" : "player2_name", current.names[p]);
    }
    if (current.width != opened.width || current.height != opened.height) {
        out.emplace_back("width", std::to_string(current.width));
        out.emplace_back("height", std::to_string(current.height));
    }
    AddNumber(out, "type", opened.fullScreen, current.fullScreen);
    AddNumber(out, "volume", opened.volumeLevel, current.volumeLevel);
    AddNumber(out, "master_gain", opened.masterGainPercent, current.masterGainPercent);
    AddNumber(out, "bg_brightness", opened.bgBrightness, current.bgBrightness);
    AddNumber(out, "race_best", opened.raceBest, current.raceBest);
    AddNumber(out, "hints", opened.hints, current.hints);
    AddNumber(out, "block_style", opened.blockStyle, current.blockStyle);
    return out;
}

}  // namespace Game
