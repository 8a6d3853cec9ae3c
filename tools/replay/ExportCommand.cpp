// export: one record of a save file as a file of its own, to share.
#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

// Copies one record out of a save archive into a separate file. The archive must open, the output
// path must pass its check against the archive's own path, and the record must load before writing
// starts, so a bad record number never reaches the output step.
int RunExport(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    long n = 0;
    if (!ReadCommandLine(argc, argv, 1, {}, {}, line, err) || line.args.size() != 3 ||
        !ParseCount(line.args[1], 100000, n))
        return Usage(err, "export");
    SaveArchive archive;
    if (!OpenArchive(archive, line.args[0], err)) return kExitError;
    const std::string& path = line.args[2];
    if (!CheckOutputPath(path, line.args[0], err)) return kExitError;
    Game::CReplay record;
    if (!Game::LoadReplay(&archive, int(n), record.data)) {
        Complain(err, "%s: %s", line.args[0].c_str(), WhyNoRecord(archive, int(n)).c_str());
        return kExitError;
    }
    // The callback opens the name it is handed, which need not be path itself.
    const bool ok = WriteWholeFile(path, [&](const std::string& to) {
        std::FILE* file = std::fopen(to.c_str(), "wb");
        if (!file) return false;
        const bool written = std::fwrite(record.data, 1, Game::kReplayBytes, file) == size_t(Game::kReplayBytes);
        // fclose comes first so that the file is closed even after a short write. Its result
        // counts too, because buffered bytes may fail only when they are flushed here.
        return std::fclose(file) == 0 && written;
    });
    if (!ok) {
        Complain(err, "%s: cannot write", path.c_str());
        return kExitError;
    }
    std::fprintf(out, "record %ld written to %s\n", n, path.c_str());
    return kExitOk;
}

}  // namespace ReplayTool
