// The pieces of a long movie: a folder of temporary files, one ffmpeg and one forked
// worker per piece (as many at once as there are jobs), the sound pass in a worker of its
// own, and the join. Workers are processes, not threads: the front end keeps
// program-wide state (the frame counter the screen blinks by, the demo menu's lists),
// and each playback must own all of it.
#include "movie/ParallelRender.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontend/Main.h"
#include "game/rules/SinglePlay.h"
#include "movie/FfmpegOutput.h"
#include "movie/MovieRecorder.h"
#include "movie/MovieSink.h"
#include "movie/ReplayMovie.h"
#include "movie/ReplayPieces.h"
#include "movie/ReplayPlayback.h"

namespace {

constexpr int kMaxJobs = 64;
constexpr int kMaxPieces = kMaxJobs * kPiecesPerJob;
constexpr int kMaxTempFiles = kMaxPieces + 2;  // the pieces, the sound, the list
constexpr int kWaitStepMicroseconds = 20000;

// What a worker tells the renderer, in memory both share: the frames it has made (the
// pictures of a piece, or the frames of the sound pass) and why it failed.
struct PieceSlot {
    std::atomic<long> frames;
    char why[256];
};

// The temporary folder and every name in it, kept where a signal handler can reach them
// without allocating: a render stopped by Ctrl-C or a kill leaves nothing behind.
char gFolder[PATH_MAX];
char gFiles[kMaxTempFiles][PATH_MAX];
int gFileCount = 0;
pid_t gPids[2 * kMaxPieces + 1];
int gPidCount = 0;
struct sigaction gKeptActions[3];
constexpr int kEndingSignals[3] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTempFiles() {
    for (int i = 0; i < gFileCount; ++i) ::unlink(gFiles[i]);
    if (gFolder[0]) ::rmdir(gFolder);
}

extern "C" void EndOnSignal(int signal) {
    for (int i = 0; i < gPidCount; ++i) ::kill(gPids[i], SIGKILL);
    RemoveTempFiles();
    // Whoever handled the signal before the render handles it next (the tool drops its
    // unfinished movie), when this handler returns.
    for (int i = 0; i < 3; ++i)
        if (kEndingSignals[i] == signal) ::sigaction(signal, &gKeptActions[i], nullptr);
    ::raise(signal);
}

class TempFolder {
public:
    // False with why when no folder can be made.
    bool Make(std::string& why) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/dravik-render-XXXXXX";
        if (pattern.size() + 32 >= sizeof gFolder) {
            why = "the temporary folder's name is too long";
            return false;
        }
        std::strcpy(gFolder, pattern.c_str());
        if (!::mkdtemp(gFolder)) {
            why = "cannot make a temporary folder like " + pattern + ": " + std::strerror(errno);
            gFolder[0] = '\0';
            return false;
        }
        struct sigaction action = {};
        action.sa_handler = EndOnSignal;
        for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &action, &gKeptActions[i]);
        made = true;
        return true;
    }
    // A new file's name in the folder (the file is made by whoever writes it).
    std::string File(const std::string& name) {
        const std::string path = std::string(gFolder) + "/" + name;
        std::strcpy(gFiles[gFileCount++], path.c_str());
        return path;
    }
    // A process to end with the render when a signal ends it.
    void Watch(pid_t pid) { gPids[gPidCount++] = pid; }
    ~TempFolder() {
        if (!made) return;
        RemoveTempFiles();
        for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &gKeptActions[i], nullptr);
        gFolder[0] = '\0';
        gFileCount = gPidCount = 0;
    }

private:
    bool made = false;
};

// What a worker says when it fails: its message without the program's name.
std::string WorkerWhy(const PieceSlot& slot) {
    std::string why(slot.why, strnlen(slot.why, sizeof slot.why));
    if (why.compare(0, 15, "dravik-replay: ") == 0) why.erase(0, 15);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return why;
}

// A worker's whole life: the renderer's playback, as yet unplayed, from the piece's
// first frame, every picture into its encoder's pipe. Never returns.
[[noreturn]] void RunPictureWorker(CReplayPlayback& playback, long from, long to, CFfmpegOutput& encoder,
                                   PieceSlot& slot) {
    for (int signal : kEndingSignals) ::signal(signal, SIG_DFL);
    long written = 0;
    const long taken = PlayPictures(playback, from, to, [&](const uint8_t* picture) {
        if (!encoder.WritePicture(picture)) return false;
        slot.frames.store(++written);
        return true;
    });
    encoder.ClosePipes();
    if (taken < 0 && written == 0 && playback.Frame() < from)
        std::snprintf(slot.why, sizeof slot.why, "the replay cannot be played to frame %ld", from);
    else if (taken >= 0 && to >= 0 && taken != to - from)
        std::snprintf(slot.why, sizeof slot.why, "the movie ends at frame %ld, before frame %ld", from + taken, to);
    ::_exit(taken >= 0 && (to < 0 || taken == to - from) ? 0 : 1);
}

