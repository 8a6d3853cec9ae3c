// The parts of a replay's movie that can be made apart: the pictures of any stretch of
// frames, started at its first frame by the re-simulation, and the sound of the whole,
// played from the start without drawing. A long movie is cut into pieces whose pictures
// are made side by side and joined; its sound is made once, in order, for all of them
// (the mixer's voices carry from frame to frame, so sound cannot be cut the same way).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CReplayPlayback;
class IMovieSink;

// A piece shorter than this is not worth a worker and an encoder of its own (5 s).
constexpr long kMinPieceFrames = 300;

// Where the pieces of frames from .. to (to: an estimate of the end when the part runs
// to the movie's end) begin, in order, the first at from: at most pieces of them, each
// at least kMinPieceFrames long, none past lastStart (the record's last frame: the
// re-simulation reaches no later one). One start, or none when from is past lastStart.
std::vector<long> PieceStarts(long from, long to, long lastStart, int pieces);

// Plays the pictures of frames from (first) up to but not including to (-1: the movie's
// end) of a playback just built, each handed to take as the movie holds it (320 x 240,
// 3 bytes a pixel, blue, green, red, bottom row first). Returns the pictures taken, or
// -1 when the playback cannot reach from or take returned false.
long PlayPictures(CReplayPlayback& playback, long from, long to, const std::function<bool(const uint8_t*)>& take);

// Plays a playback just built from its start without drawing, writing the sound of
// frames from .. to (-1: the movie's end) into sink as the movie recorder makes it,
// lead-in first; poll, if any, is called every second of movie and stops the pass when
// it returns false. frames gets the number of movie frames of the part. False when a
// write failed or poll stopped the pass.
bool PlaySound(CReplayPlayback& playback, long from, long to, IMovieSink& sink, long& frames,
               const std::function<bool()>& poll = {});
