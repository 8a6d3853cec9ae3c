// The save archive: item limits, removal with the pool out of list order,
// swaps, the file format round trip, rejected files, atomic writes and the
// damaged file kept aside.
#include <gtest/gtest.h>
#include <iconv.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "save/SaveFileIO.h"
#include "tests/save/MemoryFileIO.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Output of mt19937 is fixed by its seed, so each run sees the same bytes. Noise does not
// compress, which keeps stored sizes close to the plain ones.
std::vector<uint8_t> Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

// Returns an empty vector when GetItem refuses, so a missing item and an item of no bytes look the
// same to the caller.
std::vector<uint8_t> ItemOf(SaveArchive& a, int index) {
    std::vector<uint8_t> buffer(1 << 20);
    // GetItem takes the buffer size in length and puts the item's plain size there, which the
    // resize below relies on.
    int length = int(buffer.size());
    if (!a.GetItem(index, buffer.data(), length)) return {};
    buffer.resize(size_t(length));
    return buffer;
}

// Gives the expected console text for the default encoding, in which the archive prints its
// Japanese messages as Shift-JIS.
std::string ToShiftJis(const std::string& utf8) {
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    EXPECT_NE(cd, (iconv_t)-1);
    std::string in = utf8, out(utf8.size() * 2, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // iconv counts ol down as it writes, so the difference is the number of bytes produced.
    out.resize(out.size() - ol);
    return out;
}

// Lowest byte first, the byte order of the numbers in a save file.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// Level 9 matters beyond size: the zlib header records a level class, and the empty archive test
// compares a whole file with this output byte for byte.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> out(compressBound(plain.size()));
    // On entry n is the room in out; compress2 replaces it with the length of the stream.
    uLongf n = out.size();
    compress2(out.data(), &n, plain.data(), plain.size(), 9);
    out.resize(n);
    return out;
}

// A save file from its parts; entries are (offset, plain, stored) triples.
std::vector<uint8_t> SaveFile(uint32_t count, uint32_t used, const std::vector<uint8_t>& table,
                              const std::vector<uint8_t>& pool, long tableLengthField = -1) {
    // The header is three 32-bit words, 12 bytes in all. Nothing is checked against the table or
    // pool, so a test can pass values that disagree with them. A negative tableLengthField writes
    // the real table length; other values are written as given.
    std::vector<uint8_t> f;
    Put32(f, count);
    Put32(f, used);
    Put32(f, tableLengthField >= 0 ? uint32_t(tableLengthField) : uint32_t(table.size()));
    f.insert(f.end(), table.begin(), table.end());
    f.insert(f.end(), pool.begin(), pool.end());
    return f;
}

// An entry takes three words, so 12 bytes; the words are not checked for being a multiple of
// three.
std::vector<uint8_t> Table(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> t;
    for (uint32_t w : words) Put32(t, w);
    return t;
}

// A replay record (the magic text, then bytes of its own), as salvage looks for.
std::vector<uint8_t> Record(unsigned seed) {
    // Different seeds give different records, so they do not count as duplicates of one another.
    std::vector<uint8_t> r = Noise(Game::kReplayBytes, seed);
    std::memcpy(r.data(), "Replay File V1.7", 17);
    return r;
}

// The archive is given a pointer to io, so io is declared first: members are destroyed in reverse
// order and io outlives the archive. GoogleTest builds a new fixture for each test, so files and
// failure switches do not carry over.
class SaveArchiveTest : public ::testing::Test {
protected:
    SaveArchiveTest() { archive.SetFileIO(&io); }
    test::MemoryFileIO io;
    SaveArchive archive;
};

TEST_F(SaveArchiveTest, AppendsAndReadsItemsBack) {
    ASSERT_TRUE(archive.AppendItem("first", 5));
    ASSERT_TRUE(archive.AppendItem("second item", 11));
    EXPECT_EQ(ItemOf(archive, 0), Bytes("first"));
    EXPECT_EQ(ItemOf(archive, 1), Bytes("second item"));
    EXPECT_EQ(archive.dirty, 1);
    int offset, stored, plain;
    // DescribeItem returns offset, stored size, plain size, whereas an entry in the file's table
    // has the plain size second.
    archive.DescribeItem(1, offset, stored, plain);
    EXPECT_EQ(plain, 11);
    // Items lie back to back in the pool, so the second starts where the first one's stored bytes
    // end.
    EXPECT_EQ(uint32_t(offset), archive.entries[0].storedSize);
    // Index 2 is one past the end; all three outputs become -1.
    archive.DescribeItem(2, offset, stored, plain);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(stored, -1);
    EXPECT_EQ(plain, -1);
}

