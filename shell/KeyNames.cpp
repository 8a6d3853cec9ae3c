// The table of named keys: SDL 1.2's key symbols (printable keys are their ASCII
// codes) with the name each one has in dravik.ini.
#include "shell/KeyNames.h"

#include <cassert>
#include <cctype>

namespace SDL_Stub {
namespace {

struct NamedKey {
    int symbol;
    const char* name;
};

// symbol, name; letters and digits follow from their codes and are not listed
constexpr NamedKey kNamedKeys[] = {
    {8, "Backspace"},        {9, "Tab"},             {13, "Return"},         {32, "Space"},
    {39, "Quote"},           {44, "Comma"},          {45, "Minus"},          {46, "Period"},
    {47, "Slash"},           {59, "Semicolon"},      {61, "Equals"},         {91, "Left Bracket"},
    {92, "Backslash"},       {93, "Right Bracket"},  {96, "Backquote"},      {127, "Delete"},
    {256, "Keypad 0"},       {257, "Keypad 1"},      {258, "Keypad 2"},      {259, "Keypad 3"},
    {260, "Keypad 4"},       {261, "Keypad 5"},      {262, "Keypad 6"},      {263, "Keypad 7"},
    {264, "Keypad 8"},       {265, "Keypad 9"},      {266, "Keypad Period"}, {267, "Keypad Divide"},
    {268, "Keypad Multiply"}, {269, "Keypad Minus"}, {270, "Keypad Plus"},   {271, "Keypad Enter"},
    {273, "Up"},             {274, "Down"},          {275, "Right"},         {276, "Left"},
    {277, "Insert"},         {278, "Home"},          {279, "End"},           {280, "Page Up"},
    {281, "Page Down"},      {303, "Right Shift"},   {304, "Left Shift"},    {305, "Right Ctrl"},
    {306, "Left Ctrl"},      {307, "Right Alt"},     {308, "Left Alt"},
};

// "A" .. "Z" (symbols 'a' .. 'z') and "0" .. "9", one static text each.
constexpr char kSingleNames[] = "A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0N\0O\0P\0Q\0R\0S\0T\0U\0V\0W\0X\0Y\0Z\0"
                                "0\0" "1\0" "2\0" "3\0" "4\0" "5\0" "6\0" "7\0" "8\0" "9";

// Whether the file's text names the table's name: letters in any case, and blanks
// after the name ignored (the reader keeps a value's trailing blanks).
bool NamesKey(const char* text, const char* name) {
    for (; *text && *name; ++text, ++name) {
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*name))) {
            return false;
        }
    }
    while (*text == ' ') ++text;
    return *text == '\0' && *name == '\0';
}

// Configuration keys naming each button's keyboard key, per player; columns up,
// down, left, right, A, B, C.
constexpr const char* kBindingKeys[2][7] = {
    {"player1_up", "player1_down", "player1_left", "player1_right", "player1_a", "player1_b", "player1_c"},
    {"player2_up", "player2_down", "player2_left", "player2_right", "player2_a", "player2_b", "player2_c"},
};
// Configuration keys of the pad buttons acting as A, B, C, per player.
constexpr const char* kButtonKeys[2][3] = {
    {"player1_keyA", "player1_keyB", "player1_keyC"},
    {"player2_keyA", "player2_keyB", "player2_keyC"},
};

}  // namespace

const char* KeyBindingKey(int player, int button) {
    assert(button >= 0 && button < 7 && "a player has seven buttons");
    return kBindingKeys[player & 1][button];
}

const char* JoystickButtonKey(int player, int slot) {
    assert(slot >= 0 && slot < 3 && "a pad button acts as A, B or C");
    return kButtonKeys[player & 1][slot];
}

const char* KeyNameOf(int symbol) {
    if (symbol >= 'a' && symbol <= 'z') return kSingleNames + 2 * (symbol - 'a');
    if (symbol >= '0' && symbol <= '9') return kSingleNames + 2 * (26 + symbol - '0');
    for (const NamedKey& k : kNamedKeys) {
        if (k.symbol == symbol) return k.name;
    }
    return nullptr;
}

int KeySymbolOfName(const char* name) {
    if (name == nullptr) return -1;
    for (int symbol = 0; symbol < 128; ++symbol) {
        const char* single = (std::isalnum(symbol) && !std::isupper(symbol)) ? KeyNameOf(symbol) : nullptr;
        if (single != nullptr && NamesKey(name, single)) return symbol;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (NamesKey(name, k.name)) return k.symbol;
    }
    return -1;
}

}  // namespace SDL_Stub
