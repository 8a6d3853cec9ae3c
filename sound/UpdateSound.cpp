// The frame's hand-over from the request objects to the bank.
#include "sound/UpdateSound.h"

namespace {

void FadeBy(SoundRender::Adpcm& mixer, const char* name, int step) {
    const int v = mixer.GetVolume(name) - step;
    mixer.SetVolume(name, v < 0 ? 0 : v);
}

}  // namespace

void UpdateSound(CSoundEffectInterface& effects, CBGMInterface& bgm, SoundRender::Adpcm& mixer, int bgmSet) {
    // Newest request first; Request already dropped anything past ten.
    for (int i = 0; i < kSoundEffectSlots; ++i) {
        const char* name = effects.Take();
        if (name) mixer.Play(name);
    }

    const char* name = bgm.Name();
    if (bgm.TakeStart()) {
        // Only the current set's six tracks are stopped; the stored name then starts from
        // its beginning (an empty or unknown name just leaves the music off).
        const char* const* set = kBgmSetNames[bgmSet == 1 ? 1 : 0];
        for (int i = 0; i < kBgmSetTracks; ++i) mixer.Stop(set[i]);
        mixer.Play(name);
        mixer.SetVolume(name, kBgmVolume);
    }
    if (bgm.TakeFadeSlow()) FadeBy(mixer, name, kFadeSlowStep);
    if (bgm.TakeFadeFast()) FadeBy(mixer, name, kFadeFastStep);
    if (bgm.TakeRestore()) mixer.SetVolume(name, kBgmVolume);
}
