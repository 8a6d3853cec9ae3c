// hints=1: the title names the keys that start a game and the screens' keys.
#include <cctype>
#include <string>

#include "frontend/IKeyBindings.h"
#include "frontend/Main.h"
#include "graphics/IFontDraw.h"
#include "shell/KeyNames.h"

namespace Game {
namespace {

constexpr int kHintLineY = 176;  // between the start line and the quit line
constexpr int kHintColour = 4;

// A key as the title writes it: a printable key as itself, any other by its name.
std::string ShortKeyText(int symbol) {
    if (symbol > ' ' && symbol < 127) return std::string(1, char(std::toupper(symbol)));
    const char* name = SDL_Stub::KeyNameOf(symbol);
    std::string text = name ? name : "?";
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void CMain::DrawTitleHints() const {
    if (!hints) return;
    std::string start;
    for (int button = kInputA; button < kPlayerButtons && keyBindings; ++button) {
        const int symbol = keyBindings->KeyCode(0, button);
        if (symbol == kNoBinding) continue;
        start += ShortKeyText(symbol) + " ";
    }
    DrawTextCenteredF(font1, 160, kHintLineY, kHintColour, "%sSTART  F10 SETTINGS F6 REPLAYS F7 SOUND R RECORDS",
                      start.c_str());
}

}  // namespace Game
