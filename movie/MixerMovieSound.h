// CMixerMovieSound: the movie recorder's sound from the program-wide mixer, with the
// audio device's callback silenced while a movie records.
#pragma once

#include "movie/MovieSound.h"

class CMixerMovieSound : public IMovieSound {
public:
    void RenderMovieSound(int16_t* samples, int bytes) override;
    void SetLiveSoundSilenced(bool silenced) override;
};
