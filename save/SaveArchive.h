// SaveArchive: up to 1024 items, each one zlib stream in a shared 2 MiB pool,
// read from and written to one save file at once.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "save/ConsoleText.h"
#include "save/ISaveArchive.h"

class ISaveFileIO;

// One item's place in the pool.
struct SaveEntry {
    uint32_t offset;      // first stored byte in pool
    uint32_t plainSize;   // length before compression
    uint32_t storedSize;  // compressed length
};
static_assert(sizeof(SaveEntry) == 12, "an entry is three 32-bit words in the file");

constexpr int kSaveCapacityBytes = 2097152;
constexpr int kSaveMaxEntries = 1024;
constexpr int kSaveHeaderBytes = 12;  // count, used, table length
// Pool bytes move in pieces of this size when an item is removed.
constexpr int kSaveMoveChunkBytes = 4096;

// The four messages, Shift-JIS encoded in every build; printed as one line on
// standard output (in UTF-8 instead when the game runs under a UTF-8 locale),
// each followed by an English line on standard error.
// "ファイル書き込みオープンに失敗"
extern const char kSaveMsgWriteOpen[];
// "ファイル書き込み圧縮失敗"
extern const char kSaveMsgWriteCompress[];
// "ファイル読み込みオープンに失敗"
extern const char kSaveMsgReadOpen[];
// "ファイル読み込み展開失敗"
extern const char kSaveMsgReadInflate[];

class SaveArchive : public ISaveArchive {
public:
    SaveArchive();
    ~SaveArchive() override;

    bool AppendItem(const void* data, int length) override;
    bool RemoveItem(int index) override;
    bool GetItem(int index, void* buffer, int& length) override;
    bool WriteFile(const char* path) override;
    bool ReadFile(const char* path) override;
    bool SwapItems(int a, int b) override;
    void DescribeItem(int index, int& offset, int& storedSize, int& plainSize) override;
    bool RemoveDuplicates() override;

    // The file operations to use from now on (not owned); null restores stdio.
    void SetFileIO(ISaveFileIO* io);
    // Whether the four messages are printed (they are, unless a tool that
    // prints its own turns them off).
    void SetMessages(bool print) { printMessages = print; }
    // Whether a read checks that every item inflates whole. The game does: any damage
    // makes a damaged save, salvaged and kept aside. A tool that names each damaged
    // item and never writes the file back reads the items as they are.
    void SetItemCheck(bool check) { checkItems = check; }
    // Whether the next write is the run's last, so that a failure says what is lost
    // instead of promising another try.
    void SetLastSave(bool last) { lastSave = last; }
    // What the system said when the last write failed ("No space left on device").
    std::string WriteErrorText() const;
    // Where the last write kept a damaged save file aside ("" when none).
    const std::string& KeptAsidePath() const { return keptAside; }

    SaveEntry entries[kSaveMaxEntries];
    // The pool's memory comes zeroed from calloc, so pages no item reaches are
    // never touched (a tool that reads one small save file does not clear 2 MiB).
    struct FreeBytes {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], FreeBytes> pool;  // capacity bytes, allocated once
    int used;
    int count;
    uint8_t dirty;
    int capacity;
    int maxEntries;

private:
    void Clear();
    // Notes that pool bytes up to end were written, so Clear knows what to zero.
    void TouchPool(size_t end);
    bool KeepDamagedFileAside(const char* path);
    void WriteFailed(const char* path);
    bool ReadWholeFile(void* file);
    bool TakeInterruptedSave(const char* path);
    bool EntriesFitPool() const;
    bool ItemsInflate() const;
    // After a rejected read: appends every whole record the file at path still holds,
    // and returns how many there are.
    int TakeSalvagedRecords(const char* path);

    // Prints a message with its English line, naming path and the current folder (and,
    // where the English line asks for it, a number).
    void Message(const ConsoleText::Message& message, const char* path, int number = 0) const;

    ISaveFileIO* io;
    bool printMessages = true;
    bool checkItems = true;
    bool lastSave = false;
    int writeError = 0;        // errno of the step that failed the last write
    int savedCount = 0;        // items in the file as last read or written
    size_t poolTouched = 0;    // pool bytes that may be other than zero
    // A file that ReadFile rejected; the first write to it keeps it aside.
    std::string damagedPath;
    std::string keptAside;
};