// The sound pass's life: the whole part's sound, in order, into its encoder's pipe.
// Never returns.
[[noreturn]] void RunSoundWorker(CReplayPlayback& playback, long from, long to, CFfmpegOutput& encoder,
                                 PieceSlot& slot) {
    for (int signal : kEndingSignals) ::signal(signal, SIG_DFL);
    long frames = 0;
    const bool made = PlaySound(playback, from, to, encoder, frames);
    encoder.ClosePipes();
    if (!made) std::snprintf(slot.why, sizeof slot.why, "the sound could not be written");
    slot.frames.store(frames);
    ::_exit(made ? 0 : 1);
}

}  // namespace

int RenderReplayInPieces(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                         ReplayMovieStats* stats, const ReplayMovieOptions& options) {
    const char* shownName = options.namedAs.empty() ? outPath : options.namedAs.c_str();
    const VideoKind kind = VideoKindOf(shownName);
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = std::min(options.jobs > 0 ? options.jobs : cores, kMaxJobs);
    if (kind == VideoKind::kAvi || kind == VideoKind::kUnknown || jobs < 2) return kNotInPieces;
    // Built once and never played here: every worker is forked from it as it stands, so
    // each starts from the same front end, program-wide counters and all.
    CReplayPlayback playback;
    if (!playback.Build(savePath, replayIndex, options.configPath, err)) return 2;
    const long lastStart = playback.RecordEnd();
    if (lastStart < 0) return kNotInPieces;
    // Where the movie ends is only estimated here; the last piece plays to the real end.
    const long movieEnd = lastStart + Game::kGameOverFrames + Game::kIdleMovieFrames;
    const long partEnd = options.toFrame >= 0 ? std::min(options.toFrame, movieEnd) : movieEnd;
    const std::vector<long> starts = PieceStarts(options.fromFrame, partEnd, lastStart, jobs * kPiecesPerJob);
    if (starts.size() < 2) return kNotInPieces;
    const size_t pieces = starts.size();

    if (FindFfmpeg().empty()) {
        std::fprintf(err, "dravik-replay: %s\n", kNoFfmpegMessage);
        return 2;
    }
    struct stat st;
    const bool existed = ::stat(outPath, &st) == 0;
    const int probe = ::open(outPath, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (probe < 0) {
        std::fprintf(err, "dravik-replay: cannot write %s: %s\n", shownName, std::strerror(errno));
        return 2;
    }
    ::close(probe);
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

    const size_t slotBytes = sizeof(PieceSlot) * (pieces + 1);
    void* shared = ::mmap(nullptr, slotBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return fail(std::string("no shared memory: ") + std::strerror(errno));
    auto* slots = static_cast<PieceSlot*>(shared);  // the pieces', then the sound pass's
    for (size_t k = 0; k <= pieces; ++k) new (&slots[k]) PieceSlot{{0}, {}};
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
    std::vector<pid_t> workers(pieces + 1, -1);  // the pieces', then the sound pass's
    std::vector<bool> finished(pieces + 1, false);
    std::fflush(err);
    auto fork = [&](size_t k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (k == pieces) RunSoundWorker(playback, options.fromFrame, options.toFrame, soundEncoder, soundSlot);
            const long to = k + 1 < pieces ? starts[k + 1] : options.toFrame;
            RunPictureWorker(playback, starts[k], to, encoders[k], slots[k]);
        }
        if (pid < 0) {
            why = std::string("cannot start a worker: ") + std::strerror(errno);
            return false;
        }
        workers[k] = pid;
        folder.Watch(pid);
        return true;
    };
    // A piece's encoder, then its worker, which alone holds the pipe to it.
    auto startPiece = [&](size_t k) {
        if (!encoders[k].OpenPictures(made[k].path, kind, options.scale, options.quality, threadsFor(k), why)) return false;
        const bool forked = fork(k);
        encoders[k].ClosePipes();
        return forked;
    };

    bool failed = !soundEncoder.OpenSound(soundPath, kind, why) || !fork(pieces);
    soundEncoder.ClosePipes();
    size_t next = 0, running = 0;
    long done = 0;
    while (!failed) {
        while (!failed && running < size_t(jobs) && next < pieces) {
            failed = !startPiece(next++);
            if (!failed) ++running;
        }
        bool reaped = false;
        for (size_t k = 0; k <= pieces; ++k) {
            int status = 0;
            if (workers[k] < 0 || finished[k] || ::waitpid(workers[k], &status, WNOHANG) <= 0) continue;
            finished[k] = reaped = true;
            if (k < pieces) --running;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        }
        long sum = 0;
        for (size_t k = 0; k < pieces; ++k) sum += slots[k].frames.load();
        if (sum != done && options.progress) options.progress(sum);
        done = sum;
        if (std::all_of(finished.begin(), finished.end(), [](bool f) { return f; })) break;
        if (!reaped) ::usleep(kWaitStepMicroseconds);
    }
    // One failure ends every other worker and encoder at once.
    for (size_t k = 0; k <= pieces; ++k) {
        if (workers[k] < 0 || finished[k]) continue;
        ::kill(workers[k], SIGKILL);
        (k < pieces ? encoders[k] : soundEncoder).Stop();
        while (::waitpid(workers[k], nullptr, 0) < 0 && errno == EINTR) {
        }
    }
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
    ::munmap(shared, slotBytes);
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
