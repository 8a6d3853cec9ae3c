// The pieces of a long movie: a folder of temporary files, one ffmpeg and one forked
// worker per piece, the sound pass in this process, and the join. Workers are processes,
// not threads: the front end keeps program-wide state (the frame counter the screen
// blinks by, the demo menu's lists), and each playback must own all of it.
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

constexpr int kMaxPieces = 64;
constexpr int kMaxTempFiles = 2 * kMaxPieces + 4;  // pieces and their logs, sound, list, join log
constexpr int kWaitStepMicroseconds = 20000;

// What a worker tells the renderer, in memory both share.
struct PieceSlot {
    std::atomic<long> pictures;
    std::atomic<int> failed;
    char why[256];
};

// The temporary folder and every name in it, kept where a signal handler can reach them
// without allocating: a render stopped by Ctrl-C or a kill leaves nothing behind.
char gFolder[PATH_MAX];
char gFiles[kMaxTempFiles][PATH_MAX];
int gFileCount = 0;
pid_t gPids[2 * kMaxPieces];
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
    ::signal(signal, SIG_DFL);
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

// The sound pass's samples into a file, in large writes.
class RawSoundFile : public IMovieSink {
public:
    explicit RawSoundFile(const std::string& path) : fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) {}
    ~RawSoundFile() override {
        if (fd >= 0) ::close(fd);
    }
    bool WritePicture(const uint8_t*) override { return true; }
    bool WriteSound(const int16_t* samples, int count) override {
        const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
        buffer.insert(buffer.end(), bytes, bytes + size_t(count) * sizeof(int16_t));
        return buffer.size() < kFlushBytes || Flush();
    }
    bool Flush() {
        size_t done = 0;
        while (fd >= 0 && done < buffer.size()) {
            const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        buffer.clear();
        return fd >= 0;
    }

private:
    static constexpr size_t kFlushBytes = 1 << 18;
    int fd;
    std::vector<uint8_t> buffer;
};

// A worker's whole life: its own playback from the piece's first frame, every picture
// into its encoder's pipe. Never returns.
[[noreturn]] void RunWorker(const char* savePath, int replayIndex, long from, long to, CFfmpegOutput& encoder,
                            PieceSlot& slot) {
    for (int signal : kEndingSignals) ::signal(signal, SIG_DFL);
    std::FILE* why = ::fmemopen(slot.why, sizeof slot.why - 1, "w");
    CReplayPlayback playback;
    long taken = -1;
    if (why && playback.Build(savePath, replayIndex, why)) {
        long written = 0;
        taken = PlayPictures(playback, from, to, [&](const uint8_t* picture) {
            if (!encoder.WritePicture(picture)) return false;
            slot.pictures.store(++written);
            return true;
        });
        if (taken < 0 && written == 0 && playback.Frame() < from)
            std::fprintf(why, "dravik-replay: the replay cannot be played to frame %ld\n", from);
        else if (taken >= 0 && to >= 0 && taken != to - from)
            std::fprintf(why, "dravik-replay: the movie ends at frame %ld, before frame %ld\n", from + taken, to);
    }
    if (why) std::fclose(why);
    encoder.ClosePipes();
    const bool fine = taken >= 0 && (to < 0 || taken == to - from);
    slot.failed.store(fine ? 0 : 1);
    ::_exit(fine ? 0 : 1);
}

}  // namespace

