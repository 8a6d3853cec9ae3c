// The process-wide archive: reading the file, deciphering it, the one-shot inflate,
// the checks that keep a damaged file from reaching outside its buffers, and lookups.
#include "resources/ResourceArchive.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "resources/ArchiveKey.h"

namespace ResourceArchive {
namespace {

constexpr size_t kEntryBytes = 56;
constexpr size_t kHeaderBytes = 8;  // U and C in front of the zlib stream
// deflate never packs more than 1032 output bytes into one input byte, so a U beyond
// this cannot come from the C bytes present and is refused before any allocation.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlackBytes = 64;
// C is a 32-bit count, so no archive file is longer than its header, the largest
// stream and the padding. A longer "length" is not a file to read whole: a folder
// opened for reading reports one near LONG_MAX on some systems.
constexpr uint64_t kMaxFileBytes = (kHeaderBytes + 0xFFFFFFFFull + 7) / 8 * 8;

uint32_t LoadLE(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

struct InflateProgress;

// Bytes that a vector leaves uninitialised when it grows: the file buffer and
// the image are written whole before they are read (the image's tail after a
// short stream is cleared on purpose), and touching megabytes of fresh memory
// twice costs the start-up real time.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using Bytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// The opened archive. The image is never freed: every pointer handed out points into it.
struct State {
    ArchiveEntry directory[kMaxEntries];
    int entryCount = 0;
    const Bytes* image = nullptr;
    const uint8_t* dataStart = nullptr;
    // While the image of a prefetched archive is still being inflated: its progress,
    // which lookups wait on before they hand out an entry (null once whole or when
    // opened in one piece).
    InflateProgress* streaming = nullptr;
};
State g_state;

// Offset of the data area inside an image of N entries.
uint64_t DataAreaOffset(uint64_t entryCount) { return 4 + kEntryBytes * entryCount + 4; }

void ReadEntry(const uint8_t* record, ArchiveEntry& entry) {
    std::memcpy(entry.name, record, sizeof(entry.name));
    entry.offset = LoadLE(record + 36);
    entry.size = LoadLE(record + 40);
    entry.loopStart = LoadLE(record + 44);
    entry.reserved = LoadLE(record + 48);
    entry.loopMode = LoadLE(record + 52);
}

// The file is deciphered in slices by helper threads while this thread
// inflates the slices already done, in order: Blowfish in ECB mode deciphers
// every block by itself, so the slices are independent, and the one-shot
// inflate of the stream becomes a streaming one fed slice by slice (same
// result, same failures). Slices are a multiple of the 8-byte block.
constexpr size_t kSliceBytes = 64 * 1024;
// A streamed file is read this many slices at a time, ahead of the inflate.
constexpr size_t kReadAheadSlices = 8;
constexpr unsigned kMaxHelperThreads = 4;

// How far an inflate has got, for readers that start on the image before it is
// whole. Null when nobody waits (a plain Open decodes the whole file first).
struct InflateProgress {
    std::mutex mutex;
    std::condition_variable changed;
    size_t inflatedBytes = 0;   // the image's first bytes that hold their final value
    bool finished = false;      // no more bytes will come (success or failure)
    const uint8_t* image = nullptr;   // the image's buffer once allocated (U bytes)
    size_t imageBytes = 0;
    // The helper threads that decipher ahead wait until the rest of the file is
    // read: until then the loading thread works alone, on the directory and the
    // first entries.
    bool helpersMayStart = false;
    bool helpersStop = false;   // the decode is over: waiting helpers leave
    // Until Open asks for the rest (goOn), only the file's first slice is read
    // and inflated, so that the start of SDL runs undisturbed; the rest of the
    // file is read then, in one piece.
    bool goOn = false;
    std::FILE* file = nullptr;
    uint8_t* fileBytes = nullptr;
    size_t fileSize = 0;
    size_t readBytes = 0;
    bool readFailed = false;
};

// Which slices are deciphered; helpers take the next slice from `next`.
struct SliceBoard {
    explicit SliceBoard(size_t count) : done(count) {
        for (std::atomic<bool>& d : done) d.store(false, std::memory_order_relaxed);
    }
    std::atomic<size_t> next{0};
    std::atomic<size_t> readSlices{~size_t(0)};   // slices whose bytes are read (all, unless streaming)
    std::vector<std::atomic<bool>> done;
    std::mutex mutex;
    std::condition_variable ready;
};

// Takes the next slice nobody has taken and deciphers it; false when none is left.
bool DecipherNextSlice(const CBlowfish& cipher, uint8_t* bytes, size_t length, SliceBoard& board) {
    size_t slice = board.next.load(std::memory_order_relaxed);
    do {
        if (slice >= board.done.size() || slice >= board.readSlices.load(std::memory_order_acquire)) return false;
    } while (!board.next.compare_exchange_weak(slice, slice + 1, std::memory_order_relaxed));
    const size_t start = slice * kSliceBytes;
    cipher.DecipherLittleEndian(bytes + start, std::min(kSliceBytes, length - start));
    {
        std::lock_guard<std::mutex> lock(board.mutex);
        board.done[slice].store(true, std::memory_order_release);
    }
    board.ready.notify_all();
    return true;
}

void DecipherSlices(const CBlowfish& cipher, uint8_t* bytes, size_t length, SliceBoard& board,
                    InflateProgress* progress) {
    if (progress != nullptr) {
        std::unique_lock<std::mutex> lock(progress->mutex);
        progress->changed.wait(lock, [&] { return progress->helpersMayStart || progress->helpersStop; });
    }
    for (;;) {
        if (DecipherNextSlice(cipher, bytes, length, board)) continue;
        if (progress == nullptr || board.next.load(std::memory_order_relaxed) >= board.done.size()) return;
        // A streamed file: wait for more of it to be read.
        std::unique_lock<std::mutex> lock(progress->mutex);
        progress->changed.wait(lock, [&] {
            return progress->helpersStop ||
                   board.next.load(std::memory_order_relaxed) < board.readSlices.load(std::memory_order_acquire);
        });
        if (progress->helpersStop) return;
    }
}

// The image is handed to zlib this many bytes at a time, so that waiting readers
// hear of progress often; it is one output buffer all the same.
constexpr size_t kProgressBytes = 64 * 1024;

void Publish(InflateProgress* progress, size_t inflatedBytes) {
    if (progress == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(progress->mutex);
        progress->inflatedBytes = inflatedBytes;
    }
    progress->changed.notify_all();
}

// Inflates the C bytes of the stream (held from `streamBytes` on, deciphered in
// place there, decipherBytes in all) into image, taking each slice once it is
// deciphered. The loop is zlib's own one-shot uncompress with the input handed
// over slice by slice and the output room handed over in steps, so it succeeds
// and fails exactly where that would: success only when the stream ends within
// the C bytes and the U bytes of output (an empty image takes one spare byte,
// as there).
// Streaming: waits until Open asks for the rest, then reads the file on from
// the slice the inflate needs, some slices ahead, and lets the helpers decipher
// what is read. False when the file could not be read that far.
bool ReadMore(InflateProgress& progress, SliceBoard& board, size_t needed) {
    std::unique_lock<std::mutex> lock(progress.mutex);
    progress.changed.wait(lock, [&] { return progress.goOn; });
    lock.unlock();
    const size_t slices = std::min(board.done.size(), needed + kReadAheadSlices);
    const size_t end = std::min(progress.fileSize, kHeaderBytes + slices * kSliceBytes);
    const size_t missing = end - progress.readBytes;
    const bool read = std::fread(progress.fileBytes + progress.readBytes, 1, missing, progress.file) == missing;
    lock.lock();
    progress.readBytes = end;
    progress.readFailed = !read;
    board.readSlices.store(end == progress.fileSize ? board.done.size() : slices, std::memory_order_release);
    progress.helpersMayStart = read;
    lock.unlock();
    progress.changed.notify_all();
    return read;
}

bool InflateSlices(uint8_t* streamBytes, size_t compressedBytes, size_t decipherBytes, Bytes& image,
                   SliceBoard& board, const CBlowfish& cipher, InflateProgress* progress) {
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit(&stream) != Z_OK) return false;
    uint8_t spare = 0;
    stream.next_out = image.empty() ? &spare : image.data();
    const size_t room = image.empty() ? 1 : image.size();
    size_t given = 0;
    size_t fed = 0;
    int status = Z_OK;
    do {
        if (stream.avail_in == 0 && fed < compressedBytes) {
            const size_t slice = fed / kSliceBytes;
            if (slice >= board.readSlices.load(std::memory_order_acquire) && !ReadMore(*progress, board, slice)) {
                inflateEnd(&stream);
                return false;
            }
            while (!board.done[slice].load(std::memory_order_acquire)) {
                // Help while the slice is untaken, else wait for its helper.
                if (DecipherNextSlice(cipher, streamBytes, decipherBytes, board)) continue;
                std::unique_lock<std::mutex> lock(board.mutex);
                board.ready.wait(lock, [&] { return board.done[slice].load(std::memory_order_acquire); });
            }
            const size_t sliceEnd = std::min((slice + 1) * kSliceBytes, compressedBytes);
            stream.next_in = streamBytes + fed;
            stream.avail_in = uInt(sliceEnd - fed);
            fed = sliceEnd;
        }
        if (stream.avail_out == 0 && given < room) {
            const size_t step = std::min(kProgressBytes, room - given);
            stream.avail_out = uInt(step);
            given += step;
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (!image.empty()) Publish(progress, size_t(stream.total_out));
        // Out of room or input in this step only: the next step brings more.
        const bool more = (stream.avail_out == 0 && given < room) || (stream.avail_in == 0 && fed < compressedBytes);
        if (status == Z_BUF_ERROR && more) status = Z_OK;
    } while (status == Z_OK);
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return false;
    // A stream that ends short of U leaves the rest of the image zero.
    if (!image.empty()) std::memset(image.data() + stream.total_out, 0, image.size() - size_t(stream.total_out));
    return true;
}

// Deciphers the file in place, inflates and checks it. The sizes come first, from
// the first block: sizes that no stream could satisfy count as a failed inflate,
// which is what a file deciphered under another key's garbage looks like. A
// stream shorter than U leaves zeros at the end of the image, as the file says U.
DecodeStatus DecipherAndInflate(uint8_t* file, size_t fileBytes, const char* keyString, Bytes& image,
                                InflateProgress* progress) {
    const CBlowfish cipher = MakeArchiveCipher(keyString);
    cipher.DecipherLittleEndian(file, kHeaderBytes);
    const uint32_t inflatedBytes = LoadLE(file);
    const uint32_t compressedBytes = LoadLE(file + 4);
    if (compressedBytes > fileBytes - kHeaderBytes) return DecodeStatus::kInflateFailed;
    if (inflatedBytes > uint64_t(compressedBytes) * kMaxInflateRatio + kInflateSlackBytes) {
        return DecodeStatus::kInflateFailed;
    }
    try {
        image.resize(inflatedBytes);
    } catch (const std::bad_alloc&) {
        return DecodeStatus::kInflateFailed;
    }
    if (progress != nullptr) {
        std::lock_guard<std::mutex> lock(progress->mutex);
        progress->image = image.data();
        progress->imageBytes = image.size();
    }
    // Only the stream's blocks need deciphering; the padding after it is never read.
    uint8_t* rest = file + kHeaderBytes;
    const size_t restBytes = (size_t(compressedBytes) + 7) / 8 * 8;
    SliceBoard board((restBytes + kSliceBytes - 1) / kSliceBytes);
    if (progress != nullptr && progress->readBytes < fileBytes) {
        board.readSlices.store((progress->readBytes - kHeaderBytes) / kSliceBytes, std::memory_order_relaxed);
    }
    std::vector<std::thread> helpers;
    const unsigned cores = std::thread::hardware_concurrency();
    const size_t wanted = std::min<size_t>(board.done.size() > 1 ? board.done.size() - 1 : 0,
                                           std::min(kMaxHelperThreads, cores > 1 ? cores - 1 : 0u));
    try {
        for (size_t i = 0; i < wanted; ++i) {
            helpers.emplace_back(DecipherSlices, std::cref(cipher), rest, restBytes, std::ref(board), progress);
        }
    } catch (const std::system_error&) {
        // Fewer helpers (or none): this thread deciphers what is left itself.
    }
    const bool inflated = InflateSlices(rest, compressedBytes, restBytes, image, board, cipher, progress);
    // Helpers stop once every slice is taken; make sure none is left untaken.
    board.next.store(board.done.size(), std::memory_order_relaxed);
    if (progress != nullptr) {
        {
            std::lock_guard<std::mutex> lock(progress->mutex);
            progress->helpersStop = true;
        }
        progress->changed.notify_all();
    }
    for (std::thread& t : helpers) t.join();
    return inflated ? DecodeStatus::kOk : DecodeStatus::kInflateFailed;
}

// Deciphers the file in place, then inflates and checks it.
DecodeStatus DecodeInPlace(uint8_t* file, size_t fileBytes, const char* keyString, Bytes& image,
                           InflateProgress* progress = nullptr) {
    if (fileBytes < kHeaderBytes || fileBytes % 8 != 0) return DecodeStatus::kMalformed;
    const DecodeStatus status = DecipherAndInflate(file, fileBytes, keyString, image, progress);
    if (status != DecodeStatus::kOk) return status;
    return IsValidImage(image.data(), image.size()) ? DecodeStatus::kOk : DecodeStatus::kMalformed;
}

// Copies the directory of a checked image and points the lookups at its data area.
const uint8_t* InstallDirectory(const uint8_t* bytes) {
    const int entryCount = int(LoadLE(bytes));
    std::memset(g_state.directory, 0, sizeof(g_state.directory));
    for (int i = 0; i < entryCount; ++i) ReadEntry(bytes + 4 + kEntryBytes * i, g_state.directory[i]);
    g_state.entryCount = entryCount;
    g_state.dataStart = bytes + DataAreaOffset(entryCount);
    return g_state.dataStart;
}

// Makes the decoded image the process-wide archive.
const uint8_t* Install(Bytes& decoded) {
    Bytes* image = new (std::nothrow) Bytes();
    if (image == nullptr) return nullptr;
    image->swap(decoded);
    // The image lives until the process ends; a second Open (tests, the fuzzer) lets the
    // first one go, which the game never does.
    delete g_state.image;
    g_state.image = image;
    g_state.streaming = nullptr;
    return InstallDirectory(image->data());
}

const uint8_t* Report(DecodeStatus status, Bytes& decoded) {
    if (status == DecodeStatus::kInflateFailed) std::fputs("uncompress failed.\n", stderr);
    if (status != DecodeStatus::kOk) return nullptr;
    return Install(decoded);
}

}  // namespace

namespace {

DecodeStatus DecodeCopy(const uint8_t* file, size_t fileBytes, const char* keyString, Bytes& image) {
    if (fileBytes < kHeaderBytes || fileBytes % 8 != 0) return DecodeStatus::kMalformed;
    Bytes plain;
    try {
        plain.assign(file, file + fileBytes);
    } catch (const std::bad_alloc&) {
        return DecodeStatus::kMalformed;
    }
    return DecodeInPlace(plain.data(), plain.size(), keyString, image);
}

}  // namespace

DecodeStatus DecodeFile(const uint8_t* file, size_t fileBytes, const char* keyString,
                        std::vector<uint8_t>& image) {
    Bytes decoded;
    const DecodeStatus status = DecodeCopy(file, fileBytes, keyString, decoded);
    image.assign(decoded.begin(), decoded.end());
    return status;
}

bool IsValidImage(const uint8_t* image, size_t imageBytes) {
    if (imageBytes < 4) return false;
    const uint32_t entryCount = LoadLE(image);
    if (entryCount > uint32_t(kMaxEntries)) return false;
    const uint64_t dataOffset = DataAreaOffset(entryCount);
    if (dataOffset > imageBytes) return false;
    const uint64_t dataBytes = imageBytes - dataOffset;
    for (uint32_t i = 0; i < entryCount; ++i) {
        ArchiveEntry entry;
        ReadEntry(image + 4 + kEntryBytes * i, entry);
        if (std::memchr(entry.name, 0, sizeof(entry.name)) == nullptr) return false;
        if (uint64_t(entry.offset) + entry.size > dataBytes) return false;
    }
    return true;
}

const uint8_t* OpenFromMemory(const uint8_t* file, size_t fileBytes, const char* keyString) {
    Bytes decoded;
    return Report(DecodeCopy(file, fileBytes, keyString, decoded), decoded);
}

namespace {

// What reading and decoding the archive file gave: the file unread (Open then
// fails without a message), or the decode's status and image.
struct FileDecode {
    bool read = false;
    DecodeStatus status = DecodeStatus::kMalformed;
    Bytes image;
};

// Reads the file and decodes it. With progress (a prefetch), only the first
// slice is read at first; the decode reads the rest when Open asks for it.
FileDecode ReadAndDecode(const char* path, InflateProgress* progress = nullptr) {
    FileDecode result;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return result;
    Bytes file;
    bool readFirst = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long length = std::ftell(f);
        if (length >= 0 && uint64_t(length) <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
            try {
                file.resize(size_t(length));
                const size_t first = progress != nullptr ? std::min(file.size(), kHeaderBytes + kSliceBytes) : file.size();
                readFirst = std::fread(file.data(), 1, first, f) == first;
                if (progress != nullptr) {
                    progress->file = f;
                    progress->fileBytes = file.data();
                    progress->fileSize = file.size();
                    progress->readBytes = first;
                }
            } catch (const std::bad_alloc&) {
                readFirst = false;
            }
        }
    }
    if (readFirst) {
        result.read = true;
        result.status = DecodeInPlace(file.data(), file.size(), path, result.image, progress);
        // A file that could not be read to its end is an unreadable file.
        if (progress != nullptr && progress->readFailed) result = FileDecode();
    }
    std::fclose(f);
    return result;  // the file buffer goes before the image is kept
}

// A read and decode started by Prefetch, inflating into its own image while the game
// starts on the entries already there. Never freed: a program that ends before the
// image is whole (a failed start) must not destroy a running thread, and once Open
// has installed it, every handed-out pointer points into its image.
struct Prefetched {
    std::string path;
    std::thread thread;
    InflateProgress progress;
    FileDecode result;   // written by the thread; read once progress says finished
};
Prefetched* g_prefetched = nullptr;   // started, not yet taken by Open
Prefetched* g_streaming = nullptr;    // taken by Open before it was whole

void RunPrefetch(Prefetched* p) {
    FileDecode decoded = ReadAndDecode(p->path.c_str(), &p->progress);
    {
        std::lock_guard<std::mutex> lock(p->progress.mutex);
        p->result = std::move(decoded);
        p->progress.finished = true;
        // A stream that ends short of U leaves the rest of the image zero: whole all the same.
        if (p->result.read && p->result.status == DecodeStatus::kOk) p->progress.inflatedBytes = p->progress.imageBytes;
    }
    p->progress.changed.notify_all();
}

// True when the inflated part of the image holds the whole directory and the
// directory passes the checks of a whole image (they read nothing past it).
bool DirectoryReady(const InflateProgress& progress) {
    if (progress.image == nullptr || progress.inflatedBytes < 4) return false;
    const uint64_t dataOffset = DataAreaOffset(LoadLE(progress.image));
    return dataOffset <= progress.inflatedBytes && IsValidImage(progress.image, progress.imageBytes);
}

// Waits, up to the deadline when there is one, until the image is whole or holds the
// bytes up to `needed` (counted from the image's start); true when they are there.
bool WaitForInflated(InflateProgress& progress, uint64_t needed) {
    std::unique_lock<std::mutex> lock(progress.mutex);
    progress.changed.wait(lock, [&] { return progress.finished || progress.inflatedBytes >= needed; });
    return progress.inflatedBytes >= needed && !(progress.finished && progress.image == nullptr);
}

// How the streamed image ended: the status as a whole decode reports it.
DecodeStatus FinishedStatus(Prefetched& p) {
    std::unique_lock<std::mutex> lock(p.progress.mutex);
    p.progress.changed.wait(lock, [&] { return p.progress.finished; });
    return p.result.read ? p.result.status : DecodeStatus::kMalformed;
}

}  // namespace

void Prefetch(const char* path) {
    if (path == nullptr || g_prefetched != nullptr) return;
    Prefetched* p = new (std::nothrow) Prefetched;
    if (p == nullptr) return;
    try {
        p->path = path;
        p->thread = std::thread(RunPrefetch, p);
    } catch (const std::exception&) {
        delete p;  // no thread: Open does the work itself
        return;
    }
    g_prefetched = p;
}

bool WaitForOpen(int timeoutMs) {
    Prefetched* p = g_prefetched;
    if (p == nullptr) return true;
    std::unique_lock<std::mutex> lock(p->progress.mutex);
    return p->progress.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                        [&] { return p->progress.finished || DirectoryReady(p->progress); });
}