TEST_F(SaveArchiveTest, The1025thItemFailsEvenWithPoolRoom) {
    // Four-byte items take so little of the 2 MiB pool that the entry limit of 1024 is reached
    // first.
    for (int i = 0; i < kSaveMaxEntries; ++i) ASSERT_TRUE(archive.AppendItem(&i, sizeof(i)));
    const int usedBefore = archive.used;
    EXPECT_FALSE(archive.AppendItem("x", 1));
    EXPECT_EQ(archive.count, kSaveMaxEntries);
    EXPECT_EQ(archive.used, usedBefore);
}

TEST_F(SaveArchiveTest, AnItemPastThePoolFailsEvenWithFreeEntries) {
    // Three items take a little over 1800000 of the 2097152 bytes; a fourth would need about
    // 2400000.
    const auto big = Noise(600000, 1);  // incompressible: stored a little larger
    int appended = 0;
    while (archive.AppendItem(big.data(), int(big.size()))) ++appended;
    EXPECT_EQ(appended, 3);
    EXPECT_EQ(archive.count, 3);
    // A refused append must leave used alone, or the small item below would find no room.
    EXPECT_LE(archive.used, kSaveCapacityBytes);
    // A small item still fits in what is left.
    EXPECT_TRUE(archive.AppendItem("small", 5));
}

TEST_F(SaveArchiveTest, GetItemRefusesSmallBuffersAndMissingItems) {
    ASSERT_TRUE(archive.AppendItem("twelve bytes", 12));
    uint8_t buffer[16];
    // One byte less than the item needs. A refusal also sets length to 0, which is why it is set
    // again before each later call.
    int length = 11;
    EXPECT_FALSE(archive.GetItem(0, buffer, length));
    EXPECT_EQ(length, 0);
    length = 16;
    EXPECT_FALSE(archive.GetItem(1, buffer, length));
    EXPECT_EQ(length, 0);
    length = 16;
    EXPECT_FALSE(archive.GetItem(-1, buffer, length));
    EXPECT_EQ(length, 0);
    length = 12;
    EXPECT_TRUE(archive.GetItem(0, buffer, length));
    EXPECT_EQ(length, 12);
}

TEST_F(SaveArchiveTest, RemovingMovesOnlyTheItemsStoredAfterIt) {
    // Pool order X, Y, Z; list order becomes Y, Z, X (pool: item 2, item 0, item 1).
    const auto x = Noise(3000, 2), y = Noise(5000, 3), z = Noise(7000, 4);
    archive.AppendItem(x.data(), int(x.size()));
    archive.AppendItem(y.data(), int(y.size()));
    archive.AppendItem(z.data(), int(z.size()));
    // SwapItems exchanges entries and leaves the stored bytes where they are. That is how list
    // order and pool order come apart: Y X Z after this call, Y Z X after the next.
    ASSERT_TRUE(archive.SwapItems(0, 1));
    ASSERT_TRUE(archive.SwapItems(1, 2));
    // These are copies, not references, because RemoveItem shifts the table and rewrites offsets.
    const SaveEntry ySlot = archive.entries[0], zSlot = archive.entries[1], xSlot = archive.entries[2];
    ASSERT_EQ(xSlot.offset, 0u);

    archive.dirty = 0;
    EXPECT_FALSE(archive.RemoveItem(0));  // reports false even when it removed
    ASSERT_EQ(archive.count, 2);
    // Z was stored after Y and moves down by Y's stored size. X was stored before Y and keeps
    // offset 0, although it comes later in the list.
    EXPECT_EQ(archive.entries[0].offset, zSlot.offset - ySlot.storedSize);
    EXPECT_EQ(archive.entries[1].offset, 0u);
    EXPECT_EQ(archive.used, int(xSlot.storedSize + zSlot.storedSize));
    EXPECT_EQ(archive.dirty, 1);
    EXPECT_EQ(ItemOf(archive, 0), z);
    EXPECT_EQ(ItemOf(archive, 1), x);

    archive.dirty = 0;
    // With a result of false in both cases, count and dirty are what tell a removal from a missing
    // index.
    EXPECT_FALSE(archive.RemoveItem(5));
    EXPECT_EQ(archive.count, 2);
    EXPECT_EQ(archive.dirty, 0);
}

