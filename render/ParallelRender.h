// The replay renderer with every core: a long part cut into pieces, each piece's
// pictures made on a worker thread by a playback of its own that starts at the piece's
// first frame (the re-simulation gets there exactly) and feeds an encoder of its own; the
// sound of the whole part is made meanwhile once, in order, without drawing; one last ffmpeg
// run joins the pieces without encoding them again and encodes the sound with them.
#pragma once

#include <cstdio>

struct ReplayMovieOptions;
struct ReplayMovieStats;

// Parts of a game differ in how much they cost to encode (a moving background costs
// three times a still one): with more pieces than workers, a worker that is done takes
// the next piece, and no core waits for the slowest piece.
constexpr int kPiecesPerJob = 3;

// What RenderReplayInPieces returns when the part is too short to be cut (or only one
// worker is wanted): nothing was done and nothing said, the caller renders it whole.
constexpr int kNotInPieces = -1;

// Renders as RenderReplayMovie does, for .mp4, .mkv and .webm. Temporary files go into a
// folder of their own in $TMPDIR (or /tmp) and are removed on every way out. Returns 0,
// 2 with one message on err, or kNotInPieces.
int RenderReplayInPieces(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                         ReplayMovieStats* stats, const ReplayMovieOptions& options);