const uint8_t* Open(const char* path) {
    if (Prefetched* p = g_prefetched) {
        g_prefetched = nullptr;
        if (p->path == path) {
            std::unique_lock<std::mutex> lock(p->progress.mutex);
            p->progress.goOn = true;
            p->progress.changed.notify_all();
            p->progress.changed.wait(lock, [&] { return p->progress.finished || DirectoryReady(p->progress); });
            if (!p->progress.finished) {
                // The directory is in: the game starts on it while the rest inflates.
                delete g_state.image;
                g_state.image = nullptr;
                g_state.streaming = &p->progress;
                g_streaming = p;
                return InstallDirectory(p->progress.image);
            }
            lock.unlock();
            p->thread.join();
            FileDecode result = std::move(p->result);
            delete p;
            if (!result.read) return nullptr;
            return Report(result.status, result.image);
        }
        {
            std::lock_guard<std::mutex> lock(p->progress.mutex);
            p->progress.goOn = true;   // let it finish, to be discarded
        }
        p->progress.changed.notify_all();
        p->thread.join();
        delete p;
    }
    FileDecode result = ReadAndDecode(path);
    if (!result.read) return nullptr;
    return Report(result.status, result.image);
}

bool FinishLoading() {
    Prefetched* p = g_streaming;
    if (p == nullptr) return true;
    const DecodeStatus status = FinishedStatus(*p);
    g_streaming = nullptr;
    g_state.streaming = nullptr;
    if (status == DecodeStatus::kInflateFailed) std::fputs("uncompress failed.\n", stderr);
    if (status != DecodeStatus::kOk) {
        g_state.entryCount = 0;   // nothing of a damaged image is handed out any more
        return false;
    }
    p->thread.join();
    return true;
}

