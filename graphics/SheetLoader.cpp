// Sheet loading for start-up: archive entries by name made into surfaces.
#include "graphics/SheetLoader.h"

#include <cstdio>

#include "resources/ArchiveBitmap.h"
#if DRAVIK_HAVE_ARCHIVE
#include "resources/ResourceArchive.h"
#endif

// Finds an entry through the caller's lookup or, when that is null, the resource archive;
// LoadSheet passes the result on to be made into a surface. A lookup that finds nothing is not
// retried in the archive. A missing entry reports size 0, whatever the lookup stored.
const uint8_t* FindSheetEntry(SheetEntryLookup lookup, const char* name, uint32_t* sizeBytes) {
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    if (lookup != nullptr) {
        data = lookup(name, &size);
    } else {
#if DRAVIK_HAVE_ARCHIVE
        data = ResourceArchive::DataOf(name);
        size = data != nullptr ? ResourceArchive::SizeOf(name) : 0;
#endif
    }
    if (sizeBytes != nullptr) *sizeBytes = data != nullptr ? size : 0;
    return data;
}

SDL_Surface* LoadSheet(SheetEntryLookup lookup, const char* name) {
    uint32_t size = 0;
    const uint8_t* data = FindSheetEntry(lookup, name, &size);
    if (data == nullptr) return nullptr;
    SDL_Surface* sheet = LoadArchiveBitmapChecked(data, size);
    // A missing entry is the start-up check's to name; one that is there and does not
    // read is named here, where it is read.
    if (sheet == nullptr) std::fprintf(stderr, "The archive entry %s does not read (damaged): it is left out.\n", name);
    return sheet;
}
