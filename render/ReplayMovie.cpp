// The headless replay renderer: one recorded frame per game frame of a playback that
// draws every frame; or, for a long part of an encoded video, the same pictures made in
// pieces side by side (render/ParallelRender.h).
#include "render/ReplayMovie.h"

#include <SDL.h>

#include <string>

#include "movie/AviStandIn.h"
#include "render/FfmpegOutput.h"
#include "movie/MovieRecorder.h"
#include "render/ParallelRender.h"
#include "render/ReplayPlayback.h"
#include "save/SingleReplay.h"

namespace {

constexpr int kProgressFrames = 60;  // progress is told once per second of movie

}  // namespace

// Checks the request, tries the render in pieces for encoded kinds, and otherwise plays the replay
// from frame 0 on this thread, handing the recorder one picture at a time along with the
// playback's sound. The failures reported here each write one message to err and return 2.
int RenderReplayMovie(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                      ReplayMovieStats* stats, const ReplayMovieOptions& options) {
    // Cleared before the first check, so a refused request leaves zeros rather than an earlier
    // render's counts.
    if (stats) *stats = ReplayMovieStats{};
    const char* shownName = options.namedAs.empty() ? outPath : options.namedAs.c_str();
    const VideoKind kind = VideoKindOf(shownName);
    if (kind == VideoKind::kUnknown) {
        std::fprintf(err, "dravik-replay: %s: the name must end in .avi, .mp4, .mkv or .webm\n", shownName);
        return 2;
    }
    if (kind == VideoKind::kAvi && options.scale != 1) {
        std::fprintf(err, "dravik-replay: an AVI is written at 320 x 240; --scale needs .mp4, .mkv or .webm\n");
        return 2;
    }
    if (options.scale < 1 || options.fromFrame < 0 || (options.toFrame >= 0 && options.toFrame <= options.fromFrame)) {
        std::fprintf(err, "dravik-replay: the part to render is empty\n");
        return 2;
    }
    if (kind != VideoKind::kAvi) {
        // Only kNotInPieces goes on to the in-order render below; 0 and 2 are final, and going on
        // after a 2 could put a second message on err.
        const int inPieces = RenderReplayInPieces(savePath, replayIndex, outPath, err, stats, options);
        if (inPieces != kNotInPieces) return inPieces;
    }
    CReplayPlayback playback;
    if (!playback.Build(savePath, replayIndex, options.configPath, err)) return 2;

    // The recorder is given a pointer to the playback's sound, so playback is declared first and
    // is destroyed after it.
    CMovieRecorder recorder(&playback.Sound(), nullptr);
    CFfmpegOutput encoded;
    std::string why;
    if (kind != VideoKind::kAvi && !encoded.Open(outPath, kind, options.scale, options.quality, why)) {
        std::fprintf(err, "dravik-replay: %s\n", why.c_str());
        return 2;
    }
    // The AVI's layout is fixed when the file is opened.
    AviStandIn::SetExtendedLayout(kind == VideoKind::kAvi && options.extendedAvi);
    const bool started = kind == VideoKind::kAvi ? recorder.StartMovieAt(outPath) : recorder.StartMovieInto(&encoded);
    // The layout switch is static rather than part of this recorder, so it is put back before the
    // result is looked at: neither way out leaves it set for a later AVI.
    AviStandIn::SetExtendedLayout(false);
    if (!started) {
        std::fprintf(err, "dravik-replay: cannot write %s\n", shownName);
        return 2;
    }
    int status = 0;
    long movieFrame = 0;
    // movieFrame is the number of the frame about to be played. With fromFrame 120 and toFrame
    // 180, frames 0 to 119 are discarded, 120 to 179 are written, and frame 180 is never played.
    while ((options.toFrame < 0 || movieFrame < options.toFrame) && playback.Advance(true)) {
        // Frames before the part are made, sound and all, but not written.
        recorder.SetDiscarding(movieFrame < options.fromFrame);
        recorder.CaptureMovieFrame(playback.Picture());
        ++movieFrame;
        // Calls are paced by frames played, not written: with fromFrame 120 the first two calls
        // come before anything of the part is written.
        if (options.progress && movieFrame % kProgressFrames == 0) options.progress(recorder.FramesWritten());
        if (!recorder.IsWriting()) break;
    }
    if (stats) {
        stats->frames = recorder.FramesWritten();
        stats->samples = recorder.SamplesWritten();
    }
    // Read before StopMovie, so that it tells whether writing was still going on when the loop
    // ended.
    const bool written = recorder.IsWriting();
    recorder.StopMovie();
    // A write fails because ffmpeg did: what it said tells why.
    if (kind != VideoKind::kAvi && !encoded.Close(why)) {
        std::fprintf(err, "dravik-replay: %s: %s\n", shownName, why.c_str());
        status = 2;
    } else if (!written) {
        // Reached only when Close reported nothing (or for an AVI), so a failed write gives a
        // single message.
        std::fprintf(err, "dravik-replay: writing %s failed\n", shownName);
        status = 2;
    }
    // movieFrame is now the count of frames played: a movie of 500 frames ends at frame 499, so
    // fromFrame 500 fails here and 499 still yields one picture.
    if (status == 0 && movieFrame <= options.fromFrame) {
        std::fprintf(err, "dravik-replay: the movie ends before frame %ld\n", options.fromFrame);
        status = 2;
    }
    return status;
}

int ReplayPictureAt(const char* savePath, int replayIndex, long frame, std::vector<uint8_t>& picture,
                    std::FILE* err, const std::string& configPath) {
    CReplayPlayback playback;
    if (!playback.Build(savePath, replayIndex, configPath, err)) return 2;
    // StartAt answers -1 for these frames too, which would be reported below as a record that
    // cannot be played.
    if (frame < 0 || frame > Game::kMaxReplayFrames) {
        std::fprintf(err, "dravik-replay: no frame %ld\n", frame);
        return 2;
    }
    const long reached = playback.StartAt(frame);
    if (reached < 0) {
        std::fprintf(err, "dravik-replay: record %d of %s cannot be played\n", replayIndex, savePath);
        return 2;
    }
    if (reached < frame) {
        std::fprintf(err, "dravik-replay: the replay ends at frame %ld (%s)\n", reached,
                     Game::ReplayTimeText(int(reached)).c_str());
        return 2;
    }
    // StartAt only brings the game to the frame; this first Advance draws it without stepping the
    // front end, so the picture is of frame itself and not the one after.
    playback.Advance(true);
    picture.assign(kMovieFrameBytes, 0);
    SDL_Surface* surface = playback.Picture();
    ConvertMovieFrame(surface->pixels, surface->format->BitsPerPixel, surface->pitch, picture.data());
    return 0;
}
