// The save archive: items compressed into one pool, the whole archive read
// and written at once. Writes go through a temporary file and a rename, and a
// save file that cannot be trusted is rejected and later kept aside, so a
// player's replays are never lost to a crash or a damaged file.
#include "save/SaveArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "save/SaveFileIO.h"
#include "save/SaveSalvage.h"

// The stored Shift-JIS bytes of the four messages, shared by the arrays and the formats.
#define DRAVIK_SAVE_SJIS_WRITE_OPEN                                                           \
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x83\x49\x81\x5b\x83\x76" \
    "\x83\x93\x82\xc9\x8e\xb8\x94\x73"
#define DRAVIK_SAVE_SJIS_WRITE_COMPRESS                                                       \
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x88\xb3\x8f\x6b\x8e\xb8" \
    "\x94\x73"
#define DRAVIK_SAVE_SJIS_READ_OPEN                                                            \
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x49\x81\x5b\x83\x76" \
    "\x83\x93\x82\xc9\x8e\xb8\x94\x73"
#define DRAVIK_SAVE_SJIS_READ_INFLATE                                                         \
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x93\x57\x8a\x4a\x8e\xb8" \
    "\x94\x73"

const char kSaveMsgWriteOpen[] = DRAVIK_SAVE_SJIS_WRITE_OPEN;
const char kSaveMsgWriteCompress[] = DRAVIK_SAVE_SJIS_WRITE_COMPRESS;
const char kSaveMsgReadOpen[] = DRAVIK_SAVE_SJIS_READ_OPEN;
const char kSaveMsgReadInflate[] = DRAVIK_SAVE_SJIS_READ_INFLATE;

// As printed: one line each, with the English line after it. The English formats
// read the save file's name and the folder it is in.
namespace {
const ConsoleText::Message kSaveWriteOpenMessage = {
    DRAVIK_SAVE_SJIS_WRITE_OPEN "\n", "ファイル書き込みオープンに失敗\n",
    "Could not write the save archive %s in %s: check that the folder is writable and has "
    "free space. The replays stay in memory; the next save (F11, F12 or quitting) tries again.\n"};
// The same failure at the run's last save, when nothing will try again.
const ConsoleText::Message kSaveLastWriteLosesMessage = {
    DRAVIK_SAVE_SJIS_WRITE_OPEN "\n", "ファイル書き込みオープンに失敗\n",
    "Could not write the save archive %s in %s: check that the folder is writable and has "
    "free space. The game is ending, so the %d replays stored since the last save are not kept; "
    "the file on disk holds what it held before.\n"};
const ConsoleText::Message kSaveLastWriteChangesMessage = {
    DRAVIK_SAVE_SJIS_WRITE_OPEN "\n", "ファイル書き込みオープンに失敗\n",
    "Could not write the save archive %s in %s: check that the folder is writable and has "
    "free space. The game is ending, so the changes since the last save (deleted or reordered "
    "replays) are not kept; the file on disk holds what it held before.\n"};
const ConsoleText::Message kSaveWriteCompressMessage = {
    DRAVIK_SAVE_SJIS_WRITE_COMPRESS "\n", "ファイル書き込み圧縮失敗\n",
    "Could not compress the save archive %s in %s: nothing was written. The replays stay in "
    "memory; the next save tries again.\n"};
const ConsoleText::Message kSaveReadOpenMessage = {
    DRAVIK_SAVE_SJIS_READ_OPEN "\n", "ファイル読み込みオープンに失敗\n",
    "Could not open the save archive %s in %s (there is none before the first game is "
    "saved): starting with no replays; the next save writes a new one.\n"};
const ConsoleText::Message kSaveReadInflateMessage = {
    DRAVIK_SAVE_SJIS_READ_INFLATE "\n", "ファイル読み込み展開失敗\n",
    "The save archive %s in %s is damaged and no replay in it could be recovered: starting "
    "with no replays; the damaged file is kept aside (as .bad) before the next save replaces it.\n"};
const ConsoleText::Message kSaveReadSalvagedMessage = {
    DRAVIK_SAVE_SJIS_READ_INFLATE "\n", "ファイル読み込み展開失敗\n",
    "The save archive %s in %s is damaged: the %d replays it still holds whole were recovered "
    "and are listed; the damaged file is kept aside (as .bad) before the next save replaces it.\n"};
}  // namespace

namespace {


// A table longer than this cannot come from 1024 entries.
const uLong kMaxTableStreamBytes = compressBound(kSaveMaxEntries * sizeof(SaveEntry));

uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint8_t* ZeroedPool(size_t bytes) {
    void* p = std::calloc(bytes, 1);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
}

}  // namespace

