// The resource archive: dravik.dat read once, deciphered and inflated, then
// handed out as read-only pointers to named entries for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One directory record of the archive, 56 bytes as stored (little-endian words).
struct ArchiveEntry {
    char name[36];       // NUL-terminated ASCII name; the prefix tells the kind
    uint32_t offset;     // start of the data, counted from the data area
    uint32_t size;       // length of the data in bytes
    uint32_t loopStart;  // sounds: first sample of the loop (even)
    uint32_t reserved;   // not read
    uint32_t loopMode;   // sounds: 0 play once, 1 loop
};
static_assert(sizeof(ArchiveEntry) == 56, "directory records are 56 bytes on disk");

namespace ResourceArchive {

constexpr int kMaxEntries = 1024;
constexpr unsigned kNotFound = 65535;

// Reads, deciphers and inflates the archive at path (the key comes from the path
// string itself). Returns the start of the data area, or null on any failure.
// Call once, before any other operation.
const uint8_t* Open(const char* path);

// Starts reading, deciphering and inflating the archive at path on a helper thread
// while the caller goes on with other start-up work (optional; at most once, before
// Open). Open of the same path then waits only until the directory is inflated and
// checked: failures up to there are reported and returned exactly as a whole decode
// would; after it the lookups work at once, and DataOf waits until the entry's own
// bytes are in. The rest of the file is checked by FinishLoading. Open of another
// path discards the prefetch.
void Prefetch(const char* path);

// True once Open of the prefetched path would return without waiting, or false
// after timeoutMs; true at once without a prefetch.
bool WaitForOpen(int timeoutMs);

// Waits until the image of a prefetched archive is whole. False, with the message a
// whole decode prints, when the rest of the file turned out damaged: no entry is
// handed out after that. True at once for an archive opened in one piece.
bool FinishLoading();

// Whether a prefetched image still being inflated is already known to be damaged
// (does not wait).
bool LoadFailed();

// Whether the opened archive is still being inflated: true from an Open that
// returned on the directory until FinishLoading.
bool StillLoading();

// Index of the first entry named exactly name, or kNotFound.
unsigned IndexOf(const char* name);

// The entry's data, or null when the name is absent.
const uint8_t* DataOf(const char* name);

// The entry's size in bytes, or 0 when the name is absent.
uint32_t SizeOf(const char* name);

// The directory record at index, or null for an index of 1024 or more (or below 0).
// Not checked against EntryCount(): iterate from 0 to EntryCount() - 1.
const ArchiveEntry* EntryAt(int index);

// Number of directory entries of the opened archive.
int EntryCount();

// Lower layers, for the packer, the tests and the fuzzer. The game uses Open only.

// Why decoding an archive file failed.
enum class DecodeStatus {
    kOk,
    kMalformed,       // wrong length or a broken directory
    kInflateFailed,   // U, C and the zlib stream don't fit (also: deciphered under another key)
};

// Deciphers and inflates a whole archive file held in memory, enciphered for keyString,
// and checks the directory. On success image holds the inflated image (U bytes).
DecodeStatus DecodeFile(const uint8_t* file, size_t fileBytes, const char* keyString,
                        std::vector<uint8_t>& image);

// Checks an inflated image: N at most 1024, the directory and the 4 unread bytes
// inside it, every name NUL-terminated, every entry's data inside the data area.
bool IsValidImage(const uint8_t* image, size_t imageBytes);

// Open on a file already in memory, keyed by keyString instead of a path. Like Open it
// replaces the process-wide archive on success (earlier pointers then dangle; the game
// opens once) and leaves it untouched on failure.
const uint8_t* OpenFromMemory(const uint8_t* file, size_t fileBytes, const char* keyString);

}  // namespace ResourceArchive
