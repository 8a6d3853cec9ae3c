// Fuzzes the configuration reader with arbitrary file contents, then every look-up.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shell/Config.h"

// Each input gets a fresh config, so a crash reproduces from that input alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kKeys[] = {"player1_name", "mode1", "mode6", "data", "width", "offset",
                                        "samplerate", "key_type_pl1", "player2_keyC", "bg_brightness"};
    SDL_Stub::CConfig config;
    config.LoadText(reinterpret_cast<const char*>(data), size);
    // Volatile keeps the look-up results in use; the sum is unsigned, so a negative offset wraps
    // harmlessly.
    volatile size_t sink = 0;
    for (const char* key : kKeys) {
        sink = sink + size_t(config.GetInt(key));
        const char* text = config.GetString(key);
        // Whatever the input, these keys must stay present and their text within the limit; the
        // trap makes a breach a crash.
        if (text == nullptr || std::strlen(text) > SDL_Stub::CConfig::kMaxTextValue) __builtin_trap();
    }
    return 0;
}
