// Registers the sounds of the resource archive with the bank: every SND_ entry under its
// own name, except "SND_SE_ROUND", which becomes the four landing voices SND_SE_ROUND1..4.
#pragma once

#include <cstdint>

#include "sound/AdpcmMixer.h"

namespace SoundRender {

// Registers one directory entry by the rules above; entries without the SND_ prefix are
// skipped. Returns the number of voices added (0, 1 or 4; fewer when the bank refuses).
int RegisterSoundEntry(Adpcm& mixer, const char* name, const uint8_t* data, uint32_t sizeBytes,
                       uint32_t loopStartSamples, uint32_t loopMode);

// Walks the opened resource archive's directory in order; returns the voices added.
int RegisterArchiveSounds(Adpcm& mixer);

}  // namespace SoundRender
