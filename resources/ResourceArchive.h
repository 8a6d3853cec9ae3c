// The resource archive: dravik.dat read once, deciphered and inflated, then
// handed out as read-only pointers to named entries for the life of the process.
#pragma once

#include <cstdint>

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

}  // namespace ResourceArchive