SaveArchive::SaveArchive()
    : entries{},
      pool(ZeroedPool(kSaveCapacityBytes)),
      used(0),
      count(0),
      dirty(0),
      capacity(kSaveCapacityBytes),
      maxEntries(kSaveMaxEntries),
      io(&StdSaveFileIO::Instance()) {}

SaveArchive::~SaveArchive() {}

void SaveArchive::Message(const ConsoleText::Message& message, const char* path, int number) const {
    if (!printMessages) return;
    const std::string name = path ? path : "";
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(name, error);
    const std::string folder = error ? std::string("the current folder") : full.parent_path().string();
    ConsoleText::PrintMessage(message, stdout, name.c_str(), folder.c_str(), number);
}

void SaveArchive::SetFileIO(ISaveFileIO* newIo) {
    io = newIo ? newIo : &StdSaveFileIO::Instance();
}

void SaveArchive::Clear() {
    count = 0;
    used = 0;
    dirty = 0;
    savedCount = 0;
    std::memset(entries, 0, sizeof(entries));
    // Beyond what was ever written the pool is still zero from its allocation.
    std::memset(pool.get(), 0, poolTouched);
    poolTouched = 0;
}

void SaveArchive::TouchPool(size_t end) { poolTouched = std::max(poolTouched, end); }

bool SaveArchive::AppendItem(const void* data, int length) {
    if (count >= maxEntries || length < 0 || (!data && length > 0)) return false;
    std::vector<uint8_t> scratch(compressBound(uLong(length)));
    uLongf stored = scratch.size();
    if (compress2(scratch.data(), &stored, static_cast<const Bytef*>(data), uLong(length), 9) !=
        Z_OK)
        return false;
    if (uLongf(used) + stored > uLongf(capacity)) return false;
    std::memcpy(pool.get() + used, scratch.data(), stored);
    TouchPool(size_t(used) + stored);
    entries[count] = SaveEntry{uint32_t(used), uint32_t(length), uint32_t(stored)};
    ++count;
    used += int(stored);
    dirty = 1;
    return true;
}

// The items' bytes need not lie in list order, so only entries stored after
// the removed one shift down; the pool closes the gap front to back.
bool SaveArchive::RemoveItem(int index) {
    if (index < 0 || index >= count) return false;
    const uint32_t o = entries[index].offset;
    const uint32_t s = entries[index].storedSize;
    for (int i = index; i + 1 < count; ++i) entries[i] = entries[i + 1];
    --count;
    for (int i = 0; i < count; ++i)
        if (entries[i].offset > o) entries[i].offset -= s;
    for (uint32_t from = o + s; from < uint32_t(used);) {
        const uint32_t chunk = std::min<uint32_t>(kSaveMoveChunkBytes, uint32_t(used) - from);
        std::memmove(pool.get() + from - s, pool.get() + from, chunk);
        from += chunk;
    }
    used -= int(s);
    dirty = 1;
    return false;
}

bool SaveArchive::GetItem(int index, void* buffer, int& length) {
    const int capacityGiven = length;
    length = 0;
    if (index < 0 || index >= count || !buffer) return false;
    const SaveEntry& e = entries[index];
    // The size check comes before the inflate, so a damaged entry can never
    // make us allocate more than the caller could take anyway.
    if (e.plainSize == 0 || capacityGiven < 0 || uint32_t(capacityGiven) < e.plainSize)
        return false;
    std::vector<uint8_t> scratch(e.plainSize);
    uLongf plain = e.plainSize;
    if (uncompress(scratch.data(), &plain, pool.get() + e.offset, e.storedSize) != Z_OK ||
        plain != e.plainSize)
        return false;
    std::memcpy(buffer, scratch.data(), e.plainSize);
    length = int(e.plainSize);
    return true;
}

// The damaged file gets a second name first; the save file itself is only ever
// replaced by the rename of a complete new one, so whatever fails, one of the two
// names still holds the damaged file's records.
bool SaveArchive::KeepDamagedFileAside(const char* path) {
    if (!io->Exists(path)) return true;
    for (int n = 0; n < 10000; ++n) {
        std::string aside = std::string(path) + ".bad";
        if (n > 0) aside += std::to_string(n);
        if (io->Exists(aside.c_str())) continue;
        if (!io->KeepCopy(path, aside.c_str())) return false;
        keptAside = aside;
        return true;
    }
    return false;
}

std::string SaveArchive::WriteErrorText() const {
    return writeError ? std::strerror(writeError) : "the write did not complete";
}