TEST_F(SaveArchiveTest, SwappingChecksBothIndexes) {
    for (int i = 0; i < 3; ++i) archive.AppendItem(&i, sizeof(i));
    archive.dirty = 0;
    // Equal indexes are no shortcut past the range check: with three items, index 3 is refused.
    EXPECT_FALSE(archive.SwapItems(3, 3));
    EXPECT_FALSE(archive.SwapItems(0, -1));
    EXPECT_EQ(archive.dirty, 0);
    archive.AppendItem("four", 4);
    archive.dirty = 0;
    const SaveEntry before = archive.entries[3];
    // Index 3 now exists, so the same call succeeds. It marks the archive dirty although nothing
    // moved.
    EXPECT_TRUE(archive.SwapItems(3, 3));
    EXPECT_EQ(archive.dirty, 1);
    EXPECT_EQ(archive.entries[3].offset, before.offset);
}

TEST_F(SaveArchiveTest, RemoveDuplicatesKeepsTheFirstOfEqualItems) {
    archive.AppendItem("aa", 2);
    archive.AppendItem("bb", 2);
    // Two equal items in a row test the scan: once index 2 is removed, the next copy slides into
    // index 2 and must still be compared.
    archive.AppendItem("aa", 2);
    archive.AppendItem("aa", 2);
    archive.AppendItem("bb", 2);
    EXPECT_TRUE(archive.RemoveDuplicates());
    ASSERT_EQ(archive.count, 2);
    EXPECT_EQ(ItemOf(archive, 0), Bytes("aa"));
    EXPECT_EQ(ItemOf(archive, 1), Bytes("bb"));
    // The result says whether something was removed, so a second pass over a list without
    // duplicates returns false.
    EXPECT_FALSE(archive.RemoveDuplicates());
}

TEST_F(SaveArchiveTest, AWrittenFileReadsBackByteForByte) {
    const auto a = Noise(17024, 5);
    archive.AppendItem(a.data(), int(a.size()));
    archive.AppendItem("short", 5);
    // The list is now the reverse of the pool, so the file has to carry offsets as well as order.
    archive.SwapItems(0, 1);
    ASSERT_TRUE(archive.WriteFile("one.sav"));
    EXPECT_EQ(archive.dirty, 0);
    const auto& file = io.files.at("one.sav");
    // Header: count, used, table length; then the table stream and the pool.
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(file[0], 2);
    const uint32_t tableLength = file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24;
    // Header, table stream and pool make up the whole file, with no padding or trailer. Reading
    // relies on this: one byte more or less counts as damage.
    EXPECT_EQ(file.size(), 12u + tableLength + uint32_t(archive.used));

    SaveArchive again;
    again.SetFileIO(&io);
    ASSERT_TRUE(again.ReadFile("one.sav"));
    EXPECT_EQ(again.count, 2);
    EXPECT_EQ(ItemOf(again, 0), Bytes("short"));
    EXPECT_EQ(ItemOf(again, 1), a);
    // Reading leaves the archive unchanged, and WriteFile skips an unchanged archive, so the flag
    // is set by hand to force a write.
    again.dirty = 1;
    ASSERT_TRUE(again.WriteFile("two.sav"));
    // Equal bytes show that neither reading nor writing rearranges the pool into list order.
    EXPECT_EQ(io.files.at("two.sav"), file);
    EXPECT_EQ(io.files.count("one.sav.tmp") + io.files.count("two.sav.tmp"), 0u);
}

TEST_F(SaveArchiveTest, AFileWrittenAfterRemovalsWithThePoolOutOfOrderReadsBack) {
    // Pool order X, Y, Z, W; list order Z, X, W, Y. Removing Z and then Y
    // leaves the pool in an order unlike the list, which a file must keep.
    const auto x = Noise(3000, 6), y = Noise(5000, 7), z = Noise(700, 8), w = Noise(2000, 9);
    // The offsets follow this order at first: X at 0, then Y, Z and W.
    for (const auto* item : {&x, &y, &z, &w}) archive.AppendItem(item->data(), int(item->size()));
    ASSERT_TRUE(archive.SwapItems(0, 2));  // Z Y X W
    ASSERT_TRUE(archive.SwapItems(1, 2));  // Z X Y W
    ASSERT_TRUE(archive.SwapItems(2, 3));  // Z X W Y
    archive.RemoveItem(0);                 // X W Y
    archive.RemoveItem(2);                 // X W
    ASSERT_TRUE(archive.SwapItems(0, 1));  // W X: W's bytes now lie after X's
    ASSERT_TRUE(archive.WriteFile("gaps.sav"));

    SaveArchive again;
    again.SetFileIO(&io);
    ASSERT_TRUE(again.ReadFile("gaps.sav"));
    ASSERT_EQ(again.count, 2);
    EXPECT_EQ(ItemOf(again, 0), w);
    EXPECT_EQ(ItemOf(again, 1), x);

    // Emptied by removals, the file is the empty archive again.
    again.RemoveItem(0);
    // The first removal moved the other item to index 0, so the same index empties the list.
    again.RemoveItem(0);
    ASSERT_TRUE(again.WriteFile("gaps.sav"));
    SaveArchive emptied;
    emptied.SetFileIO(&io);
    // A file with no items is a valid save and reads as true, unlike a file of no bytes, which
    // counts as damaged.
    EXPECT_TRUE(emptied.ReadFile("gaps.sav"));
    EXPECT_EQ(emptied.count, 0);
    EXPECT_EQ(emptied.used, 0);
}

