// The table of the entries the game looks up by name, and the start-up check over it.
#include "shell/ArchiveEntries.h"

#include <SDL.h>

#include <string>

#include "resources/ArchiveBitmap.h"
#include "resources/ResourceArchive.h"

namespace {

// What a missing entry means.
enum class Need {
    kPlay,      // the game cannot play without it (or its fallback): refused
    kPicture,   // a part of the picture is missing: named at start-up
    kOptional,  // the game has its own way without it (no background sheet, no medals,
                // grades or READY/GO pictures): absent is normal, nothing is said
};

struct NamedEntry {
    const char* name;
    const char* fallback;  // looked up instead when name is absent, or null
    Need need;
};

constexpr NamedEntry kNamedEntries[] = {
    // name         fallback      need
    {"BMP_BLOCK", nullptr, Need::kPlay},
    {"BMP_FONT1", nullptr, Need::kPlay},
    {"BMP_FONT5", "BMP_FONT6", Need::kPlay},
    {"BMP_FONT01", "BMP_FONT7", Need::kPlay},
    {"BMP_BAR", nullptr, Need::kPicture},
    {"BMP_FRAME_H", nullptr, Need::kPicture},
    {"BMP_FRAME_V", nullptr, Need::kPicture},
    {"BMP_KEYPAD", nullptr, Need::kPicture},
    {"BMP_NUMBER", nullptr, Need::kPicture},
    {"BMP_TITLE", nullptr, Need::kPicture},
    {"ETC_DUST", nullptr, Need::kPicture},
    {"ETC_ENDROLL", nullptr, Need::kPicture},
    {"BMP_BG_DATA", nullptr, Need::kOptional},
    {"BMP_M", nullptr, Need::kOptional},
    {"BMP_MEDAL", nullptr, Need::kOptional},
    {"BMP_READYGO", nullptr, Need::kOptional},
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
        if (entry.need == Need::kPlay && (!present || !Reads(used))) {
            const std::string which = entry.fallback != nullptr ? std::string(entry.name) + " (or " + entry.fallback + ")" : entry.name;
            std::fprintf(err, "%s: the entry %s %s, and the game cannot play without it.\n", archiveName,
                         which.c_str(), present ? "does not read (damaged)" : "is missing");
            playable = false;
        } else if (!present && entry.need == Need::kPicture) {
            missing += missing.empty() ? used : std::string(", ") + used;
        }
    }
    if (playable && !missing.empty())
        std::fprintf(err, "%s lacks the entries %s: the game plays without them.\n", archiveName, missing.c_str());
    return playable;
}
