// render: a replay as a movie (render/ReplayMovie.h): AVI as the game records it, or
// MP4, MKV and WebM made by ffmpeg, whole or a part, enlarged with whole pixels, a long
// one by workers on every core (or on --jobs of them).
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "frontend/Main.h"
#include "frontend/ReplayResim.h"
#include "game/rules/SinglePlay.h"
#include "render/FfmpegOutput.h"
#include "movie/MovieRecorder.h"
#include "render/ReplayMovie.h"
#include "resources/ResourceArchive.h"
#include "save/ReplayRecord.h"
#include "save/SaveArchive.h"
#include "tools/replay/Commands.h"
#include "tools/replay/GameFolders.h"
#include "tools/replay/ModeNamesFile.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

namespace {

// The bytes an AVI of this many frames takes: each frame's picture and sound chunks with
// their headers and index entries, the lead-in sound, and room for the headers.
uint64_t AviBytesFor(long frames) {
    constexpr uint64_t kPerFrame = (8 + kMovieFrameBytes) + (8 + 2 * kMovieSamplesPerFrame) + 2 * 16;
    return uint64_t(frames + kMovieLeadInFrames) * kPerFrame + 4096;
}

// How many movie frames the replay gives: its frames up to its last, the first frame of
// GAME OVER, the last frame `frame` shows too.
long MovieFramesOf(SaveArchive& archive, int record) {
    Game::CReplaySimulator simulator(archive);
    const int end = simulator.RunTo(record, Game::kMaxReplayFrames);
    return end < 0 ? -1 : long(end) + 1;
}

// The temporary movie being made, where a signal handler reaches it without allocating:
// a render stopped by Ctrl-C or a kill leaves no half movie behind.
char gUnfinishedMovie[PATH_MAX];
#ifdef SIGHUP
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr int kEndingSignals[] = {SIGINT, SIGTERM};
#endif

extern "C" void DropUnfinishedMovie(int signal) {
    if (gUnfinishedMovie[0]) ::unlink(gUnfinishedMovie);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Drops the movie named to when a signal ends the render, while it lives.
class UnfinishedMovie {
public:
    explicit UnfinishedMovie(const std::string& to) {
        if (to.empty() || to.size() >= sizeof gUnfinishedMovie) return;
        std::strcpy(gUnfinishedMovie, to.c_str());
        for (int signal : kEndingSignals) ::signal(signal, DropUnfinishedMovie);
    }
    ~UnfinishedMovie() {
        for (int signal : kEndingSignals) ::signal(signal, SIG_DFL);
        gUnfinishedMovie[0] = '\0';
    }
};

}  // namespace

int RunRender(int argc, const char* const* argv, std::FILE*, std::FILE* err) {
    CommandLine line;
    long n = 0;
    if (!ReadCommandLine(argc, argv, 1, {}, {"scale", "quality", "from", "to", "jobs", "modes"}, line, err) ||
        line.args.size() != 3 || !ParseCount(line.args[1], 100000, n))
        return Usage(err, "render");
    ReplayMovieOptions options;
    long scale = 1;
    if (line.Has("scale") && (!ParseCount(line.Option("scale"), 8, scale) || scale < 1)) {
        Complain(err, "--scale %s: a whole number from 1 to 8", line.Option("scale").c_str());
        return kExitError;
    }
    options.scale = int(scale);
    long quality = kDefaultVideoQuality;
    if (line.Has("quality") && !ParseCount(line.Option("quality"), kMaxVideoQuality, quality)) {
        Complain(err, "--quality %s: a whole number from %d (finest) to %d", line.Option("quality").c_str(),
                 kMinVideoQuality, kMaxVideoQuality);
        return kExitError;
    }
    options.quality = int(quality);
    options.configPath = ConfigFileOf(line);
    if (!options.configPath.empty() && !IsExistingPath(options.configPath)) {
        Complain(err, "%s: no such file", options.configPath.c_str());
        return kExitError;
    }
    long jobs = 0;
    if (line.Has("jobs") && (!ParseCount(line.Option("jobs"), 1024, jobs) || jobs < 1)) {
        Complain(err, "--jobs %s: not a number of workers", line.Option("jobs").c_str());
        return kExitError;
    }
    options.jobs = int(jobs);
    for (const char* name : {"from", "to"}) {
        long frames = 0;
        if (!line.Has(name)) continue;
        if (!ParseReplayTime(line.Option(name), frames)) {
            Complain(err, "--%s %s: a time mm:ss:hh or a frame number", name, line.Option(name).c_str());
            return kExitError;
        }
        (std::string(name) == "from" ? options.fromFrame : options.toFrame) = frames;
    }
    const std::string& savePath = line.args[0];
    const std::string& outPath = line.args[2];
    const VideoKind kind = VideoKindOf(outPath);
    if (kind == VideoKind::kUnknown) {
        Complain(err, "%s: the name must end in .avi, .mp4, .mkv or .webm", outPath.c_str());
        return kExitError;
    }
    if (kind != VideoKind::kAvi && FindFfmpeg().empty()) {
        Complain(err, "%s", kNoFfmpegMessage);
        return kExitError;
    }
    SaveArchive archive;
    if (!OpenArchive(archive, savePath, err) || !CheckOutputPath(outPath, savePath, err)) return kExitError;
    Game::CReplay record;
    if (!Game::LoadReplay(&archive, int(n), record.data)) {
        Complain(err, "%s: %s", savePath.c_str(), WhyNoRecord(archive, int(n)).c_str());
        return kExitError;
    }
    long total = MovieFramesOf(archive, int(n));
    if (total < 0) {
        Complain(err, "record %ld of %s is not a replay that can be played", n, savePath.c_str());
        return kExitError;
    }
    if (options.toFrame < 0 || options.toFrame > total) options.toFrame = total;
    total = options.toFrame - options.fromFrame;
    // A movie that may pass what a plain AVI can describe goes on in the extended layout;
    // every shorter one stays the plain file the game records.
    options.extendedAvi = kind == VideoKind::kAvi && AviBytesFor(total) > kPlainAviLimitBytes;
    if (!OpenGameArchive(err)) return kExitError;
    Progress progress(err, "render", total > 0 ? total : 1);
    options.progress = [&](long written) { progress.Update(written); };
    ReplayMovieStats stats;
    // The movie is made under a temporary name and takes its own only when whole: a
    // render that fails or is stopped leaves no half movie, and an older one as it was.
    options.namedAs = outPath;
    int status = kExitError;
    std::string why;
    const bool whole = WriteWholeFile(outPath, [&](const std::string& to) {
        std::FILE* probe = std::fopen(to.c_str(), "wb");
        if (!probe) {
            Complain(err, "cannot write %s: %s", outPath.c_str(), std::strerror(errno));
            return false;
        }
        std::fclose(probe);
        // Only a temporary movie is removed when a signal ends the render, never a file
        // that was there before (a device written in place).
        UnfinishedMovie dropped(to != OutputTarget(outPath) ? to : std::string());
        status = RenderReplayMovie(savePath.c_str(), int(n), to.c_str(), err, &stats, options);
        return status == 0;
    }, &why);
    progress.Finish();
    if (status == 0 && !whole) {
        Complain(err, "cannot write %s: %s", outPath.c_str(), why.c_str());
        status = kExitError;
    }
    if (status == 0)
        std::fprintf(err, "dravik-replay: %s: %d frames (%s), %d samples, %s\n", outPath.c_str(), stats.frames,
                     ReplayTimeText(stats.frames).c_str(), stats.samples, ConfigFileNote(options.configPath).c_str());
    return status;
}

}  // namespace ReplayTool
