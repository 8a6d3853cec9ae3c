// list: the demo-list line of every item of a save file, with the mode names of a
// configuration file read by the game's own configuration reader.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/rules/ModeNames.h"
#include "tools/replay/ModeNamesFile.h"
#include "game/engine/Replay.h"
#include "game/rules/Grading.h"
#include "save/SaveArchive.h"
#include "save/SingleReplay.h"
#include "shell/Config.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

// Prints one entry for each archive item, either the plain demo-list line or, with --json, an
// object in a single array. Mode names and archive are loaded before any output, so a failure
// there leaves no half-written array. An item that does not load as a replay still gets its entry
// and does not change the exit code, which keeps entries in step with item numbers.
int RunList(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (!ReadCommandLine(argc, argv, 1, {"json"}, {"modes"}, line, err) || line.args.size() != 1)
        return Usage(err, "list");
    ModeNames modes;
    if (!LoadModeNames(line, modes, err)) return kExitError;
    SaveArchive archive;
    if (!OpenArchive(archive, line.args[0], err)) return kExitError;
    Game::CReplay reader;
    const bool json = line.Has("json");
    if (json) std::fputs("[", out);
    for (int n = 0; n < archive.count; ++n) {
        char text[Game::kReplayLineBytes];
        Game::ReplayListLine(&archive, n, text, modes.Table());
        if (!json) {
            std::fprintf(out, "%s\n", text);
            continue;
        }
        // The comma goes in front of every object but the first, so none trails at the end. The
        // object stays open here; both branches below add their fields and close it.
        std::fprintf(out, "%s\n {\"record\": %d, \"line\": %s", n ? "," : "", n, JsonText(text).c_str());
        if (Game::LoadReplay(&archive, n, reader.data)) {
            const Game::ReplayHeader h = Game::ReadReplayHeader(reader.data);
            const Game::ReplayStamp stamp = Game::ReadReplayStamp(reader.data);
            const int mode = h.mode;
            // KnownMode guards the index into names, since the mode number comes from the record.
            // An unknown mode gets an empty name when the names come from a file.
            const char* modeName = modes.fromFile ? (Game::KnownMode(mode) ? modes.names[mode] : "")
                                                  : Game::DefaultModeName(mode);
            // The year is cut to two digits behind a fixed 20, so a stored 7 and a stored 2007
            // both print as 2007.
            std::fprintf(out,
                         ", \"player\": %s, \"mode\": %d, \"modeName\": %s, \"startLevel\": %d, \"finalLevel\": %d,"
                         " \"playTime\": %d, \"time\": %s, \"grade\": %d, \"gradeName\": %s, \"rollFrames\": %d,"
                         " \"score\": %d, \"date\": \"20%02d-%02d-%02d\"}",
                         JsonText(stamp.name).c_str(), mode, JsonText(modeName).c_str(), h.startLevel, h.finalLevel,
                         h.playTime, JsonText(ReplayTimeText(h.playTime)).c_str(), h.grade,
                         JsonText(Game::GradeName(h.grade)).c_str(), h.rollFrames, h.score,
                         stamp.year % 100, stamp.month % 100, stamp.day % 100);
        } else {
            // The demo list shows a damaged record as an empty slot; the JSON tells the two apart.
            std::fprintf(out, ", \"replay\": false, \"damaged\": %s}", IsDamagedItem(archive, n) ? "true" : "false");
        }
    }
    // An empty archive gives "[]" on one line; otherwise the closing bracket gets a line of its
    // own.
    if (json) std::fputs(archive.count ? "\n]\n" : "]\n", out);
    return kExitOk;
}

}  // namespace ReplayTool
