// CMixerMovieSound: the movie recorder's sound from the game's sound bank, with the
// audio device's callback silenced while a movie records.
#pragma once

#include "movie/MovieSound.h"

namespace SoundRender {
class Adpcm;
}

class CMixerMovieSound : public IMovieSound {
public:
    explicit CMixerMovieSound(SoundRender::Adpcm& mixer) : bank(mixer) {}
    void RenderMovieSound(int16_t* samples, int bytes) override;
    void SetLiveSoundSilenced(bool silenced) override;

private:
    SoundRender::Adpcm& bank;
};
