// The names of keyboard keys as dravik.ini and the settings screen write them
// ("Left", "Keypad 1", "M"), the SDL 1.2 key symbol behind each name, and the
// configuration keys that bind the players' keys and pad buttons.
#pragma once

namespace SDL_Stub {

// The configuration key that names player's (0 or 1) keyboard key for button 0..6
// (up, down, left, right, A, B, C): "player1_up" .. "player2_c".
const char* KeyBindingKey(int player, int button);
// The configuration key of the pad button that acts as A, B or C (slot 0..2) for
// player 0 or 1: "player1_keyA" .. "player2_keyC".
const char* JoystickButtonKey(int player, int slot);

// The key symbol of name (letters in any case), or -1 for a name no key has.
int KeySymbolOfName(const char* name);
// The name of a key symbol, or null for a key the table does not name.
const char* KeyNameOf(int symbol);

}  // namespace SDL_Stub
