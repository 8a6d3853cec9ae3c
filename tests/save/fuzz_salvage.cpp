// Fuzzes the salvage of damaged save files: the input as a whole file, and a file of
// three real records damaged where the input says (so the table, the scan and the
// record checks are all reached). Whatever comes back must be whole records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "save/SaveSalvage.h"
#include "tests/save/MemoryFileIO.h"

namespace {

void Check(const uint8_t* bytes, size_t size) {
    const SalvageReport report = SalvageSaveImage(bytes, size);
    for (const SalvagedItem& item : report.items) {
        if (!item.recovered) continue;
        if (item.record.size() != size_t(Game::kReplayBytes) || std::memcmp(item.record.data(), "Replay File V1.7", 17))
            __builtin_trap();
    }
    if (report.Complete() && !report.tableReadable) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size);
    static std::vector<uint8_t> good = [] {
        test::MemoryFileIO io;
        SaveArchive archive;
        archive.SetMessages(false);
        archive.SetFileIO(&io);
        for (int r = 0; r < 3; ++r) {
            uint8_t record[Game::kReplayBytes] = {};
            std::memcpy(record, "Replay File V1.7", 17);
            for (int i = 128; i < Game::kReplayBytes; i += 7) record[i] = uint8_t(i * (r + 3));
            archive.AppendItem(record, Game::kReplayBytes);
        }
        archive.WriteFile("good.sav");
        return io.files["good.sav"];
    }();
    std::vector<uint8_t> file = good;
    // Every 4 input bytes: a position, a value, and whether the file ends there.
    for (size_t i = 0; i + 3 < size && !file.empty(); i += 4) {
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8 | size_t(data[i + 3] & 0x7F) << 16) % file.size();
        file[at] = data[i + 2];
        if (data[i + 3] & 0x80) file.resize(at);
    }
    Check(file.data(), file.size());
    return 0;
}
