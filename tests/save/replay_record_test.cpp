// Replay records: header and results layout, the packed piece sequence,
// storing and loading through the save archive, and the demo-list line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "save/SingleReplay.h"
#include "tests/save/MemoryFileIO.h"

namespace {

// Bytes are stored lowest first. The top byte is cast to uint32_t before the shift, because 0x80
// or more moved up 24 places does not fit in an int.
int32_t Get32(const uint8_t* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
// The cast to int16_t brings the sign back: the bytes FF FF read as -1, not 65535.
int Get16(const uint8_t* p) { return int16_t(p[0] | p[1] << 8); }

// playTime counts frames at 60 a second, so 3600 is one minute. mode counts from 0 but is listed
// from 1, so 3 shows as MODE 4.
struct Listed {
    const char* name;
    int mode, startLevel, finalLevel, playTime, grade;
};

// Stores a record with a fixed date (2026/12/18) straight into the archive.
void StoreRecord(SaveArchive& archive, const Listed& r) {
    // The record is filled by hand because StoreReplay stamps the current date, which would change
    // the expected list lines from day to day.
    Game::CReplay replay;
    Game::SetReplayHeader(replay.data, r.mode, r.startLevel, 0, 0, r.name);
    Game::SetReplayResults(replay.data, r.playTime, r.finalLevel, 0, 1234, r.grade);
    std::memcpy(replay.data, "Replay File V1.7", 17);
    // The year is kept as an offset from 2000 and the month counts from 1.
    replay.data[34] = 26;
    replay.data[35] = 12;
    replay.data[36] = 18;
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_TRUE(archive.AppendItem(replay.data, Game::kReplayBytes));
}

std::string LineOf(SaveArchive& archive, int n, const char (*names)[10] = nullptr) {
    char line[Game::kReplayLineBytes];
    Game::ReplayListLine(&archive, n, line, names);
    return line;
}

TEST(ReplayRecord, HeaderAndResultsLandAtTheirOffsets) {
    Game::CReplay r;
    Game::SetReplayHeader(r.data, 3, 100, 7, 2, "PLAYER");
    // The arguments run play time, final level, roll frames, score, grade. The record orders them
    // differently: final level at 68, play time at 72, grade at 78.
    Game::SetReplayResults(r.data, 31500, 999, 3690, 123456, 19);
    EXPECT_EQ(Get32(r.data + 56), 3);
    EXPECT_EQ(Get32(r.data + 60), 100);
    EXPECT_EQ(Get32(r.data + 64), 7);
    EXPECT_EQ(Get16(r.data + 76), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data + 40), "PLAYER");
    EXPECT_EQ(Get32(r.data + 72), 31500);
    EXPECT_EQ(Get32(r.data + 68), 999);
    EXPECT_EQ(Get32(r.data + 80), 3690);
    EXPECT_EQ(Get32(r.data + 84), 123456);
    EXPECT_EQ(Get16(r.data + 78), 19);

    // Read back field by field, with a negative roll type kept as stored.
    Game::SetReplayHeader(r.data, 7, 999, 0, -1, "");
    // The second header call must not touch the results, so the play time, score and grade below
    // are still those of the earlier SetReplayResults.
    const Game::ReplayHeader h = Game::ReadReplayHeader(r.data);
    EXPECT_EQ(h.mode, 7);
    EXPECT_EQ(h.startLevel, 999);
    EXPECT_EQ(h.startTime, 0);
    EXPECT_EQ(h.rollType, -1);
    EXPECT_EQ(h.playTime, 31500);
    EXPECT_EQ(h.finalLevel, 999);
    EXPECT_EQ(h.rollFrames, 3690);
    EXPECT_EQ(h.score, 123456);
    EXPECT_EQ(h.grade, 19);
}

TEST(ReplayRecord, NamesKeepTenCharactersAndAnEmptyNameIsOneNul) {
    Game::CReplay r;
    Game::SetReplayHeader(r.data, 0, 0, 0, 0, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data + 40)), "ABCDEFGHIJ");
    EXPECT_EQ(r.data[50], 0);
    Game::SetReplayHeader(r.data, 0, 0, 0, 0, "");
    EXPECT_EQ(r.data[40], 0);
    // A setter that wrote just a terminator at 40 would leave the B of the longer name here.
    EXPECT_EQ(r.data[41], 0);  // the old name is gone
}

TEST(ReplayRecord, SequencePacksTwoPiecesPerByteHighNibbleFirst) {
    int8_t sequence[Game::kSequenceLength];
    // The i / 7 term shifts the pattern every seven pieces, so a packer that mixes up positions
    // cannot pass by repetition. Values stay within 0 to 6.
    for (int i = 0; i < Game::kSequenceLength; ++i) sequence[i] = int8_t((i * 5 + i / 7) % 7);
    Game::CReplay r;
    Game::PackReplaySequence(r.data, sequence);
    // Pieces 0 and 5 pack to 0x05 here; pieces 998 and 999, which are 1 and 6, pack to 0x16 in
    // byte 627.
    EXPECT_EQ(r.data[128], (sequence[0] << 4) | sequence[1]);
    EXPECT_EQ(r.data[627], (sequence[998] << 4) | sequence[999]);
    int8_t back[Game::kSequenceLength];
    Game::UnpackReplaySequence(r.data, back);
    EXPECT_EQ(std::memcmp(sequence, back, sizeof(back)), 0);
}