TEST_F(SaveArchiveTest, AnEmptyArchiveIsAHeaderAndAnEmptyTable) {
    // Nothing has been appended, so without the flag WriteFile would return true and create no
    // file.
    archive.dirty = 1;
    ASSERT_TRUE(archive.WriteFile("empty.sav"));
    const auto& file = io.files.at("empty.sav");
    // The table of an empty archive is a zlib stream that holds no data, not an absent one, so its
    // length field is not zero.
    EXPECT_EQ(file, SaveFile(0, 0, Deflate({}), {}));
    SaveArchive again;
    again.SetFileIO(&io);
    EXPECT_TRUE(again.ReadFile("empty.sav"));
    EXPECT_EQ(again.count, 0);
}

TEST_F(SaveArchiveTest, WritingAnUnchangedArchiveWritesNothing) {
    archive.AppendItem("x", 1);
    ASSERT_TRUE(archive.WriteFile("keep.sav"));
    ASSERT_TRUE(archive.ReadFile("keep.sav"));
    // With the file gone from the store, a write that did happen would bring it back. The true
    // result below therefore means there was nothing to do.
    io.files.erase("keep.sav");
    EXPECT_TRUE(archive.WriteFile("keep.sav"));
    EXPECT_FALSE(io.Exists("keep.sav"));
}

