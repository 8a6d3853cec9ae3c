// Test support for the movie recorder: a counting sound source, a font that records and
// paints what it draws, a scratch working directory and 320 x 240 test pictures.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/IFontDraw.h"
#include "movie/MovieSound.h"

// Each rendered sample is the next value of a counter from 1, so the movie's sound
// shows whether any sample was lost, repeated or moved.
class CountingMovieSound : public IMovieSound {
public:
    void RenderMovieSound(int16_t* samples, int bytes) override;
    void SetLiveSoundSilenced(bool silenced) override { silencedNow = silenced, ++silenceChanges; }

    int nextValue = 1;
    std::vector<int> renderSamples;  // the length of every render, in samples
    bool silencedNow = false;
    int silenceChanges = 0;
    bool rendersIntoZeros = true;    // every render was handed a buffer of zeros
};

struct DrawnText {
    int x, y, colour;
    std::string text;
};

// Records every text; with a target surface also paints a white box where it draws.
class RecordingFont : public IFontDraw {
public:
    int DrawText(int x, int y, int colour, const char* text) override;
    int TextWidth(const char* text) const override;

    SDL_Surface* target = nullptr;
    std::vector<DrawnText> drawn;
};

// Makes a fresh empty directory the working directory for the lifetime of the object.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::string previous;
};

// Runs a command through the shell: what it printed on its standard output, and in
// status (when given) its exit status, -1 when it did not exit.
std::string RunCommand(const std::string& command, int* status = nullptr);
// Whether Debian's ffmpeg and ffprobe programs are both on PATH.
bool HaveFfmpegAndProbe();

// A 320 x 240 surface in the off-screen picture's 5-6-5 layout.
SDL_Surface* MakeOffscreen();
// Fills the surface with a pattern that differs from frame to frame.
void PaintFrame(SDL_Surface* surface, int frame);
// The frame as a movie stores it: blue, green, red, bottom row first.
std::vector<uint8_t> ExpectedMovieFrame(SDL_Surface* surface);
