// bests: the personal bests by section of every mode a save file holds games
// of: each section's gold split and the game that set it, the best game's
// split beside it, and the sums (the best game against the best possible one).
#include <string>

#include "frontend/SectionSplits.h"
#include "save/SaveArchive.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ModeNamesFile.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {
namespace {

// The best game's loss to the gold, signed as the race's splits are.
std::string LossText(int best, int gold) {
    // A section unfinished on either side gives an empty cell. The plus sign is fixed, so the
    // caller must pass a best that is not below gold; equal times give a plus before a zero time.
    if (best == Game::kNoSplit || gold == Game::kNoSplit) return "";
    return "+" + ReplayTimeText(best - gold);
}

// The mode is printed counted from 1, while PrintJson writes the index itself: index 3 reads "mode
// 4" here and 3 there.
void PrintTable(std::FILE* out, const std::string& label, int mode, const Game::SectionBests& b) {
    std::fprintf(out, "%s (mode %d): %d game%s, best game record %d\n", label.c_str(), mode + 1, b.games,
                 b.games == 1 ? "" : "s", b.bestItem);
    // Without a gold there are no rows and no sums, so the block ends early with the same blank
    // line that closes a full table.
    if (b.goldSections == 0) {
        std::fprintf(out, "  no section finished\n\n");
        return;
    }
    std::fprintf(out, "  section   gold      record  best game  behind gold\n");
    for (int s = 0; s < Game::kSectionCount; ++s) {
        const Game::SectionBest& row = b.sections[s];
        if (row.goldFrames == Game::kNoSplit) continue;
        // Section 3 prints as 300-399. The best game may have no split here although a gold
        // exists; LossText then leaves the last cell empty.
        std::fprintf(out, "  %3d-%-3d   %s  %6d  %-9s  %s\n", s * 100, s * 100 + 99, SplitTimeText(row.goldFrames).c_str(),
                     row.goldItem, SplitTimeText(row.bestGameFrames).c_str(),
                     LossText(row.bestGameFrames, row.goldFrames).c_str());
    }
    std::fprintf(out, "  sum of gold %s, best game %s\n\n", SplitTimeText(b.goldSumFrames).c_str(),
                 SplitTimeText(b.bestGameSumFrames).c_str());
}

// Writes the separator before the object, so the caller need not know whether another mode
// follows. Times are plain frame counts, not formatted text.
void PrintJson(std::FILE* out, bool first, const std::string& label, int mode, const Game::SectionBests& b) {
    std::fprintf(out, "%s\n {\"mode\": %d, \"modeName\": %s, \"games\": %d, \"bestRecord\": %d, \"sections\": [",
                 first ? "" : ",", mode, JsonText(label).c_str(), b.games, b.bestItem);
    bool firstRow = true;
    for (int s = 0; s < Game::kSectionCount; ++s) {
        const Game::SectionBest& row = b.sections[s];
        // Sections without a gold are left out, so a reader must go by the "section" value and not
        // by the position in the array.
        if (row.goldFrames == Game::kNoSplit) continue;
        std::fprintf(out, "%s{\"section\": %d, \"gold\": %d, \"goldRecord\": %d, \"bestGame\": %d, \"finishedBy\": %d}",
                     firstRow ? "" : ", ", s, row.goldFrames, row.goldItem, row.bestGameFrames, row.finishedBy);
        firstRow = false;
    }
    std::fprintf(out, "], \"goldSum\": %ld, \"bestGameSum\": %ld}", b.goldSumFrames, b.bestGameSumFrames);
}

}  // namespace

int RunBests(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (!ReadCommandLine(argc, argv, 1, {"json"}, {"modes"}, line, err) || line.args.size() != 1)
        return Usage(err, "bests");
    ModeNames modes;
    if (!LoadModeNames(line, modes, err)) return kExitError;
    SaveArchive archive;
    if (!OpenArchive(archive, line.args[0], err)) return kExitError;
    const bool json = line.Has("json");
    if (json) std::fputs("[", out);
    // Stays true until a mode with games has been written. It places the commas and also tells,
    // after the loop, that nothing was found.
    bool first = true;
    for (int mode = 0; mode < Game::kModeNameSlots; ++mode) {
        const Game::SectionBests b = Game::ReadSectionBests(archive, mode);
        if (b.games == 0) continue;
        const std::string label = ModeLabel(mode, modes.Table());
        if (json) {
            PrintJson(out, first, label, mode, b);
        } else {
            PrintTable(out, label, mode, b);
        }
        first = false;
    }
    // With no mode written this closes the array as "[]", which is still valid JSON; the status is
    // ok either way.
    if (json) std::fputs(first ? "]\n" : "\n]\n", out);
    if (!json && first) std::fputs("no finished game in this file\n", out);
    return kExitOk;
}

}  // namespace ReplayTool
