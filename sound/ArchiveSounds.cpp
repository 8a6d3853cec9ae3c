// The start-up walk over the archive directory that fills the sound bank.
#include "sound/ArchiveSounds.h"

#include <cstring>

#include "resources/ResourceArchive.h"

namespace SoundRender {

int RegisterArchiveSounds(Adpcm& mixer) {
    int added = 0;
    const int entries = ResourceArchive::EntryCount();
    for (int i = 0; i < entries; ++i) {
        const ArchiveEntry* e = ResourceArchive::EntryAt(i);
        if (!e) break;
        // The directory's name field is fixed-width; copy it so an unterminated one stays
        // inside its 36 bytes.
        char name[sizeof e->name + 1];
        std::memcpy(name, e->name, sizeof e->name);
        name[sizeof e->name] = '\0';
        if (std::strncmp(name, "SND_", 4) != 0) continue;
        // A second entry of the same name would get the first one's data with its own
        // size (lookups find the first), so its loop scan could read past that data; its
        // voice could never be found by name anyway, so it is left out.
        if (ResourceArchive::IndexOf(name) != static_cast<unsigned>(i)) continue;
        added += RegisterSoundEntry(mixer, name, ResourceArchive::DataOf(name), e->size, e->loopStart, e->loopMode);
    }
    return added;
}

}  // namespace SoundRender