TEST_F(SaveArchiveTest, AMissingFileLeavesAnEmptyArchiveAndSaysSo) {
    // The item is there to be dropped: ReadFile empties the archive even when it finds no file.
    archive.AppendItem("x", 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(archive.ReadFile("missing.sav"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ToShiftJis("ファイル読み込みオープンに失敗\n"));
    // The path is relative, so the line also names the folder in which it was looked for.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not open the save archive missing.sav in " + fs::current_path().string() +
                  " (there is none before the first game is saved): starting with no replays; the next "
                  "save writes a new one.\n");
    EXPECT_EQ(archive.count, 0);
    EXPECT_EQ(archive.used, 0);
}

// Under a UTF-8 terminal the game prints the same four texts in UTF-8, each followed
// by an English line that names the file.
TEST_F(SaveArchiveTest, UnderAUtf8TerminalTheMessagesAreUtf8WithTheSameText) {
    // The encoding is not tied to an archive object, so it must be put back at the end. The loop
    // uses EXPECT throughout; an ASSERT could return early and leave later tests in UTF-8.
    ConsoleText::SetEncoding(ConsoleText::Encoding::kUtf8);
    archive.AppendItem("x", 1);
    io.files["bad.sav"] = Bytes("damaged");
    // The two reads do not depend on this switch; it makes the third case fail.
    io.failOpenForWrite = true;
    // The cases share one archive and run in this order. The failed reads leave it empty and
    // unchanged, so the last case appends an item first; otherwise WriteFile would skip the write
    // and return true.
    const struct {
        const char* what;
        std::function<bool()> run;
        const char* japanese;
        const char* english;
    } cases[] = {
        {"a missing file", [&] { return archive.ReadFile("none.sav"); }, "ファイル読み込みオープンに失敗\n",
         "Could not open the save archive none.sav in "},
        {"a damaged file", [&] { return archive.ReadFile("bad.sav"); }, "ファイル読み込み展開失敗\n",
         "The save archive bad.sav in "},
        {"a file that cannot be written", [&] { archive.AppendItem("y", 1); return archive.WriteFile("new.sav"); },
         "ファイル書き込みオープンに失敗\n", "Could not write the save archive new.sav in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.japanese);
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 looks for the text at the very start, so this is a prefix test.
        EXPECT_EQ(err.rfind(c.english, 0), 0u) << err;
        // The first line break is also the last character, so there is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one English line";
    }
    ConsoleText::SetEncoding(ConsoleText::Encoding::kStored);
}

struct BadFile {
    const char* what;
    std::vector<uint8_t> bytes;
};

// The starting point is a good file with one item: an entry of offset 0, plain size 5 and stored
// size s, and s bytes of pool. Most cases change one part of it, so that each check in ReadFile is
// met by a file of its own.
std::vector<BadFile> BadFiles() {
    const auto item = Deflate(Bytes("hello"));
    const uint32_t s = uint32_t(item.size());
    const auto oneEntry = Deflate(Table({0, 5, s}));
    // The pool loses its last byte while used still says s.
    std::vector<uint8_t> truncated = SaveFile(1, s, oneEntry, item);
    truncated.pop_back();
    // The header claims 40 table bytes more than the file contains.
    std::vector<uint8_t> shortTable = SaveFile(1, s, oneEntry, {}, long(oneEntry.size()) + 40);
    // The table for 1025 entries has the full 1025 * 12 bytes, so just the limit is broken. The
    // entry at offset 4 ends at 4 + s, past the s bytes in use. The overlapping entries both cover
    // 0 to s and are each within the pool.
    return {
        {"an empty file", {}},
        {"a short header", {1, 0, 0, 0, 5, 0}},
        {"count above 1024", SaveFile(1025, 0, Deflate(std::vector<uint8_t>(1025 * 12)), {})},
        {"used above 2 MiB", SaveFile(0, kSaveCapacityBytes + 1, Deflate({}), {})},
        {"a table length no table can have", SaveFile(1, s, oneEntry, item, 0x7fffffff)},
        {"a short pool", truncated},
        {"a short table", shortTable},
        {"a table that is not zlib", SaveFile(1, s, Bytes("not a zlib stream"), item)},
        {"a table shorter than count entries", SaveFile(2, s, oneEntry, item)},
        {"a table longer than count entries",
         SaveFile(1, s, Deflate(Table({0, 5, s, 0, 5, s})), item)},
        {"an entry past the pool", SaveFile(1, s, Deflate(Table({4, 5, s})), item)},
        {"entries that overlap",
         SaveFile(2, s, Deflate(Table({0, 5, s, 0, 5, s})), item)},
    };
}

TEST_F(SaveArchiveTest, EveryDamagedShapeIsRejectedAndLeavesAnUsableArchive) {
    const std::string message = ToShiftJis("ファイル読み込み展開失敗\n");
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.what);
        SaveArchive a;
        a.SetFileIO(&io);
        // The old item must not survive a failed read.
        a.AppendItem("old", 3);
        io.files["bad.sav"] = bad.bytes;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(a.ReadFile("bad.sav"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), message);
        // Reading a damaged file recovers whole replay records from it, but the pool here holds at
        // most the text hello, so nothing comes back.
        EXPECT_EQ(a.count, 0);
        EXPECT_EQ(a.used, 0);
        // Not dirty means a later WriteFile without changes leaves the damaged file alone.
        EXPECT_EQ(a.dirty, 0);
        ASSERT_TRUE(a.AppendItem("new", 3));
        EXPECT_EQ(ItemOf(a, 0), Bytes("new"));
    }
}

