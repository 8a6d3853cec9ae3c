// Salvage of damaged save files: a table of damages, what comes back byte for byte,
// what is reported lost, and the game's own load keeping the same records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "save/SaveSalvage.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kRecords = 4;

// A record with the magic text and contents of its own (so each compresses differently).
Bytes MakeRecord(int seed) {
    Bytes r(Game::kReplayBytes, 0);
    std::memcpy(r.data(), "Replay File V1.7", 17);
    uint32_t x = 2463534242u + uint32_t(seed) * 7919u;
    for (int i = 128; i < Game::kReplayBytes; i += 3) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        r[size_t(i)] = uint8_t(x & 0x3F);
    }
    return r;
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class SaveSalvage : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dravik-salvage-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveArchive archive;
        archive.SetMessages(false);
        for (int i = 0; i < kRecords; ++i) {
            records.push_back(MakeRecord(i));
            ASSERT_TRUE(archive.AppendItem(records.back().data(), Game::kReplayBytes));
        }
        // One item that is no record: it is left out, but nothing counts it as lost.
        ASSERT_TRUE(archive.AppendItem("not a record", 12));
        const std::string path = Path("good.sav");
        ASSERT_TRUE(archive.WriteFile(path.c_str()));
        good = ReadBytes(path);
        for (int i = 0; i < kRecords; ++i) itemStart.push_back(kSaveHeaderBytes + TableBytes() + archive.entries[i].offset);

        for (int i = 0; i < kRecords; ++i) itemBytes.push_back(archive.entries[i].storedSize);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    size_t TableBytes() const {
        uint32_t t;
        std::memcpy(&t, good.data() + 8, 4);
        return t;
    }

    fs::path dir;
    std::vector<Bytes> records;
    Bytes good;
    std::vector<size_t> itemStart, itemBytes;

};

TEST_F(SaveSalvage, EveryIntactRecordComesBackAndTheDamagedOnesAreReported) {
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
        std::vector<bool> intact;  // per record
        bool byTable;              // the table itself reads
        bool scanned = false;      // the records are found by scanning the file
    };
    auto insertAt = [](Bytes& b, size_t at, const Bytes& what) { b.insert(b.begin() + long(at), what.begin(), what.end()); };
    const std::vector<Damage> damages = {
        {"cut inside item 2", [&](Bytes& b) { b.resize(itemStart[2] + itemBytes[2] / 2); }, {true, true, false, false}, true},
        {"bytes flipped in item 1",
         [&](Bytes& b) {
             for (size_t k = 0; k < 3; ++k) b[itemStart[1] + itemBytes[1] / 2 + k] ^= 0x5A;
         },
         {true, false, true, true},
         true},
        {"a 4 KiB block zeroed from inside item 1 on",
         [&](Bytes& b) { std::fill_n(b.begin() + long(itemStart[1] + 8), 4096, uint8_t(0)); },
         {true, false, itemStart[1] + 8 + 4096 <= itemStart[2], true},
         true},
        {"garbage after the pool", [&](Bytes& b) { insertAt(b, b.size(), {1, 2, 3, 4, 5}); }, {true, true, true, true}, true},
        // The table and its checksum are whole, but every item after the change moved.
        {"item 0 stored twice",
         [&](Bytes& b) { insertAt(b, itemStart[1], Bytes(b.begin() + long(itemStart[0]), b.begin() + long(itemStart[1]))); },
         {true, true, true, true},
         true,
         true},
        {"a byte inserted in item 2", [&](Bytes& b) { insertAt(b, itemStart[2] + 9, {0x77}); }, {true, true, false, true}, true, true},
        {"a byte removed from item 0", [&](Bytes& b) { b.erase(b.begin() + long(itemStart[0] + 9)); }, {false, true, true, true}, true, true},
        {"a byte flipped in the table", [&](Bytes& b) { b[kSaveHeaderBytes + TableBytes() / 2] ^= 0xFF; },
         {true, true, true, true},
         false,
         true},
        {"the count in the header", [&](Bytes& b) { b[0] ^= 0x03; }, {true, true, true, true}, false, true},
        // The table's stream still ends where it did, and the pool is found after it.
        {"the table length in the header", [&](Bytes& b) { b[8] ^= 0x40; }, {true, true, true, true}, true},
    };
    // Each damage runs on its own, so a failed assertion in one still tries the others.
    for (const Damage& d : damages) [&] {
        SCOPED_TRACE(d.what);
        Bytes damaged = good;
        d.apply(damaged);
        const SalvageReport report = SalvageSaveImage(damaged.data(), damaged.size());
        EXPECT_EQ(report.tableReadable, d.byTable);
        EXPECT_EQ(report.scanned, d.scanned);
        std::vector<Bytes> expected;
        for (int i = 0; i < kRecords; ++i)
            if (d.intact[size_t(i)]) expected.push_back(records[size_t(i)]);
        std::vector<Bytes> got;
        for (const SalvagedItem& item : report.items)
            if (item.recovered) got.push_back(item.record);
        EXPECT_TRUE(got == expected) << got.size() << " recovered";
        if (!d.scanned) {
            int lost = 0;
            for (int i = 0; i < kRecords; ++i) {
                EXPECT_EQ(report.items[size_t(i)].recovered, bool(d.intact[size_t(i)])) << "item " << i;
                if (!d.intact[size_t(i)]) {
                    EXPECT_FALSE(report.items[size_t(i)].problem.empty());
                    ++lost;
                }
            }
            EXPECT_EQ(report.LostCount(), lost);
            EXPECT_TRUE(report.items[kRecords].foreign);
        }
        const bool all = std::find(d.intact.begin(), d.intact.end(), false) == d.intact.end();
        EXPECT_EQ(report.Complete(), !d.scanned && all);

        const std::string path = Path("dravik.sav");
        WriteBytes(path, damaged);
        // The game's own load: any damage makes a damaged save, kept aside untouched at the
        // next write, and that write holds the same intact records.
        SaveArchive game;
        game.SetMessages(false);
        EXPECT_FALSE(game.ReadFile(path.c_str()));
        ASSERT_EQ(game.count, int(expected.size()));
        ASSERT_TRUE(game.WriteFile(path.c_str()));
        EXPECT_TRUE(ReadBytes(game.KeptAsidePath()) == damaged);
        SaveArchive again;
        ASSERT_TRUE(again.ReadFile(path.c_str()));
        ASSERT_EQ(again.count, int(expected.size()));
        for (int i = 0; i < again.count; ++i) {
            Bytes item(Game::kReplayBytes);
            int length = int(item.size());
            ASSERT_TRUE(again.GetItem(i, item.data(), length));
            EXPECT_TRUE(item == expected[size_t(i)]) << "record " << i;
        }
        fs::remove(game.KeptAsidePath());
        fs::remove(path);
    }();
}

TEST_F(SaveSalvage, AnIntactFileIsCompleteAndNothingComesFromNoise) {
    const SalvageReport whole = SalvageSaveImage(good.data(), good.size());
    EXPECT_TRUE(whole.Complete());
    EXPECT_EQ(whole.RecoveredCount(), kRecords);
    Bytes noise(50000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 131 + (i >> 7));
    EXPECT_EQ(SalvageSaveImage(noise.data(), noise.size()).RecoveredCount(), 0);
    EXPECT_EQ(SalvageSaveImage(nullptr, 0).RecoveredCount(), 0);
    EXPECT_EQ(SalvageSaveImage(good.data(), 5).RecoveredCount(), 0);
}

}  // namespace
