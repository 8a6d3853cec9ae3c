// Fuzzes the replay record readers: an archive item of any bytes loaded as a
// record and listed as a demo-list line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/engine/Replay.h"
#include "save/ReplayRecord.h"
#include "save/SaveArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SaveArchive* archive = new SaveArchive();
    while (archive->count > 0) archive->RemoveItem(0);
    // Half the inputs get the real magic so the fields behind it are reached.
    std::vector<uint8_t> item(data, data + size);
    if (size > 0 && (data[0] & 1) && item.size() >= 17) std::memcpy(item.data(), "Replay File V1.7", 17);
    archive->AppendItem(item.data(), int(item.size()));
    static Game::CReplay replay;
    char line[Game::kReplayLineBytes];
    Game::ReplayListLine(archive, 0, line);
    if (std::strlen(line) >= sizeof(line)) __builtin_trap();
    char names[8][10];
    std::memset(names, 'N', sizeof(names));  // unterminated names must not overrun
    Game::ReplayListLine(archive, 0, line, names);
    if (Game::LoadReplay(archive, 0, replay.data)) {
        int8_t sequence[Game::kSequenceLength];
        Game::UnpackReplaySequence(replay.data, sequence);
    }
    return 0;
}
