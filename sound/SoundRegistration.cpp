// The naming rule by which an archive entry becomes voices of the bank: SND_ entries under
// their own name, the landing sound under four names.
#include "sound/ArchiveSounds.h"

#include <cstring>

namespace SoundRender {

namespace {

// One archive entry feeds four landing voices, so successive landings overlap instead of
// cutting each other off.
constexpr const char* kRoundEntryName = "SND_SE_ROUND";
constexpr const char* kRoundVoiceNames[] = {"SND_SE_ROUND1", "SND_SE_ROUND2", "SND_SE_ROUND3", "SND_SE_ROUND4"};
static_assert(sizeof(kRoundVoiceNames) / sizeof(kRoundVoiceNames[0]) == 4, "four landing voices");

// Archive words are unsigned; anything past int's range cannot be a real sound and is
// handed on as -1 so the bank refuses it.
int AsInt(uint32_t v) { return v > 0x7FFFFFFFu ? -1 : static_cast<int>(v); }

}  // namespace

int RegisterSoundEntry(Adpcm& mixer, const char* name, const uint8_t* data, uint32_t sizeBytes,
                       uint32_t loopStartSamples, uint32_t loopMode) {
    if (!name || std::strncmp(name, "SND_", 4) != 0) return 0;
    const int size = AsInt(sizeBytes);
    const int loopStart = AsInt(loopStartSamples);
    // Loop modes other than 0 and 1 all hold at the end; keep large values as "hold".
    const int mode = loopMode > 0x7FFFFFFFu ? 2 : static_cast<int>(loopMode);
    if (std::strcmp(name, kRoundEntryName) == 0) {
        int added = 0;
        for (const char* voiceName : kRoundVoiceNames) added += mixer.Register(voiceName, data, size, loopStart, mode);
        return added;
    }
    return mixer.Register(name, data, size, loopStart, mode);
}

}  // namespace SoundRender
