// frame: the picture of a replay at a time, as the game draws it and the movie holds it,
// written as PNG, enlarged with whole pixels.
#include <vector>

#include "frontend/ReplayResim.h"
#include "game/engine/Replay.h"
#include "graphics/PngWriter.h"
#include "movie/MovieRecorder.h"
#include "render/ReplayMovie.h"
#include "resources/ResourceArchive.h"
#include "save/SaveArchive.h"
#include "tools/replay/Commands.h"
#include "tools/replay/GameFolders.h"
#include "tools/replay/ModeNamesFile.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

namespace {

// Finds the first frame of the replay on which the game's clock shows a play time.
class PlayTimeFinder : public Game::IReplayFrameObserver {
public:
    explicit PlayTimeFinder(long playTime) : playTime(playTime) {}
    void OnReplayFrame(int frame, Game::CSinglePlay& game) override {
        if (found < 0 && game.Sheet().playTime >= playTime) found = frame;
    }
    long playTime;
    int found = -1;
};

}  // namespace

int RunFrame(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    long n = 0, time = 0, scale = 1;
    if (!ReadCommandLine(argc, argv, 1, {}, {"scale", "modes"}, line, err) || line.args.size() != 4 ||
        !ParseCount(line.args[1], 1023, n))
        return Usage(err, "frame");
    if (!EndsWithPng(line.args[3])) {
        Complain(err, "%s: the frame is written as a PNG picture, name it .png", line.args[3].c_str());
        return kExitError;
    }
    if (!ParseReplayTime(line.args[2], time)) {
        Complain(err, "%s: a time mm:ss:hh or a frame number", line.args[2].c_str());
        return kExitError;
    }
    if (line.Has("scale") && (!ParseCount(line.Option("scale"), 16, scale) || scale < 1)) {
        Complain(err, "--scale %s: a whole number from 1 to 16", line.Option("scale").c_str());
        return kExitError;
    }
    SaveArchive archive;
    if (!OpenArchive(archive, line.args[0], err) || !CheckOutputPath(line.args[3], line.args[0], err))
        return kExitError;
    Game::CReplay record;
    if (!Game::LoadReplay(&archive, int(n), record.data)) {
        Complain(err, "%s: %s", line.args[0].c_str(), WhyNoRecord(archive, int(n)).c_str());
        return kExitError;
    }
    if (!OpenGameArchive(err)) return kExitError;
    // mm:ss:hh is the time on the game's clock (what a player reads off the screen); a
    // bare number counts frames from the replay's start, as the movie does.
    if (line.args[2].find(':') != std::string::npos) {
        PlayTimeFinder finder(time);
        Game::CReplaySimulator simulator(archive);
        if (simulator.RunTo(int(n), Game::kMaxReplayFrames, &finder) < 0) {
            Complain(err, "record %ld of %s cannot be played", n, line.args[0].c_str());
            return kExitError;
        }
        if (finder.found < 0) {
            Complain(err, "the game of record %ld ends before the play time %s", n, line.args[2].c_str());
            return kExitError;
        }
        time = finder.found;
    }
    const std::string config = ConfigFileOf(line);
    if (!config.empty() && !IsExistingPath(config)) {
        Complain(err, "%s: no such file", config.c_str());
        return kExitError;
    }
    std::vector<uint8_t> picture;
    if (ReplayPictureAt(line.args[0].c_str(), int(n), time, picture, err, config) != 0) return kExitError;

    // Bottom-up blue-green-red to top-down red-green-blue, each pixel scale x scale.
    const int k = int(scale), width = kMovieWidth * k, height = kMovieHeight * k;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = picture.data() + size_t(kMovieHeight - 1 - y / k) * kMovieRowBytes;
        uint8_t* to = rgb.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + (x / k) * 3;
            to[3 * x + 0] = p[2];
            to[3 * x + 1] = p[1];
            to[3 * x + 2] = p[0];
        }
    }
    std::string why;
    if (!WriteWholeFile(
            line.args[3], [&](const std::string& to) { return WritePngRgb888(to.c_str(), rgb.data(), width, height, width * 3); },
            &why)) {
        ComplainCannotWrite(err, line.args[3], why);
        return kExitError;
    }
    std::fprintf(out, "frame %ld of record %ld written to %s (%d x %d), %s\n", time, n, line.args[3].c_str(), width,
                 height, ConfigFileNote(config).c_str());
    return kExitOk;
}

}  // namespace ReplayTool