TEST_F(SaveArchiveTest, AFailedWriteKeepsTheOldFile) {
    archive.AppendItem("old", 3);
    ASSERT_TRUE(archive.WriteFile("game.sav"));
    const auto old = io.files.at("game.sav");
    // Marks the archive dirty and, being noise, makes the new file much longer than 100 bytes, so
    // the limit of 100 is reached while it is being written.
    archive.AppendItem(Noise(5000, 6).data(), 5000);

    // A writeLimit of -1 means no limit.
    struct Failure {
        const char* what;
        long writeLimit;
        bool flush, close, rename, open;
    };
    const Failure failures[] = {
        {"disk full in the header", 5, false, false, false, false},
        {"disk full in the pool", 100, false, false, false, false},
        {"flush fails", -1, true, false, false, false},
        {"close fails", -1, false, true, false, false},
        {"rename fails", -1, false, false, true, false},
        {"cannot create the file", -1, false, false, false, true},
    };
    const std::string message = ToShiftJis("ファイル書き込みオープンに失敗\n");
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        // The byte count and all switches are set anew for each case, so one failure cannot leak
        // into the next.
        io.written = 0;
        io.writeLimit = f.writeLimit;
        io.failFlush = f.flush;
        io.failClose = f.close;
        io.failRename = f.rename;
        io.failOpenForWrite = f.open;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(archive.WriteFile("game.sav"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), message);
        EXPECT_EQ(io.files.at("game.sav"), old);
        EXPECT_FALSE(io.Exists("game.sav.tmp"));
        // The archive must stay dirty after a failure. Otherwise the next round would skip its
        // write and return true, and the player's changes would never be saved.
        EXPECT_EQ(archive.dirty, 1);
    }
    io.writeLimit = -1;
    io.failFlush = io.failClose = io.failRename = io.failOpenForWrite = false;
    ASSERT_TRUE(archive.WriteFile("game.sav"));
    SaveArchive again;
    again.SetFileIO(&io);
    ASSERT_TRUE(again.ReadFile("game.sav"));
    EXPECT_EQ(again.count, 2);
}

TEST_F(SaveArchiveTest, TheFolderIsSyncedAfterTheRenameSoTheNewFileLasts) {
    archive.AppendItem("replay", 6);
    ASSERT_TRUE(archive.WriteFile("run/game.sav"));
    // The order matters: syncing the folder makes the rename itself last, so it has to come after
    // it. SyncFolder is given the path of the save, not of the folder.
    EXPECT_EQ(io.renamesAndSyncs, (std::vector<std::string>{"rename run/game.sav.tmp run/game.sav", "sync run/game.sav"}));

    // A rename that fails leaves the old file: there is nothing to sync.
    io.renamesAndSyncs.clear();
    archive.AppendItem("more", 4);
    io.failRename = true;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(archive.WriteFile("run/game.sav"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(io.renamesAndSyncs, std::vector<std::string>{});

    // A folder that cannot be synced still holds one whole file, the new one: the save stands.
    io.failRename = false;
    io.failSyncFolder = true;
    // The failed rename left the archive dirty, so this call really writes, and both items go into
    // the file.
    EXPECT_TRUE(archive.WriteFile("run/game.sav"));
    EXPECT_EQ(io.renamesAndSyncs, (std::vector<std::string>{"rename run/game.sav.tmp run/game.sav", "sync run/game.sav"}));
    EXPECT_EQ(archive.dirty, 0);
    SaveArchive again;
    again.SetFileIO(&io);
    ASSERT_TRUE(again.ReadFile("run/game.sav"));
    EXPECT_EQ(again.count, 2);
}

TEST(SaveArchiveFiles, TheFolderOfTheSaveIsFoundAndSynced) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"dravik.sav", "."}, {"run/dravik.sav", "run"}, {"/tmp/a/dravik.sav", "/tmp/a"}, {"/dravik.sav", "/"},
    };
    // A bare file name lies in the current folder, and a file directly under the root keeps the
    // slash as its folder.
    for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;

    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("dravik-sync-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The save itself was not created: just its folder has to exist, which is why the path through
    // the missing folder fails.
    EXPECT_TRUE(StdSaveFileIO::Instance().SyncFolder((dir / "dravik.sav").string().c_str()));
    EXPECT_FALSE(StdSaveFileIO::Instance().SyncFolder((dir / "missing" / "dravik.sav").string().c_str()));
    fs::remove_all(dir);
}


// earlier kept file is never overwritten.
TEST(SaveArchiveFiles, ADamagedFileIsKeptAsideBeforeTheFirstWrite) {
    const fs::path dir = fs::temp_directory_path() / ("dravik-save-" + std::to_string(::getpid()));
    // A leftover .bad1 from an earlier run with the same process id would shift the number
    // expected below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "dravik.sav").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // archive opens the file.
    auto writeText = [](const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    };
    auto readText = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    writeText(path, "damaged one");
    // The first name for the copy is taken, so the archive has to move on to .bad1.
    writeText(path + ".bad", "kept earlier");

    SaveArchive archive;
    testing::internal::CaptureStdout();
    // No SetFileIO here: the archive works on real files. It remembers that this path was damaged,
    // and the first real write acts on that.
    EXPECT_FALSE(archive.ReadFile(path.c_str()));
    testing::internal::GetCapturedStdout();
    // Nothing changed yet: the damaged file stays where it is.
    EXPECT_TRUE(archive.WriteFile(path.c_str()));
    EXPECT_EQ(readText(path), "damaged one");

    ASSERT_TRUE(archive.AppendItem("replay", 6));
    ASSERT_TRUE(archive.WriteFile(path.c_str()));
    EXPECT_EQ(archive.KeptAsidePath(), path + ".bad1");
    EXPECT_EQ(readText(path + ".bad1"), "damaged one");
    EXPECT_EQ(readText(path + ".bad"), "kept earlier");

    SaveArchive again;
    ASSERT_TRUE(again.ReadFile(path.c_str()));
    EXPECT_EQ(again.count, 1);
    // Later writes replace the now good file in place.
    again.AppendItem("more", 4);
    // This archive read a good file, so it has nothing to keep aside and no .bad2 appears.
    ASSERT_TRUE(again.WriteFile(path.c_str()));
    EXPECT_FALSE(fs::exists(path + ".bad2"));
    fs::remove_all(dir);
}