int RenderReplayInPieces(const char* savePath, int replayIndex, const char* outPath, std::FILE* err,
                         ReplayMovieStats* stats, const ReplayMovieOptions& options) {
    const VideoKind kind = VideoKindOf(outPath);
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = std::min(options.jobs > 0 ? options.jobs : cores, kMaxPieces);
    if (kind == VideoKind::kAvi || kind == VideoKind::kUnknown || jobs < 2) return kNotInPieces;
    CReplayPlayback sound;
    if (!sound.Build(savePath, replayIndex, err)) return 2;
    const long lastStart = sound.RecordEnd();
    if (lastStart < 0) return kNotInPieces;
    // Where the movie ends is only estimated here; the last piece plays to the real end.
    const long movieEnd = lastStart + Game::kGameOverFrames + Game::kIdleMovieFrames;
    const long partEnd = options.toFrame >= 0 ? std::min(options.toFrame, movieEnd) : movieEnd;
    const std::vector<long> starts = PieceStarts(options.fromFrame, partEnd, lastStart, jobs);
    if (starts.size() < 2) return kNotInPieces;
    const int pieces = int(starts.size());

    std::string why;
    if (FindFfmpeg().empty()) {
        std::fprintf(err, "dravik-replay: %s\n", kNoFfmpegMessage);
        return 2;
    }
    struct stat st;
    const bool existed = ::stat(outPath, &st) == 0;
    const int probe = ::open(outPath, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (probe < 0) {
        std::fprintf(err, "dravik-replay: cannot write %s: %s\n", outPath, std::strerror(errno));
        return 2;
    }
    ::close(probe);
    auto fail = [&](const std::string& message) {
        std::fprintf(err, "dravik-replay: %s: %s\n", outPath, message.c_str());
        if (!existed) ::unlink(outPath);
        return 2;
    };

    TempFolder folder;
    if (!folder.Make(why)) return fail(why);
    const char* ending = kind == VideoKind::kMp4 ? ".mp4" : kind == VideoKind::kMkv ? ".mkv" : ".webm";
    const size_t count = starts.size();
    std::vector<MoviePiece> made(count);
    std::vector<std::string> logs(count);
    for (int k = 0; k < pieces; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "piece%03d", k);
        made[size_t(k)].path = folder.File(std::string(name) + ending);
        logs[size_t(k)] = folder.File(std::string(name) + ".log");
    }
    const std::string soundPath = folder.File("sound.raw");
    const std::string listPath = folder.File("pieces.txt");
    const std::string joinLog = folder.File("join.log");

    // Each encoder gets an equal share of the cores left beside the workers' drawing.
    const int threads = std::max(1, cores / pieces);
    std::vector<CFfmpegOutput> encoders(count);
    for (int k = 0; k < pieces; ++k) {
        if (!encoders[size_t(k)].OpenPictures(made[size_t(k)].path, kind, options.scale, threads, logs[size_t(k)], why)) {
            for (int j = 0; j < k; ++j) encoders[size_t(j)].Stop();
            return fail(why);
        }
    }
    void* shared = ::mmap(nullptr, sizeof(PieceSlot) * size_t(pieces), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        for (CFfmpegOutput& e : encoders) e.Stop();
        return fail(std::string("no shared memory: ") + std::strerror(errno));
    }
    auto* slots = static_cast<PieceSlot*>(shared);
    for (int k = 0; k < pieces; ++k) new (&slots[k]) PieceSlot{{0}, {0}, {}};

    std::fflush(err);
    std::vector<pid_t> workers;
    for (int k = 0; k < pieces; ++k) {
        const long to = k + 1 < pieces ? starts[size_t(k) + 1] : options.toFrame;
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int j = 0; j < pieces; ++j)
                if (j != k) encoders[size_t(j)].ClosePipes();
            RunWorker(savePath, replayIndex, starts[size_t(k)], to, encoders[size_t(k)], slots[k]);
        }
        if (pid < 0) {
            why = std::string("cannot start a worker: ") + std::strerror(errno);
            break;
        }
        workers.push_back(pid);
        folder.Watch(pid);
    }
    // The workers hold the pipes now: each encoder sees its end when its worker is done.
    for (CFfmpegOutput& e : encoders) e.ClosePipes();

    long done = 0;
    auto report = [&] {
        long sum = 0;
        for (int k = 0; k < pieces; ++k) sum += slots[k].pictures.load();
        if (sum != done && options.progress) options.progress(sum);
        done = sum;
    };
    auto anyFailed = [&] {
        for (int k = 0; k < pieces; ++k)
            if (slots[k].failed.load()) return true;
        return false;
    };
    bool failed = int(workers.size()) < pieces;
    long frames = 0;
    RawSoundFile soundFile(soundPath);
    const bool soundMade = !failed && PlaySound(sound, options.fromFrame, options.toFrame, soundFile, frames, [&] {
        report();
        return !anyFailed();
    }) && soundFile.Flush();
    failed = failed || anyFailed();
    if (!soundMade && !failed) {
        failed = true;
        why = "cannot write the sound to " + soundPath;
    }

    // The workers to their ends (all of them at once when one has failed).
    std::vector<bool> running(workers.size(), true);
    for (size_t left = workers.size(); left > 0;) {
        if (failed)
            for (size_t i = 0; i < workers.size(); ++i)
                if (running[i]) ::kill(workers[i], SIGKILL);
        bool waited = false;
        for (size_t i = 0; i < workers.size(); ++i) {
            int status = 0;
            if (!running[i] || ::waitpid(workers[i], &status, failed ? 0 : WNOHANG) <= 0) continue;
            running[i] = false;
            waited = true;
            --left;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        }
        report();
        if (!waited && left > 0) ::usleep(kWaitStepMicroseconds);
    }
    if (failed)
        for (CFfmpegOutput& e : encoders) e.Stop();
    // The first piece that went wrong says why: its encoder's message, else its worker's.
    std::string pieceWhy;
    bool encodersFine = true;
    for (int k = 0; k < pieces; ++k) {
        std::string ignored;
        encodersFine = encoders[size_t(k)].Close(ignored) && encodersFine;
        made[size_t(k)].frames = slots[k].pictures.load();
        if (!pieceWhy.empty()) continue;
        const std::string logLine = FirstLogLine(logs[size_t(k)]);
        std::string workerWhy = slots[k].why;
        if (workerWhy.compare(0, 15, "dravik-replay: ") == 0) workerWhy.erase(0, 15);
        while (!workerWhy.empty() && workerWhy.back() == '\n') workerWhy.pop_back();
        if (!logLine.empty()) pieceWhy = "ffmpeg failed: " + logLine;
        else if (!workerWhy.empty()) pieceWhy = workerWhy;
    }
    ::munmap(shared, sizeof(PieceSlot) * size_t(pieces));
    if (failed || !encodersFine) {
        if (!why.empty()) return fail(why);
        return fail(pieceWhy.empty() ? "ffmpeg failed" : pieceWhy);
    }
    long pictures = 0;
    for (const MoviePiece& piece : made) pictures += piece.frames;
    if (pictures != frames) return fail("the pieces hold " + std::to_string(pictures) + " frames, the sound " + std::to_string(frames));
    if (!JoinMoviePieces(made, soundPath, outPath, kind, listPath, joinLog, why)) return fail(why);
    if (stats) {
        stats->frames = int(frames);
        stats->samples = int((frames + kMovieLeadInFrames) * kMovieSamplesPerFrame);
    }
    return 0;
}
