// The table of the entries the game looks up by name, and the start-up check over it.
#include "shell/ArchiveEntries.h"

#include <SDL.h>

#include <string>

#include "resources/ArchiveBitmap.h"
#include "resources/ResourceArchive.h"

namespace {

struct NamedEntry {
    const char* name;
    const char* fallback;  // looked up instead when name is absent, or null
    bool required;         // the game cannot play without it (or its fallback)
};

// Pieces and the three fonts make the game playable; without the rest it plays on
// with parts of the picture missing.
constexpr NamedEntry kNamedEntries[] = {
    // name         fallback      required
    {"BMP_BLOCK", nullptr, true},
    {"BMP_FONT1", nullptr, true},
    {"BMP_FONT5", "BMP_FONT6", true},
    {"BMP_FONT01", "BMP_FONT7", true},
    {"BMP_BAR", nullptr, false},
    {"BMP_BG_DATA", nullptr, false},
    {"BMP_FRAME_H", nullptr, false},
    {"BMP_FRAME_V", nullptr, false},
    {"BMP_KEYPAD", nullptr, false},
    {"BMP_M", nullptr, false},
    {"BMP_MEDAL", nullptr, false},
    {"BMP_NUMBER", nullptr, false},
    {"BMP_READYGO", nullptr, false},
    {"BMP_TITLE", nullptr, false},
    {"ETC_DUST", nullptr, false},
    {"ETC_ENDROLL", nullptr, false},
};

bool IsPresent(const char* name) { return ResourceArchive::IndexOf(name) != ResourceArchive::kNotFound; }

// A picture entry reads when it makes an image; other entries are used as they are.
bool Reads(const char* name) {
    const std::string text(name);
    if (text.compare(0, 4, "BMP_") != 0) return true;
    SDL_Surface* sheet = LoadArchiveBitmapChecked(ResourceArchive::DataOf(name), ResourceArchive::SizeOf(name));
    if (sheet == nullptr) return false;
    SDL_FreeSurface(sheet);
    return true;
}

}  // namespace

bool CheckArchiveEntries(const char* archiveName, std::FILE* err) {
    bool playable = true;
    std::string missing;
    for (const NamedEntry& entry : kNamedEntries) {
        const char* used = entry.fallback != nullptr && !IsPresent(entry.name) ? entry.fallback : entry.name;
        const bool present = IsPresent(used);
        if (entry.required && (!present || !Reads(used))) {
            const std::string which = entry.fallback != nullptr ? std::string(entry.name) + " (or " + entry.fallback + ")" : entry.name;
            std::fprintf(err, "%s: the entry %s %s, and the game cannot play without it.\n", archiveName,
                         which.c_str(), present ? "does not read (damaged)" : "is missing");
            playable = false;
        } else if (!present) {
            missing += missing.empty() ? used : std::string(", ") + used;
        }
    }
    if (playable && !missing.empty())
        std::fprintf(err, "%s lacks the entries %s: the game plays without them.\n", archiveName, missing.c_str());
    return playable;
}
