// The pieces of a long movie: a folder of temporary files, one ffmpeg and one worker
// thread per piece (as many at once as there are jobs), the sound pass on a thread of its
// own, and the join. Each worker builds a playback of its own, a whole run of the front
// end with its own counters, random stream and mixer, so the threads share nothing but
// the opened resource archive, which they only read.
#include "render/ParallelRender.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "frontend/Main.h"
#include "game/rules/SinglePlay.h"
#include "render/FfmpegOutput.h"
#include "movie/MovieRecorder.h"
#include "movie/MovieSink.h"
#include "render/ReplayMovie.h"
#include "render/ReplayPieces.h"
#include "render/ReplayPlayback.h"
#include "render/TempFolder.h"

namespace {

constexpr int kMaxJobs = 64;
constexpr int kMaxPieces = kMaxJobs * kPiecesPerJob;
static_assert(kMaxPieces + 2 <= kMaxTempFiles, "the pieces, the sound and the list are temporary files");
static_assert(kMaxPieces + 1 <= kMaxWatchedProcesses, "every piece's encoder and the sound's end with the render");
constexpr auto kWaitStep = std::chrono::milliseconds(20);

// What a worker tells the renderer: the frames it has made so far (the pictures of a
// piece, or the frames of the sound pass), and once done whether it made them all and
// why not. why is the worker's until done is set.
struct PieceSlot {
    std::atomic<long> frames{0};
    std::atomic<bool> done{false};
    bool made = false;
    std::string why;
};

// What a worker says when it fails: its message without the program's name.
std::string WorkerWhy(const PieceSlot& slot) {
    std::string why = slot.why;
    if (why.compare(0, 15, "dravik-replay: ") == 0) why.erase(0, 15);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return why;
}

// A playback of its own for a worker, or null with why in slot.
std::unique_ptr<CReplayPlayback> BuildPlayback(const char* savePath, int replayIndex, const std::string& configPath,
                                               PieceSlot& slot) {
    auto playback = std::make_unique<CReplayPlayback>();
    MessageCapture said;
    const bool built = said.Stream() && playback->Build(savePath, replayIndex, configPath, said.Stream());
    slot.why = said.Text();
    if (!built) return nullptr;
    return playback;
}

// A worker's whole life: a playback of its own from the piece's first frame, every
// picture into its encoder's pipe, until stop is set.
void RunPictureWorker(const char* savePath, int replayIndex, const std::string& configPath, long from, long to,
                      CFfmpegOutput& encoder, PieceSlot& slot, const std::atomic<bool>& stop) {
    long written = 0;
    long taken = -1;
    std::unique_ptr<CReplayPlayback> playback = BuildPlayback(savePath, replayIndex, configPath, slot);
    if (playback) {
        taken = PlayPictures(*playback, from, to, [&](const uint8_t* picture) {
            if (stop.load() || !encoder.WritePicture(picture)) return false;
            slot.frames.store(++written);
            return true;
        });
        if (taken < 0 && written == 0 && playback->Frame() < from && !stop.load())
            slot.why = "the replay cannot be played to frame " + std::to_string(from);
        else if (taken >= 0 && to >= 0 && taken != to - from)
            slot.why = "the movie ends at frame " + std::to_string(from + taken) + ", before frame " + std::to_string(to);
    }
    encoder.ClosePipes();
    slot.made = taken >= 0 && (to < 0 || taken == to - from);
    slot.done.store(true);
}

// The sound pass's life: the whole part's sound, in order, into its encoder's pipe.
void RunSoundWorker(const char* savePath, int replayIndex, const std::string& configPath, long from, long to,
                    CFfmpegOutput& encoder, PieceSlot& slot, const std::atomic<bool>& stop) {
    long frames = 0;
    bool made = false;
    if (std::unique_ptr<CReplayPlayback> playback = BuildPlayback(savePath, replayIndex, configPath, slot)) {
        made = PlaySound(*playback, from, to, encoder, frames, [&] { return !stop.load(); });
        if (!made && slot.why.empty() && !stop.load()) slot.why = "the sound could not be written";
    }
    encoder.ClosePipes();
    slot.frames.store(frames);
    slot.made = made;
    slot.done.store(true);
}

}  // namespace

