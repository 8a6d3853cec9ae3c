// The names of keyboard keys as dravik.ini and the settings screen write them
// ("Left", "Keypad 1", "M"), and the SDL 1.2 key symbol behind each name.
#pragma once

namespace SDL_Stub {

// The key symbol of name (letters in any case), or -1 for a name no key has.
int KeySymbolOfName(const char* name);
// The name of a key symbol, or null for a key the table does not name.
const char* KeyNameOf(int symbol);

}  // namespace SDL_Stub