void SaveArchive::WriteFailed(const char* path) {
    writeError = errno;
    if (!lastSave) {
        Message(kSaveWriteOpenMessage, path);
        return;
    }
    const int lost = count - savedCount;
    if (lost > 0) Message(kSaveLastWriteLosesMessage, path, lost);
    else Message(kSaveLastWriteChangesMessage, path);
}

bool SaveArchive::WriteFile(const char* path) {
    if (!dirty) return true;
    if (!path) return false;
    errno = 0;
    const uLong tableBytes = uLong(count) * sizeof(SaveEntry);
    std::vector<uint8_t> table(compressBound(tableBytes));
    uLongf tableStored = table.size();
    if (compress2(table.data(), &tableStored, reinterpret_cast<const Bytef*>(entries), tableBytes,
                  9) != Z_OK) {
        // Nothing is written: the save file on disk stays as it was.
        Message(kSaveWriteCompressMessage, path);
        return false;
    }
    // A save file that is a symbolic link stays one: its target is the file replaced.
    const std::string target = io->WriteTarget(path);
    if (!damagedPath.empty() && damagedPath == path) {
        if (!KeepDamagedFileAside(target.c_str())) {
            WriteFailed(path);
            return false;
        }
        damagedPath.clear();
    }
    const std::string temp = target + ".tmp";
    void* file = io->Open(temp.c_str(), "wb");
    if (!file) {
        WriteFailed(path);
        return false;
    }
    uint8_t header[kSaveHeaderBytes];
    StoreU32(header, uint32_t(count));
    StoreU32(header + 4, uint32_t(used));
    StoreU32(header + 8, uint32_t(tableStored));
    bool ok = io->Write(file, header, sizeof(header)) == sizeof(header);
    ok = ok && io->Write(file, table.data(), tableStored) == tableStored;
    ok = ok && io->Write(file, pool.get(), size_t(used)) == size_t(used);
    ok = ok && io->Flush(file);
    ok = io->Close(file) && ok;
    // Only a complete, flushed file replaces the old one.
    if (!ok || !io->Rename(temp.c_str(), target.c_str())) {
        const int error = errno;
        io->Remove(temp.c_str());
        errno = error;
        WriteFailed(path);
        return false;
    }
    // The new file is whole and in place; the folder sync makes the rename survive a
    // power cut. Should it fail, the disk still holds one whole file, the old or the
    // new, so the save stands.
    io->SyncFolder(target.c_str());
    dirty = 0;
    savedCount = count;
    return true;
}

// The entries must tile pool[0 .. used-1] exactly, as every archive this
// program writes does; anything else would let later removals or reads step
// outside the pool.
bool SaveArchive::EntriesFitPool() const {
    std::vector<SaveEntry> sorted(entries, entries + count);
    std::sort(sorted.begin(), sorted.end(),
              [](const SaveEntry& a, const SaveEntry& b) { return a.offset < b.offset; });
    uint64_t next = 0;
    for (const SaveEntry& e : sorted) {
        if (e.offset != next) return false;
        next += e.storedSize;
    }
    return next == uint64_t(used);
}

// Every item is one whole zlib stream of exactly its stored bytes that inflates to
// exactly its plain size. A checksum-valid table over a pool whose bytes moved (one
// inserted, lost or repeated) passes the tiling check; this is what catches it.
bool SaveArchive::ItemsInflate() const {
    std::vector<uint8_t> piece(65536);
    for (int i = 0; i < count; ++i) {
        const SaveEntry& e = entries[i];
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return false;
        z.next_in = pool.get() + e.offset;
        z.avail_in = e.storedSize;
        uint64_t produced = 0;
        int result = Z_OK;
        while (result == Z_OK && produced <= e.plainSize) {
            z.next_out = piece.data();
            z.avail_out = uInt(piece.size());
            result = inflate(&z, Z_NO_FLUSH);
            produced += piece.size() - z.avail_out;
        }
        const bool whole = result == Z_STREAM_END && z.avail_in == 0 && produced == e.plainSize;
        inflateEnd(&z);
        if (!whole) return false;
    }
    return true;
}

