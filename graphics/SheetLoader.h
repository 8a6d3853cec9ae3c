// Finding and loading the sprite and font sheets at start-up, through a lookup
// that a test can replace and that is otherwise the resource archive.
#pragma once

#include <cstdint>

struct SDL_Surface;

using SheetEntryLookup = const uint8_t* (*)(const char* name, uint32_t* sizeBytes);

// The entry's data and size through lookup, or through the resource archive
// when lookup is null (nothing is found when the archive is not in the build).
const uint8_t* FindSheetEntry(SheetEntryLookup lookup, const char* name, uint32_t* sizeBytes);

// The entry loaded as an image (size-checked), or null when absent or unreadable.
SDL_Surface* LoadSheet(SheetEntryLookup lookup, const char* name);
