// Pictures and sound of a replay made apart, for the movie made in pieces.
#include "render/ReplayPieces.h"

#include <SDL.h>

#include "movie/MovieRecorder.h"
#include "movie/MovieSink.h"
#include "render/ReplayPlayback.h"

namespace {

constexpr int kSoundPollFrames = 60;

}  // namespace

// Cuts evenly, after lowering the number of pieces until each has kMinPieceFrames. Frames 0 to
// 1000 with 8 pieces wanted: 1000 / 300 allows 3, which start at 0, 333 and 666.
std::vector<long> PieceStarts(long from, long to, long lastStart, int pieces) {
    std::vector<long> starts;
    if (from > lastStart) return starts;
    const long length = to - from;
    long count = pieces < 1 ? 1 : pieces;
    if (length / kMinPieceFrames < count) count = length / kMinPieceFrames > 1 ? length / kMinPieceFrames : 1;
    for (long k = 0; k < count; ++k) {
        long start = from + length * k / count;
        if (start > lastStart) start = lastStart;
        // A start pulled back to lastStart may fall too close to the one before and is dropped,
        // leaving its frames to that piece: with starts 0, 300, 600, 900 and lastStart 850, the
        // last becomes 850, only 250 after 600, and goes.
        if (starts.empty() || start - starts.back() >= kMinPieceFrames) starts.push_back(start);
    }
    return starts;
}

long PlayPictures(CReplayPlayback& playback, long from, long to, const std::function<bool(const uint8_t*)>& take) {
    // A record that ends before from gives a smaller frame, which counts as a failure too.
    if (playback.StartAt(from) != from) return -1;
    std::vector<uint8_t> picture(kMovieFrameBytes);
    long taken = 0;
    while ((to < 0 || from + taken < to) && playback.Advance(true)) {
        SDL_Surface* surface = playback.Picture();
        ConvertMovieFrame(surface->pixels, surface->format->BitsPerPixel, surface->pitch, picture.data());
        // The same buffer is refilled for each frame, so take must be done with it, or have copied
        // it, when it returns.
        if (!take(picture.data())) return -1;
        ++taken;
    }
    return taken;
}

bool PlaySound(CReplayPlayback& playback, long from, long to, IMovieSink& sink, long& frames,
               const std::function<bool()>& poll) {
    CMovieRecorder recorder(&playback.Sound(), nullptr);
    if (!recorder.StartMovieInto(&sink)) return false;
    frames = 0;
    long frame = 0;
    for (; (to < 0 || frame < to) && playback.Advance(false); ++frame) {
        // Frames before the part are made, sound and all, but not written.
        recorder.SetDiscarding(frame < from);
        recorder.CaptureMovieSound();
        if (!recorder.IsWriting()) return false;
        // Asked after frame 0 as well, so a stop already requested ends the pass at once.
        if (poll && frame % kSoundPollFrames == 0 && !poll()) return false;
    }
    frames = frame > from ? frame - from : 0;
    recorder.StopMovie();
    return true;
}