bool StillLoading() { return g_streaming != nullptr; }

bool LoadFailed() {
    Prefetched* p = g_streaming;
    if (p == nullptr) return false;
    std::lock_guard<std::mutex> lock(p->progress.mutex);
    return p->progress.finished && (!p->result.read || p->result.status != DecodeStatus::kOk);
}

unsigned IndexOf(const char* name) {
    for (int i = 0; i < g_state.entryCount; ++i) {
        if (std::strcmp(g_state.directory[i].name, name) == 0) return unsigned(i);
    }
    return kNotFound;
}

const uint8_t* DataOf(const char* name) {
    const unsigned index = IndexOf(name);
    if (index == kNotFound) return nullptr;
    const ArchiveEntry& entry = g_state.directory[index];
    const uint8_t* data = g_state.dataStart + entry.offset;
    // An image still inflating hands an entry out once all its bytes are in; one
    // whose stream broke before them hands out nothing.
    if (g_state.streaming != nullptr) {
        const uint64_t end = uint64_t(data - g_state.streaming->image) + entry.size;
        if (!WaitForInflated(*g_state.streaming, end)) return nullptr;
    }
    return data;
}

uint32_t SizeOf(const char* name) {
    const unsigned index = IndexOf(name);
    return index == kNotFound ? 0 : g_state.directory[index].size;
}

const ArchiveEntry* EntryAt(int index) {
    if (index < 0 || index >= kMaxEntries) return nullptr;
    return &g_state.directory[index];
}

int EntryCount() { return g_state.entryCount; }

}  // namespace ResourceArchive
