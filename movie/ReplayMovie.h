// Turns a stored replay into a movie: plays it headless at full speed through the whole
// front end (Game::CMain's drawing and a mixer of its own at 44100 Hz) and writes every
// movie frame with its 735 samples through the movie recorder.
#pragma once

#include <cstdio>

struct ReplayMovieStats {
    int frames = 0;   // pictures written
    int samples = 0;  // sound samples written, the lead-in included
};

// Renders record replayIndex of the save file savePath into outPath, drawing from the
// resource archive already opened (ResourceArchive::Open). Progress lines and the one
// message of a failure go to err. Returns 0 on success, 2 when there is no archive, the
// record or the output file cannot be used, or a write fails.
int RenderReplayMovie(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                      ReplayMovieStats* stats);