TEST(ReplayRecord, SaveStampsMagicAndDateAndAppends) {
    SaveArchive archive;
    Game::CReplay r;
    Game::SetReplayHeader(r.data, 1, 0, 0, 0, "A");
    // StoreReplay writes the magic and date into the caller's buffer before it appends, so the
    // loaded copy below must equal r.
    Game::StoreReplay(&archive, r.data);
    ASSERT_EQ(archive.count, 1);
    EXPECT_EQ(std::memcmp(r.data, "Replay File V1.7", 17), 0);
    EXPECT_GE(r.data[35], 1);
    EXPECT_LE(r.data[35], 12);
    EXPECT_GE(r.data[36], 1);

    Game::CReplay loaded;
    ASSERT_TRUE(Game::LoadReplay(&archive, 0, loaded.data));
    EXPECT_EQ(std::memcmp(loaded.data, r.data, Game::kReplayBytes), 0);
}

TEST(ReplayRecord, LoadRefusesMissingForeignAndOversizedItems) {
    SaveArchive archive;
    char foreign[Game::kReplayBytes] = "Replay File V1.6";
    archive.AppendItem(foreign, sizeof(foreign));
    std::string big(Game::kReplayBytes + 1, 'x');
    std::memcpy(&big[0], "Replay File V1.7", 17);
    archive.AppendItem(big.data(), int(big.size()));
    Game::CReplay r;
    r.data[500] = 77;
    // Item 0 has the right size but another magic, item 1 the right magic but one byte too many,
    // and 2 and -1 are outside the list.
    for (int n : {0, 1, 2, -1}) {
        EXPECT_FALSE(Game::LoadReplay(&archive, n, r.data)) << n;
        EXPECT_EQ(r.data[500], 77) << "data left as it was";
    }
}

TEST(ReplayRecord, AShortItemLoadsWithZerosPastItsEnd) {
    SaveArchive archive;
    Game::CReplay full;
    Game::SetReplayHeader(full.data, 2, 300, 0, 0, "SHORT");
    std::memcpy(full.data, "Replay File V1.7", 17);
    archive.AppendItem(full.data, 64);  // the header up to the start time
    Game::CReplay r;
    // The filler makes a byte that loading fails to clear show up as 0xAB.
    std::memset(r.data, 0xAB, sizeof(r.data));
    ASSERT_TRUE(Game::LoadReplay(&archive, 0, r.data));
    EXPECT_EQ(Get32(r.data + 56), 2);
    EXPECT_EQ(Get32(r.data + 60), 300);
    for (int i = 64; i < Game::kReplayBytes; ++i) ASSERT_EQ(r.data[i], 0) << i;
}

TEST(ReplayRecord, SingleReplayTakesExactlyOneRecord) {
    Game::SingleReplay loader;
    std::string bytes(Game::kReplayBytes + 1, 'r');
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_FALSE(loader.LoadRecord(p, Game::kReplayBytes - 1));
    EXPECT_FALSE(loader.LoadRecord(p, Game::kReplayBytes + 1));
    // A refused call copies nothing, so the record keeps its initial zeros.
    EXPECT_EQ(loader.record[0], 0);
    EXPECT_TRUE(loader.LoadRecord(p, Game::kReplayBytes));
    EXPECT_EQ(loader.record[Game::kReplayBytes - 1], 'r');
}

TEST(DemoList, LinesHaveFixedColumns) {
    SaveArchive archive;
    const Listed records[] = {
        {"ALICE", 3, 0, 999, 3600, 17},
        {"", 0, 0, 300, 59, 5},
        {"TENLETTERS", 1, 100, 999, 216000, 0},
        {"SEVEN", 6, 0, 712, 12345, 0},
    };
    for (const Listed& r : records) StoreRecord(archive, r);
    // A short item is acceptable in itself; this one lists as EMPTY because it lacks the magic.
    archive.AppendItem("not a replay", 12);
    // Times are minutes, seconds and hundredths: 12345 frames are 205.75 seconds, so 03:25:75, and
    // 59 frames round down to 98 hundredths. The name column holds nine characters, one fewer than
    // the record.
    const char* expected[] = {
        "  0 ALICE     S9 MODE 4    0-999 01:00:00 2026/12/18",
        "  1              MODE 1    0-300 00:00:98 2026/12/18",
        "  2 TENLETTER    MODE 2  100-999 60:00:00 2026/12/18",
        "  3 SEVEN                  0-712 03:25:75 2026/12/18",
        "  4           EMPTY",
        "  5           EMPTY",
    };
    for (int n = 0; n < 6; ++n) EXPECT_EQ(LineOf(archive, n), expected[n]) << n;
}

TEST(DemoList, UsesConfiguredModeNamesAndRenumbersAfterADelete) {
    SaveArchive archive;
    for (int i = 0; i < 5; ++i) StoreRecord(archive, {i == 4 ? "FIFTH" : "P", 3, 0, 999, 60, i});
    const char names[8][10] = {"EASY", "NORMAL", "RISE", "GRADED", "DEATH", "DOUBLES"};
    EXPECT_EQ(LineOf(archive, 4, names), "  4 FIFTH     5  GRADED    0-999 00:01:00 2026/12/18");
    // The row number is the position in the list and is not stored, so the fifth record moves up
    // to row 3.
    archive.RemoveItem(3);
    EXPECT_EQ(LineOf(archive, 3, names), "  3 FIFTH     5  GRADED    0-999 00:01:00 2026/12/18");
}

}  // namespace
