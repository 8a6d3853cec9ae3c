// The names of keys in dravik.ini: each name stands for its SDL key symbol, and the
// name of every named symbol leads back to it.
#include "shell/KeyNames.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using SDL_Stub::KeyNameOf;
using SDL_Stub::KeySymbolOfName;

TEST(KeyNames, NamesStandForTheirSdlKeys) {
    const struct {
        const char* name;
        int symbol;
    } cases[] = {
        {"Left", SDLK_LEFT},       {"left", SDLK_LEFT},       {"Right", SDLK_RIGHT},   {"Up", SDLK_UP},
        {"Down", SDLK_DOWN},       {"M", SDLK_m},             {"m", SDLK_m},           {"Comma", SDLK_COMMA},
        {"Period", SDLK_PERIOD},   {"Minus", SDLK_MINUS},     {"8", SDLK_8},           {"Keypad 1", SDLK_KP1},
        {"KEYPAD 3", SDLK_KP3},    {"Keypad Enter", SDLK_KP_ENTER}, {"Space", SDLK_SPACE}, {"Return", SDLK_RETURN},
        {"Page Down", SDLK_PAGEDOWN}, {"Left Shift", SDLK_LSHIFT}, {"Right Alt", SDLK_RALT}, {"Delete", SDLK_DELETE},
        {"Left  ", SDLK_LEFT},     // the reader keeps trailing blanks; they name nothing
        {"", -1},                  {"Lef", -1},               {"LeftX", -1},           {" Left", -1},
        {"MM", -1},                {"F1", -1},                // the game's own keys are not bindable by name
    };
    for (const auto& c : cases) EXPECT_EQ(KeySymbolOfName(c.name), c.symbol) << '"' << c.name << '"';
    EXPECT_EQ(KeySymbolOfName(nullptr), -1);
}

TEST(KeyNames, EveryNamedSymbolReadsBackAsItself) {
    for (int symbol = 0; symbol < SDLK_LAST; ++symbol) {
        const char* name = KeyNameOf(symbol);
        if (name == nullptr) continue;
        EXPECT_EQ(KeySymbolOfName(name), symbol) << name;
        EXPECT_LE(std::strlen(name), 23u) << "a text setting holds 23 characters";
    }
    EXPECT_EQ(KeyNameOf(SDLK_ESCAPE), nullptr);
}

}  // namespace
