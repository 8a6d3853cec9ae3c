// export: one record of a save file as a file of its own, to share.
#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

// Copies the record's bytes unchanged into a new file. The record is loaded before the output is
// opened, because "wb" empties an existing file: a wrong record number must not cost the user that
// file.
int RunExport(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    long n = 0;
    if (!ReadCommandLine(argc, argv, 1, {}, {}, line, err) || line.args.size() != 3 ||
        !ParseCount(line.args[1], 100000, n))
        return Usage(err, "export");
    SaveArchive archive;
    if (!OpenArchive(archive, line.args[0], err)) return kExitError;
    Game::CReplay record;
    record.store = &archive;
    if (!record.Load(int(n))) {
        Complain(err, "%s: record %ld is missing or not a replay", line.args[0].c_str(), n);
        return kExitError;
    }
    const std::string& path = line.args[2];
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(record.data, 1, Game::kReplayBytes, file) == size_t(Game::kReplayBytes);
    // Buffered bytes may reach the disk only at closing, so a full disk can show up here. fclose
    // stands first in the condition so that it runs even after a failed write.
    if (file) ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        Complain(err, "%s: cannot write", path.c_str());
        return kExitError;
    }
    std::fprintf(out, "record %ld written to %s\n", n, path.c_str());
    return kExitOk;
}

}  // namespace ReplayTool
