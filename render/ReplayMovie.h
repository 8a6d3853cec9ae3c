// Turns a stored replay into a movie or a picture: plays it headless through the whole
// front end (Game::CMain's drawing and a mixer of its own at the game's 22050 Hz, doubled
// to 44100 Hz by interpolation), started as the demo-file menu starts it, with the
// configuration the game would read, and writes every movie frame with its 735 samples through
// the movie recorder: into an AVI file, or into ffmpeg for MP4, MKV and WebM. A long
// part of an encoded video is made in pieces on every core, with the same pictures and
// sound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "render/FfmpegOutput.h"

struct ReplayMovieStats {
    int frames = 0;   // pictures written
    int samples = 0;  // sound samples written, the lead-in included
};

// A part of a replay and how it is drawn. Frames count from the replay's first picture
// (frame 0, time 00:00:00); the part runs from fromFrame up to but not including
// toFrame (-1: to the end of the movie).
struct ReplayMovieOptions {
    int scale = 1;  // whole-pixel enlargement of MP4, MKV and WebM outputs
    int quality = kDefaultVideoQuality;  // of MP4, MKV and WebM outputs (movie/FfmpegOutput.h)
    // The configuration the movie is drawn and mixed by, as the game would run with it
    // (bg_brightness, master_gain, the mode and player names); "" for the game's defaults.
    std::string configPath;
    long fromFrame = 0;
    long toFrame = -1;
    // Worker threads that make an encoded video's pictures side by side (0: one per core;
    // 1: all in order on the calling thread, as an AVI always is).
    int jobs = 0;
    // An AVI in the extended layout (AVI 2.0), for a movie that may pass
    // kPlainAviLimitBytes; a shorter one is written plain, as the game records it.
    bool extendedAvi = false;
    // The name the movie goes by when outPath is a temporary file that takes it at the
    // end: its ending picks the kind, and messages speak of it. Empty: outPath.
    std::string namedAs;
    // Told the number of frames written so far, now and then (may be empty).
    std::function<void(long)> progress;
};

// An AVI larger than this cannot be described by the plain AVI headers; longer movies go
// on in the extended layout's further RIFF parts (ReplayMovieOptions::extendedAvi).
constexpr uint64_t kPlainAviLimitBytes = 0xFFFFFFFFull;

// Renders record replayIndex of the save file savePath into outPath (its ending picks
// the kind: .avi, .mp4, .mkv or .webm), drawing from the resource archive already opened
// (ResourceArchive::Open). The one message of a failure goes to err. Returns 0 on
// success, 2 when there is no archive, the record, the kind or the output file cannot be
// used, ffmpeg is missing or fails, or a write fails.
int RenderReplayMovie(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                      ReplayMovieStats* stats, const ReplayMovieOptions& options = ReplayMovieOptions());

// The picture of record replayIndex at frame (counted as above), as the movie holds it:
// 320 x 240 pixels of 3 bytes, blue, green, red, bottom row first. Reached by the
// re-simulation the game's replay seeking uses. Returns 0, or 2 with one message on err
// (frame past the record's end: the message names the last frame). configPath as in
// ReplayMovieOptions.
int ReplayPictureAt(const char* savePath, int replayIndex, long frame, std::vector<uint8_t>& picture,
                    std::FILE* err, const std::string& configPath = "");