// A damaged save file keeps its name until a complete new file is renamed over it:
// a write that fails after the copy aside leaves the damaged file where the game
// finds it next time, and the copy is made before the new file exists.
TEST_F(SaveArchiveTest, ADamagedFileKeepsItsNameUntilTheNewFileReplacesIt) {
    io.files["game.sav"] = Bytes("damaged");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(archive.ReadFile("game.sav"));
    ASSERT_TRUE(archive.AppendItem("replay", 6));
    // Twenty bytes let the 12-byte header through and stop the write after it.
    io.writeLimit = 20;  // the disk fills up inside the new file
    EXPECT_FALSE(archive.WriteFile("game.sav"));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(io.files.at("game.sav"), Bytes("damaged"));
    EXPECT_EQ(io.files.at("game.sav.bad"), Bytes("damaged"));
    EXPECT_FALSE(io.Exists("game.sav.tmp"));

    io.writeLimit = -1;
    io.written = 0;
    io.renamesAndSyncs.clear();
    ASSERT_TRUE(archive.WriteFile("game.sav"));
    // One rename in the log shows that the damaged file was copied aside, not renamed, so the save
    // name was not left empty in between.
    EXPECT_EQ(io.renamesAndSyncs, (std::vector<std::string>{"rename game.sav.tmp game.sav", "sync game.sav"}));
    EXPECT_EQ(io.files.at("game.sav.bad"), Bytes("damaged"));
    SaveArchive again;
    again.SetFileIO(&io);
    ASSERT_TRUE(again.ReadFile("game.sav"));
    EXPECT_EQ(ItemOf(again, 0), Bytes("replay"));

    // When even the copy aside cannot be made, nothing is replaced.
    io.files["other.sav"] = Bytes("damaged too");
    SaveArchive third;
    third.SetFileIO(&io);
    third.SetMessages(false);
    EXPECT_FALSE(third.ReadFile("other.sav"));
    third.AppendItem("replay", 6);
    // Without a copy, writing would destroy the last trace of the damaged file, so WriteFile gives
    // up before it creates the temporary one.
    io.failKeepCopy = true;
    EXPECT_FALSE(third.WriteFile("other.sav"));
    EXPECT_EQ(io.files.at("other.sav"), Bytes("damaged too"));
    EXPECT_FALSE(io.Exists("other.sav.tmp"));
}

