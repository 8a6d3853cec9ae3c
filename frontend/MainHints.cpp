// hints=1: the title names the keys that start a game and the screens' keys; the
// frame-rate line keeps out of the replay studio's line of keys.
#include <cctype>
#include <string>

#include "frontend/IKeyBindings.h"
#include "frontend/Main.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"
#include "shell/KeyNames.h"

namespace Game {
namespace {

constexpr int kHintLineY = 176;  // between the start line and the quit line
constexpr int kKeysLineY = 168;  // the start keys, when they do not fit on the hint line
constexpr int kHintColour = 4;
constexpr int kLineChars = 52;   // font 1's glyphs across the picture, less a margin

// A key as the title writes it: a printable key as itself, any other by its name.
std::string ShortKeyText(int symbol) {
    if (symbol > ' ' && symbol < 127) return std::string(1, char(std::toupper(symbol)));
    const char* name = SDL_Stub::KeyNameOf(symbol);
    std::string text = name ? name : "?";
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

int CMain::FrameRateLineY() const {
    constexpr int kBottomLineY = 232;
    return state == kMainSinglePlay && studio.HintShown() ? kBottomLineY : 0;
}

void CMain::DrawTitleHints(ScreenContext& context) const {
    if (!hints) return;
    // Keys of one character run together ("M,."), longer names stand apart.
    std::string keys;
    for (int button = kInputA; button < kPlayerButtons && keyBindings; ++button) {
        const int symbol = keyBindings->KeyCode(0, button);
        if (symbol == kNoBinding) continue;
        const std::string text = ShortKeyText(symbol);
        if (!keys.empty() && (text.size() > 1 || keys.back() == ' ')) keys += ' ';
        keys += text;
        if (text.size() > 1) keys += ' ';
    }
    while (!keys.empty() && keys.back() == ' ') keys.pop_back();
    static const char kScreens[] = "F10 SETTINGS F6 REPLAYS F7 SOUND R RECORDS";
    const std::string line = keys + " START " + kScreens;
    // A dark band under the dim lines, so they read over the field and the pictures.
    const bool oneLine = line.size() <= size_t(kLineChars);
    const int top = oneLine ? kHintLineY : kKeysLineY;
    if (context.sprites) context.sprites->DarkenRect(0, top - 1, 320, kHintLineY + 7 - top + 1);
    if (oneLine) {
        DrawTextCenteredF(context.font1, 160, kHintLineY, kHintColour, "%s", line.c_str());
        return;
    }
    DrawTextCenteredF(context.font1, 160, kKeysLineY, kHintColour, "%s START", keys.c_str());
    DrawTextCenteredF(context.font1, 160, kHintLineY, kHintColour, "%s", kScreens);
}

}  // namespace Game
