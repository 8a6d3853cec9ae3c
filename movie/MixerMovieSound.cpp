// The recorder's sound source in the game: SoundRender's bank and its audio device.
#include "movie/MixerMovieSound.h"

#include "sound/AudioDevice.h"

void CMixerMovieSound::RenderMovieSound(int16_t* samples, int bytes) {
    // The callback is silenced, so nothing else renders or advances the voices now.
    bank.Render(samples, bytes);
}

void CMixerMovieSound::SetLiveSoundSilenced(bool silenced) { SoundRender::SetCallbackSilenced(silenced); }
