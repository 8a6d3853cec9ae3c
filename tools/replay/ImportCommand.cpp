// import: appends record files to a save file (a missing one is started afresh; a
// damaged one is left alone). Nothing is written unless every file is a record.
#include <vector>

#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "tools/replay/Commands.h"
#include "tools/replay/LooseRecord.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

int RunImport(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (!ReadCommandLine(argc, argv, 1, {}, {}, line, err) || line.args.size() < 2) return Usage(err, "import");
    const std::string& savePath = line.args[0];
    SaveArchive archive;
    archive.SetMessages(false);
    if (IsExistingPath(savePath) && !OpenArchive(archive, savePath, err, true)) return kExitError;
    std::vector<std::vector<uint8_t>> records;
    for (size_t i = 1; i < line.args.size(); ++i) {
        std::vector<uint8_t> bytes;
        std::string why;
        // A byte more than a record is enough to tell a longer file.
        if (!ReadRegularFile(line.args[i], Game::kReplayBytes + 1, bytes, why) ||
            !IsLooseRecord(bytes.data(), bytes.size(), why)) {
            if (why == "is too large") why = "not a replay record (longer than a record)";
            Complain(err, "%s: %s", line.args[i].c_str(), why.c_str());
            return kExitError;
        }
        records.push_back(std::move(bytes));
    }
    for (const std::vector<uint8_t>& r : records) {
        if (!archive.AppendItem(r.data(), Game::kReplayBytes)) {
            Complain(err, "%s: the save file is full", savePath.c_str());
            return kExitError;
        }
    }
    if (!archive.WriteFile(savePath.c_str())) {
        ComplainCannotWrite(err, savePath, archive.WriteErrorText());
        return kExitError;
    }
    std::fprintf(out, "%zu record%s added to %s\n", records.size(), records.size() == 1 ? "" : "s", savePath.c_str());
    return kExitOk;
}

}  // namespace ReplayTool
