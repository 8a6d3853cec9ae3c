// IMovieSound: what the movie recorder needs of the sound: the mixer's samples on demand,
// and a switch that silences the live output while the recorder takes the mix.
#pragma once

#include <cstdint>

class IMovieSound {
public:
    virtual ~IMovieSound() = default;

    // Mixes the next bytes / 2 samples at the configured output rate into samples, which
    // holds zeros. Called on the main thread only while the live output is silenced.
    virtual void RenderMovieSound(int16_t* samples, int bytes) = 0;
    // While silenced the live output plays nothing and leaves the mixer alone; when this
    // returns, no live mixing is in progress.
    virtual void SetLiveSoundSilenced(bool silenced) = 0;
};
