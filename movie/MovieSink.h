// IMovieSink: where the recorder's frames and sound go when they do not go through the
// AVI file functions (the replay renderer's encoded video outputs).
#pragma once

#include <cstdint>

class IMovieSink {
public:
    virtual ~IMovieSink() = default;

    // One 320 x 240 picture as the recorder keeps it: 3 bytes a pixel (blue, green, red),
    // bottom row first. False once the output has failed.
    virtual bool WritePicture(const uint8_t* frame) = 0;
    // count samples of 44100 Hz mono 16-bit sound. False once the output has failed.
    virtual bool WriteSound(const int16_t* samples, int count) = 0;
};