// A save cut off after the new file was complete but before it had its name (or with
// the save file gone) leaves the new file under .tmp: it is taken. A .tmp that is not
// whole is no save and is left alone.
TEST_F(SaveArchiveTest, ACompleteTemporaryFileBesideAMissingSaveIsTaken) {
    archive.AppendItem("one", 3);
    archive.AppendItem("two", 3);
    ASSERT_TRUE(archive.WriteFile("game.sav"));
    const auto whole = io.files.at("game.sav");
    // Sets up the state of a save that stopped between finishing the temporary file and renaming
    // it.
    io.files.erase("game.sav");
    io.files["game.sav.tmp"] = whole;
    SaveArchive recovered;
    recovered.SetFileIO(&io);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(recovered.ReadFile("game.sav"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("its 2 replays are read from there"), std::string::npos);
    EXPECT_EQ(recovered.count, 2);
    EXPECT_EQ(ItemOf(recovered, 1), Bytes("two"));
    // Reading also gives the temporary file its proper name, so the next start finds a normal
    // save.
    EXPECT_EQ(io.files.at("game.sav"), whole);
    EXPECT_FALSE(io.Exists("game.sav.tmp"));

    io.files.erase("game.sav");
    // One byte short is enough to make the file incomplete, by the same size rule that applies to
    // a save.
    io.files["game.sav.tmp"] = std::vector<uint8_t>(whole.begin(), whole.end() - 1);
    SaveArchive cut;
    cut.SetFileIO(&io);
    cut.SetMessages(false);
    EXPECT_FALSE(cut.ReadFile("game.sav"));
    EXPECT_EQ(cut.count, 0);
    EXPECT_TRUE(io.Exists("game.sav.tmp"));
}

// A save file that is a symbolic link stays one, and the file it leads to is the one
// the game keeps up to date.
TEST(SaveArchiveFiles, ASaveFileThatIsALinkIsWrittenThroughToItsTarget) {
    const fs::path dir = fs::temp_directory_path() / ("dravik-link-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "keep");
    const fs::path link = dir / "dravik.sav", target = dir / "keep" / "real.sav";
    // The link's text is relative to the folder of the link, not to the current one. Its target
    // does not exist yet, so the first round starts from a dangling link.
    fs::create_symlink(fs::path("keep") / "real.sav", link);
    for (const char* replay : {"first", "second"}) {
        SaveArchive archive;
        archive.SetMessages(false);
        // The result is ignored because the first round has no file to read; the second round
        // picks up the first replay here.
        archive.ReadFile(link.string().c_str());
        ASSERT_TRUE(archive.AppendItem(replay, int(std::strlen(replay))));
        ASSERT_TRUE(archive.WriteFile(link.string().c_str()));
        // Renaming the new file over the link's own name would have replaced the link with a plain
        // file.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_FALSE(fs::exists(dir / "keep" / "real.sav.tmp"));
    }
    SaveArchive again;
    // Read by its own path, the target shows that both rounds wrote to it.
    ASSERT_TRUE(again.ReadFile(target.string().c_str()));
    ASSERT_EQ(again.count, 2);
    EXPECT_EQ(ItemOf(again, 1), Bytes("second"));
    fs::remove_all(dir);
}

// The English lines say what became of the replays: how many a damaged file gave
// back, and, when the run's last save fails, how many are not kept.
TEST_F(SaveArchiveTest, TheMessagesSayHowManyReplaysCameBackOrAreLost) {
    SaveArchive source;
    source.SetFileIO(&io);
    for (unsigned seed = 1; seed <= 3; ++seed) source.AppendItem(Record(seed).data(), Game::kReplayBytes);
    ASSERT_TRUE(source.WriteFile("game.sav"));
    io.files.at("game.sav").push_back(0);  // one byte too many: damaged, every record whole

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // False says that the file was damaged, not that the archive is empty: three records are
    // loaded all the same.
    EXPECT_FALSE(archive.ReadFile("game.sav"));
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the 3 replays it still holds whole were recovered"), std::string::npos) << err;
    EXPECT_EQ(archive.count, 3);

    io.files["empty.sav"] = Bytes("no records at all");
    SaveArchive none;
    none.SetFileIO(&io);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(none.ReadFile("empty.sav"));
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no replay in it could be recovered"), std::string::npos) << err;

    // The wording depends on SetLastSave and on what changed since the last good write. The item
    // "old" is already in the file, so the second case reports 2 replays, not 3.
    const struct {
        const char* what;
        bool last;
        int appended;
        const char* says;
    } writes[] = {
        {"a save with more to come", false, 2, "the next save (F11, F12 or quitting) tries again"},
        {"the last save, two new replays", true, 2, "the 2 replays stored since the last save are not kept"},
        {"the last save after a deletion", true, 0, "the changes since the last save (deleted or reordered replays)"},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        SaveArchive a;
        a.SetFileIO(&io);
        a.AppendItem("old", 3);
        // The round before left the switch on, and the first write of this round has to succeed to
        // give a saved state to compare with.
        io.failOpenForWrite = false;
        ASSERT_TRUE(a.WriteFile("full.sav"));
        for (int i = 0; i < w.appended; ++i) a.AppendItem("new", 3);
        // With nothing appended, a removal is what makes the archive dirty, so that the write is
        // tried at all.
        if (w.appended == 0) a.RemoveItem(0);
        a.SetLastSave(w.last);
        io.failOpenForWrite = true;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(a.WriteFile("full.sav"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), ToShiftJis("ファイル書き込みオープンに失敗\n"));
        err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(w.says), std::string::npos) << err;
    }
    io.failOpenForWrite = false;
}

}  // namespace
