// Fuzzes a record file as import reads it: the check, then what import and list do with
// a file it accepts (append to a save archive, read it back, build its demo-list line).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/engine/Replay.h"
#include "save/ReplayRecord.h"
#include "save/ISaveArchive.h"
#include "tools/replay/LooseRecord.h"

namespace {

// A store that keeps one item as it is: the save archive's compression has fuzzers of
// its own, and compressing a whole record at level 9 twice a run would be most of the work.
class OneItemStore : public ISaveArchive {
public:
    bool AppendItem(const void* data, int length) override {
        item.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        return true;
    }
    bool RemoveItem(int) override { return false; }
    bool GetItem(int index, void* buffer, int& length) override {
        const bool fits = index == 0 && length >= int(item.size());
        length = fits ? int(item.size()) : 0;
        if (fits) std::memcpy(buffer, item.data(), item.size());
        return fits;
    }
    bool WriteFile(const char*) override { return true; }
    bool ReadFile(const char*) override { return false; }
    bool SwapItems(int, int) override { return false; }
    void DescribeItem(int, int& offset, int& storedSize, int& plainSize) override { offset = storedSize = plainSize = -1; }
    bool RemoveDuplicates() override { return false; }

private:
    std::vector<uint8_t> item;
};

void ImportAndList(const uint8_t* data, size_t size) {
    static OneItemStore archive;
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