int RenderReplayInPieces(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                         ReplayMovieStats* stats, const ReplayMovieOptions& options) {
    const char* shownName = options.namedAs.empty() ? outPath : options.namedAs.c_str();
    const VideoKind kind = VideoKindOf(shownName);
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = std::min(options.jobs > 0 ? options.jobs : cores, kMaxJobs);
    // Where ffmpeg takes no second pipe, the sound cannot go beside the pictures: every
    // encoded movie is made this way, in one piece at the least.
    const bool onlyWay = !kFfmpegSecondPipe;
    if (kind == VideoKind::kAvi || kind == VideoKind::kUnknown || (jobs < 2 && !onlyWay)) return kNotInPieces;
    // Built here only to find the record's end; every worker builds one of its own.
    CReplayPlayback playback;
    if (!playback.Build(savePath, replayIndex, options.configPath, err)) return 2;
    const long lastStart = playback.RecordEnd();
    if (lastStart < 0 && onlyWay) {
        std::fprintf(err, "dravik-replay: record %d of %s cannot be played\n", replayIndex, savePath);
        return 2;
    }
    if (lastStart < 0) return kNotInPieces;
    // Where the movie ends is only estimated here; the last piece plays to the real end.
    const long movieEnd = lastStart + Game::kGameOverFrames + Game::kIdleMovieFrames;
    const long partEnd = options.toFrame >= 0 ? std::min(options.toFrame, movieEnd) : movieEnd;
    const std::vector<long> starts = PieceStarts(options.fromFrame, partEnd, lastStart, jobs * kPiecesPerJob);
    if (starts.empty() && onlyWay) {
        std::fprintf(err, "dravik-replay: %s: a part can start at frame %ld at the latest, the game's last\n",
                     shownName, lastStart);
        return 2;
    }
    if (starts.size() < 2 && !onlyWay) return kNotInPieces;
    const size_t pieces = starts.size();

    if (FindFfmpeg().empty()) {
        std::fprintf(err, "dravik-replay: %s\n", kNoFfmpegMessage);
        return 2;
    }
    struct stat st;
    const bool existed = ::stat(outPath, &st) == 0;
    // Opened to be written without being cut short: the movie takes its place at the end.
    std::FILE* probe = std::fopen(outPath, "ab");
    if (!probe) {
        std::fprintf(err, "dravik-replay: cannot write %s: %s\n", shownName, std::strerror(errno));
        return 2;
    }
    std::fclose(probe);
    auto fail = [&](const std::string& message) {
        std::fprintf(err, "dravik-replay: %s: %s\n", shownName, message.c_str());
        if (!existed) ::unlink(outPath);
        return 2;
    };

    std::string why;
    TempFolder folder;
    if (!folder.Make(why)) return fail(why);
    const char* ending = PictureEnding(kind);
    std::vector<MoviePiece> made(pieces);
    for (size_t k = 0; k < pieces; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "piece%03zu", k);
        made[k].path = folder.File(std::string(name) + ending);
    }
    const std::string soundPath = folder.File(std::string("sound") + SoundEnding(kind));
    const std::string listPath = folder.File("pieces.txt");

    std::vector<PieceSlot> slots(pieces + 1);  // the pieces', then the sound pass's
    PieceSlot& soundSlot = slots[pieces];

    // Each encoder gets an equal share of the cores; the last pieces more, up to all of
    // them for the very last: they finish alone while the other workers are done, and
    // one thread a piece would leave the machine waiting on a single core for seconds.
    auto threadsFor = [&](size_t started) {
        const int left = int(pieces - started);
        return std::max(1, cores / std::min(jobs, left));
    };
    std::vector<CFfmpegOutput> encoders(pieces);
    // The sound is encoded while the pictures are, by an encoder of its own.
    CFfmpegOutput soundEncoder;
    std::vector<std::thread> workers(pieces + 1);  // the pieces', then the sound pass's
    std::vector<bool> finished(pieces + 1, false);
    // Set when one worker fails: the others stop at their next frame.
    std::atomic<bool> stop{false};
    std::fflush(err);
    auto start = [&](size_t k) {
        try {
            if (k == pieces) {
                workers[k] = std::thread(RunSoundWorker, savePath, replayIndex, std::cref(options.configPath),
                                         options.fromFrame, options.toFrame,
                                         std::ref(soundEncoder), std::ref(soundSlot), std::cref(stop));
            } else {
                const long to = k + 1 < pieces ? starts[k + 1] : options.toFrame;
                workers[k] = std::thread(RunPictureWorker, savePath, replayIndex, std::cref(options.configPath), starts[k],
                                         to, std::ref(encoders[k]),
                                         std::ref(slots[k]), std::cref(stop));
            }
        } catch (const std::system_error& e) {
            why = std::string("cannot start a worker: ") + e.what();
            return false;
        }
        return true;
    };
    // A piece's encoder, then its worker, which alone writes to it and closes its pipe.
    auto startPiece = [&](size_t k) {
        if (!encoders[k].OpenPictures(made[k].path, kind, options.scale, options.quality, threadsFor(k), why))
            return false;
        folder.Watch(encoders[k].Process());
        return start(k);
    };

    bool failed = !soundEncoder.OpenSound(soundPath, kind, why);
    if (!failed) {
        folder.Watch(soundEncoder.Process());
        failed = !start(pieces);
    }
    size_t next = 0, running = 0;
    long done = 0;
    while (!failed) {
        while (!failed && running < size_t(jobs) && next < pieces) {
            failed = !startPiece(next++);
            if (!failed) ++running;
        }
        bool reaped = false;
        for (size_t k = 0; k <= pieces; ++k) {
            if (!workers[k].joinable() || finished[k] || !slots[k].done.load()) continue;
            workers[k].join();
            finished[k] = reaped = true;
            if (k < pieces) --running;
            if (!slots[k].made) failed = true;
        }
        long sum = 0;
        for (size_t k = 0; k < pieces; ++k) sum += slots[k].frames.load();
        if (sum != done && options.progress) options.progress(sum);
        done = sum;
        if (std::all_of(finished.begin(), finished.end(), [](bool f) { return f; })) break;
        if (!reaped) std::this_thread::sleep_for(kWaitStep);
    }
    // One failure ends every other worker and encoder at once.
    if (failed) {
        stop.store(true);
        soundEncoder.Stop();
        for (CFfmpegOutput& encoder : encoders) encoder.Stop();
    }
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.join();
    // What went wrong is told by the first encoder that left a message, else by the first
    // worker that did (a worker's failed write follows from its encoder's failure).
    std::string encoderWhy, workerWhy;
    bool encodersFine = true;
    auto heard = [&](CFfmpegOutput& encoder, const PieceSlot& slot) {
        const std::string said = encoder.Said();
        std::string ignored;
        encodersFine = encoder.Close(ignored) && encodersFine;
        if (encoderWhy.empty() && !said.empty()) encoderWhy = "ffmpeg failed: " + said;
        if (workerWhy.empty()) workerWhy = WorkerWhy(slot);
    };
    heard(soundEncoder, soundSlot);
    for (size_t k = 0; k < pieces; ++k) {
        heard(encoders[k], slots[k]);
        made[k].frames = slots[k].frames.load();
    }
    const long frames = soundSlot.frames.load();
    if (failed || !encodersFine) {
        if (why.empty()) why = !encoderWhy.empty() ? encoderWhy : !workerWhy.empty() ? workerWhy : "ffmpeg failed";
        return fail(why);
    }
    long pictures = 0;
    for (const MoviePiece& piece : made) pictures += piece.frames;
    if (pictures != frames)
        return fail("the pieces hold " + std::to_string(pictures) + " frames, the sound " + std::to_string(frames));
    if (!JoinMoviePieces(made, soundPath, outPath, kind, listPath, why)) return fail(why);
    if (stats) {
        stats->frames = int(frames);
        stats->samples = int((frames + kMovieLeadInFrames) * kMovieSamplesPerFrame);
    }
    return 0;
}
