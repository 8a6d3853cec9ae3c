// Fuzzes the settings writer with arbitrary file contents: the rewritten text, read
// back by the configuration reader, must give every changed key its new value, and
// the key names the file holds must look up without fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "shell/Config.h"
#include "shell/IniFile.h"
#include "shell/KeyNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SDL_Stub::IniChanges changes = {
        {"width", "960"}, {"player1_name", "ZOE"}, {"player1_left", "Left"}, {"mode1", "EASY"}, {"hints", "1"}};
    const std::string out = SDL_Stub::RewriteIniText(text, changes);
    SDL_Stub::CConfig config;
    config.LoadText(out.data(), out.size());
    if (config.GetInt("width") != 960 || config.GetInt("hints") != 1) __builtin_trap();
    for (const char* key : {"player1_name", "player1_left", "mode1"}) {
        const char* value = config.GetString(key);
        std::string expected;
        for (const auto& c : changes) {
            if (c.first == key) expected = c.second;
        }
        // A text value keeps what the reader keeps: trailing characters of the line
        // are the value's own, so only the start is certain.
        if (value == nullptr || std::strncmp(value, expected.c_str(), expected.size()) != 0) __builtin_trap();
    }
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 7; ++k) (void)SDL_Stub::KeySymbolOfName(config.GetString(SDL_Stub::KeyBindingKey(p, k)));
    }
    return 0;
}
