// Fuzzes what the front end reads out of stored replays: the sort keys of the
// demo-file menu, its list lines, the playback of whatever record the menu
// starts with the studio's steps and seeks over it, and the records screen's
// best of each mode, over save archives whose items are arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/Main.h"
#include "game/engine/IKeyInput.h"
#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "save/SaveFileIO.h"

namespace {

// Keys that only the fuzzer presses.
class FuzzKeys : public IKeyInput {
public:
    void Update() override {}
    const int* GetPlayerState(int player) override { return players[player & 1]; }
    const int* GetSystemKeys() override { return system; }
    int players[2][kPlayerButtons] = {};
    int system[kSystemKeys] = {};
};

// A disk that holds nothing and swallows every write, so the fuzzer never touches files.
class NoDisk : public ISaveFileIO {
public:
    void* Open(const char*, const char* mode) override { return mode[0] == 'w' ? this : nullptr; }
    size_t Read(void*, void*, size_t) override { return 0; }
    size_t Write(void*, const void*, size_t bytes) override { return bytes; }
    bool Flush(void*) override { return true; }
    bool Close(void*) override { return true; }
    bool Rename(const char*, const char*) override { return true; }
    bool SyncFolder(const char*) override { return true; }
    bool Exists(const char*) override { return false; }
    bool Remove(const char*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static NoDisk disk;
    // First byte: item count (1..8) and the records line; second: which items carry the replay magic; the
    // rest is cut into that many items.
    const int items = 1 + (data[0] & 7);
    const int recordsLine = (data[0] >> 3) & 7;  // the records screen's line played
    const int withMagic = data[1];
    data += 2;
    size -= 2;

    // One archive for the whole run (its 2 MiB pool is not zeroed anew each time),
    // emptied before every input.
    static SaveArchive* archive = [] {
        auto* a = new SaveArchive();
        a->SetFileIO(&disk);
        return a;
    }();
    while (archive->count > 0) archive->RemoveItem(0);
    const size_t piece = size / items;
    for (int i = 0; i < items; ++i) {
        std::vector<uint8_t> item(data + i * piece, data + (i + 1) * piece);
        if (withMagic & (1 << i)) {
            if (item.size() < Game::kReplayBytes) item.resize(Game::kReplayBytes, 0);
            std::memcpy(item.data(), "Replay File V1.7", 17);
        }
        if (!item.empty()) archive->AppendItem(item.data(), static_cast<int>(item.size()));
    }

    FuzzKeys keys;
    Game::CMain main;
    main.saveArchive = archive;
    main.Init(&keys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "fuzz.sav");
    // F6: the stored replays are sorted and the menu lists its first page.
    keys.system[6] = 1;
    main.Update();
    keys.system[6] = 0;
    main.Update();
    // Down pressed and released `lines` times, then A pressed.
    auto choose = [&](int lines) {
        for (int i = 0; i < lines; ++i) {
            keys.players[0][Game::kInputDown] = 1;
            main.Update();
            keys.players[0][Game::kInputDown] = 0;
            main.Update();
        }
        keys.players[0][Game::kInputA] = 1;
        main.Update();
        keys.players[0][Game::kInputA] = 0;
    };
    // A on line (withMagic mod 8): play it back for a while if it starts.
    choose(withMagic & 7);
    // The studio's keys in turn, one every 12 frames: steps, seeks, jumps, speeds;
    // and F1 held for three frames (99 updates each). Playing replays through is
    // the playback fuzzer's work, so the replay runs only as long as the keys need.
    const int studioKeys[] = {kSysKeyStudioPause, kSysKeyStudioFrameBack, kSysKeyStudioFrameForward,
                              kSysKeyStudioSeekForward, kSysKeyStudioSeekBack, kSysKeyStudioNextSection,
                              kSysKeyStudioPrevSection, kSysKeyStudioStart, kSysKeyStudioSpeed1 + 4,
                              kSysKeyStudioPause};
    for (int frame = 0; frame < 120 && main.State() == Game::kMainSinglePlay; ++frame) {
        keys.system[1] = frame >= 60 && frame < 63 ? frame - 59 : 0;
        for (int key : studioKeys) keys.system[key] = 0;
        keys.system[studioKeys[(frame / 12) % 10]] = frame % 12 == 0 ? 1 : 0;
        main.Update();
    }
    // The records screen, and A on the line of the mode the first byte names.
    keys.system[1] = 0;
    for (int key : studioKeys) keys.system[key] = 0;
    keys.system[kSysKeyRecords] = 1;
    main.Update();
    keys.system[kSysKeyRecords] = 0;
    main.Update();
    choose(recordsLine);
    for (int frame = 0; frame < 100 && main.State() == Game::kMainSinglePlay; ++frame) main.Update();
    // Written as the game does at the end (to the disk that swallows it), then
    // handed back so that main does not delete the archive the next input reuses.
    archive->WriteFile("fuzz.sav");
    main.saveArchive = nullptr;
    return 0;
}
