// chart: a player's progress as a picture. The section times of the chosen
// records (or of every record of a mode, oldest first) drawn as one line each
// over the gold splits of their mode, written as a PNG file.
#include <algorithm>
#include <string>
#include <vector>

#include "frontend/SectionSplits.h"
#include "game/engine/ModeRules.h"
#include "game/engine/Replay.h"
#include "game/rules/Grading.h"
#include "graphics/PngWriter.h"
#include "save/SaveArchive.h"
#include "save/SingleReplay.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ModeNamesFile.h"
#include "tools/replay/SplitChart.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {
namespace {

// More lines than this turn a chart into a tangle; the newest games are kept.
constexpr size_t kMostGames = 20;

// "12 27-01-04 LEVEL 999 S9 08:12:33": record, date, and the result as the demo list gives it.
std::string LegendOf(int item, const uint8_t record[Game::kReplayBytes]) {
    const Game::ReplayHeader h = Game::ReadReplayHeader(record);
    const Game::ReplayStamp stamp = Game::ReadReplayStamp(record);
    const bool graded = Game::ModeRulesOf(h.mode).listShowsGrade;
    char text[96];
    std::snprintf(text, sizeof text, "%d  %02d-%02d-%02d  LEVEL %d  %s%s%s", item, stamp.year % 100,
                  stamp.month % 100, stamp.day % 100, h.finalLevel, graded ? Game::GradeName(h.grade) : "",
                  graded ? "  " : "", ReplayTimeText(h.playTime).c_str());
    return text;
}

// Stored dates as one number that sorts as the dates do (two-digit years are this century's).
long DateKey(const uint8_t record[Game::kReplayBytes]) {
    const Game::ReplayStamp s = Game::ReadReplayStamp(record);
    return (long(s.year % 100) * 100 + s.month % 100) * 100 + s.day % 100;
}

}  // namespace

int RunChart(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (!ReadCommandLine(argc, argv, 1, {}, {"mode", "modes"}, line, err) || line.args.size() < 2)
        return Usage(err, "chart");
    const std::string save = line.args.front(), png = line.args.back();
    if (!EndsWithPng(png)) {
        Complain(err, "%s: the chart is a PNG picture, name it .png", png.c_str());
        return kExitError;
    }
    if (!CheckOutputPath(png, save, err)) return kExitError;
    ModeNames modes;
    if (!LoadModeNames(line, modes, err)) return kExitError;
    SaveArchive archive;
    if (!OpenArchive(archive, save, err)) return kExitError;

    // The records: those named, or with --mode M (as the menu counts, 1 = the first
    // entry) every record of that mode by date.
    std::vector<int> items;
    int mode = -1;
    Game::CReplay reader;
    if (line.args.size() > 2) {
        if (line.Has("mode")) return Usage(err, "chart");
        for (size_t a = 1; a + 1 < line.args.size(); ++a) {
            long n = 0;
            if (!ParseCount(line.args[a], kSaveMaxEntries - 1, n)) return Usage(err, "chart");
            if (!Game::LoadReplay(&archive, int(n), reader.data)) {
                Complain(err, "%s", WhyNoRecord(archive, int(n)).c_str());
                return kExitError;
            }
            const int m = Game::ReadReplayHeader(reader.data).mode;
            if (mode >= 0 && m != mode) {
                Complain(err, "record %ld is of another mode than record %d: one chart shows one mode", n, items[0]);
                return kExitError;
            }
            mode = m;
            items.push_back(int(n));
        }
    } else {
        long menuMode = 0;
        if (!line.Has("mode") || !ParseCount(line.Option("mode"), Game::kModeNameSlots, menuMode) || menuMode < 1)
            return Usage(err, "chart");
        mode = int(menuMode) - 1;
        std::vector<std::pair<long, int>> dated;
        for (int n = 0; n < archive.count; ++n)
            if (Game::LoadReplay(&archive, n, reader.data) && Game::ReadReplayHeader(reader.data).mode == mode) dated.push_back({DateKey(reader.data), n});
        std::stable_sort(dated.begin(), dated.end(),
                         [](const std::pair<long, int>& a, const std::pair<long, int>& b) { return a.first < b.first; });
        if (dated.size() > kMostGames) dated.erase(dated.begin(), dated.end() - long(kMostGames));
        for (const auto& d : dated) items.push_back(d.second);
        if (items.empty()) {
            Complain(err, "%s holds no record of %s", save.c_str(),
                     ModeLabel(mode, modes.Table()).c_str());
            return kExitError;
        }
    }

    ChartInput input;
    input.title = "SECTION TIMES  " + ModeLabel(mode, modes.Table());
    const Game::SectionBests bests = Game::ReadSectionBests(archive, mode);
    for (int s = 0; s < Game::kSectionCount; ++s) input.goldFrames[s] = bests.sections[s].goldFrames;
    Game::CReplaySimulator simulator(archive);
    for (int n : items) {
        Game::ReplayOutline outline;
        if (!Game::LoadReplay(&archive, n, reader.data) || !simulator.Outline(n, outline)) {
            Complain(err, "record %d cannot be played back", n);
            return kExitError;
        }
        ChartGame game;
        const Game::GameSplits splits = Game::FinishedSplits(outline, n);
        std::copy(splits.frames, splits.frames + Game::kSectionCount, game.frames);
        game.legend = LegendOf(n, reader.data);
        input.games.push_back(game);
    }
    const ChartPicture picture = DrawSplitChart(input);
    const bool written = WriteWholeFile(png, [&](const std::string& to) {
        return WritePngRgb888(to.c_str(), picture.rgb.data(), picture.width, picture.height, picture.width * 3);
    });
    if (!written) {
        Complain(err, "%s: cannot write the chart", png.c_str());
        return kExitError;
    }
    std::fprintf(out, "%s: %zu game%s of %s, %dx%d\n", png.c_str(), items.size(), items.size() == 1 ? "" : "s",
                 ModeLabel(mode, modes.Table()).c_str(), picture.width, picture.height);
    return kExitOk;
}

}  // namespace ReplayTool