// A sound save file from its first byte to its last: the header within the limits, the
// table and the pool complete with nothing after them, the entries tiling the pool and
// every item whole.
bool SaveArchive::ReadWholeFile(void* file) {
    uint8_t header[kSaveHeaderBytes];
    if (io->Read(file, header, sizeof(header)) != sizeof(header)) return false;
    const uint32_t fileCount = LoadU32(header);
    const uint32_t fileUsed = LoadU32(header + 4);
    const uint32_t tableStored = LoadU32(header + 8);
    if (fileCount > uint32_t(maxEntries) || fileUsed > uint32_t(capacity) || tableStored > kMaxTableStreamBytes)
        return false;
    std::vector<uint8_t> table(tableStored);
    if (io->Read(file, table.data(), tableStored) != tableStored) return false;
    TouchPool(fileUsed);
    uint8_t after;
    if (io->Read(file, pool.get(), fileUsed) != fileUsed || io->Read(file, &after, 1) != 0) return false;
    const uLong want = uLong(fileCount) * sizeof(SaveEntry);
    uLongf got = want;
    if (uncompress(reinterpret_cast<Bytef*>(entries), &got, table.data(), tableStored) != Z_OK || got != want)
        return false;
    count = int(fileCount);
    used = int(fileUsed);
    return EntriesFitPool() && (!checkItems || ItemsInflate());
}

// A save file missing beside a complete temporary file: a save was cut off between
// writing the new file and renaming it into place. The new file is taken and put in
// its place.
bool SaveArchive::TakeInterruptedSave(const char* path) {
    const std::string temp = std::string(path) + ".tmp";
    void* file = io->Exists(temp.c_str()) ? io->Open(temp.c_str(), "rb") : nullptr;
    if (!file) return false;
    const bool whole = ReadWholeFile(file);
    io->Close(file);
    if (!whole) {
        Clear();
        return false;
    }
    dirty = 0;
    savedCount = count;
    if (!io->Rename(temp.c_str(), path)) dirty = 1;  // the next save writes it in place
    if (printMessages)
        std::fprintf(stderr, "The save archive %s was missing beside the complete %s of a save that was cut off: its %d "
                     "replays are read from there.\n", path, temp.c_str(), count);
    return true;
}

bool SaveArchive::ReadFile(const char* path) {
    void* file = path ? io->Open(path, "rb") : nullptr;
    if (!file) {
        damagedPath.clear();
        if (path && TakeInterruptedSave(path)) return true;
        Message(kSaveReadOpenMessage, path);
        Clear();
        return false;
    }
    const bool ok = ReadWholeFile(file);
    io->Close(file);
    if (!ok) {
        // The file itself stays on disk untouched until the first write, which first
        // keeps it under another name. What it still holds whole is taken into the
        // archive, marked changed, so that the next write keeps those records.
        Clear();
        damagedPath = path;
        const int recovered = TakeSalvagedRecords(path);
        Message(recovered > 0 ? kSaveReadSalvagedMessage : kSaveReadInflateMessage, path, recovered);
        return false;
    }
    dirty = 0;
    savedCount = count;
    damagedPath.clear();
    return true;
}

int SaveArchive::TakeSalvagedRecords(const char* path) {
    void* file = io->Open(path, "rb");
    if (!file) return 0;
    // Read as far as a save file can reach, in pieces: most damaged files are short.
    std::vector<uint8_t> image;
    uint8_t piece[65536];
    for (size_t n; image.size() < MaxSaveFileBytes() &&
                   (n = io->Read(file, piece, std::min(sizeof piece, MaxSaveFileBytes() - image.size()))) > 0;)
        image.insert(image.end(), piece, piece + n);
    io->Close(file);
    const SalvageReport report = SalvageSaveImage(image.data(), image.size());
    for (const SalvagedItem& item : report.items)
        if (item.recovered && !AppendItem(item.record.data(), int(item.record.size()))) break;
    dirty = count > 0 ? 1 : 0;
    return count;
}

bool SaveArchive::SwapItems(int a, int b) {
    if (a < 0 || b < 0 || a >= count || b >= count) return false;
    std::swap(entries[a], entries[b]);
    dirty = 1;
    return true;
}

void SaveArchive::DescribeItem(int index, int& offset, int& storedSize, int& plainSize) {
    if (index < 0 || index >= count) {
        offset = storedSize = plainSize = -1;
        return;
    }
    offset = int(entries[index].offset);
    storedSize = int(entries[index].storedSize);
    plainSize = int(entries[index].plainSize);
}

bool SaveArchive::RemoveDuplicates() {
    bool removed = false;
    for (int i = 0; i < count - 1; ++i) {
        for (int j = i + 1; j < count;) {
            const SaveEntry& a = entries[i];
            const SaveEntry& b = entries[j];
            if (a.storedSize == b.storedSize &&
                std::memcmp(pool.get() + a.offset, pool.get() + b.offset, a.storedSize) == 0) {
                ISaveArchive* self = this;
                self->RemoveItem(j);
                removed = true;
            } else {
                ++j;
            }
        }
    }
    return removed;
}
