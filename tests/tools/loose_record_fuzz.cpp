// Fuzzes a record file as import reads it: the check, then what import and list do with
// a file it accepts (append to a save archive, read it back, build its demo-list line).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/engine/Replay.h"
#include "save/ReplayRecord.h"
#include "save/SaveArchive.h"
#include "tools/replay/LooseRecord.h"

namespace {

void ImportAndList(const uint8_t* data, size_t size) {
    static SaveArchive archive;
    archive.SetMessages(false);
    while (archive.count > 0) archive.RemoveItem(0);
    if (!archive.AppendItem(data, int(size))) __builtin_trap();
    Game::CReplay reader;
    if (!Game::LoadReplay(&archive, 0, reader.data) || std::memcmp(reader.data, data, size) != 0) __builtin_trap();
    char line[Game::kReplayLineBytes];
    Game::ReplayListLine(&archive, 0, line);
    if (std::strlen(line) >= sizeof line) __builtin_trap();
}

}  // namespace

// The input as a file, and (since a whole record is longer than most inputs) the input
// behind the magic text, padded to a record's length, as a file the check accepts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    if (ReplayTool::IsLooseRecord(data, size, why)) {
        if (size != size_t(Game::kReplayBytes)) __builtin_trap();
        ImportAndList(data, size);
    } else if (why.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    static uint8_t shaped[Game::kReplayBytes];
    std::memset(shaped, 0, sizeof shaped);
    std::memcpy(shaped, "Replay File V1.7", 17);
    std::memcpy(shaped + 17, data, size < sizeof shaped - 17 ? size : sizeof shaped - 17);
    if (!ReplayTool::IsLooseRecord(shaped, sizeof shaped, why)) __builtin_trap();
    ImportAndList(shaped, sizeof shaped);
    return 0;
}
