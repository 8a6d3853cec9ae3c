// Recovery of the replay records a damaged save file still holds: every item that still
// inflates to a whole record is found, through the entry table while it can be trusted,
// and by scanning the file for the items' zlib streams when it cannot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What became of one item the damaged file listed (or of one stream a scan found).
struct SalvagedItem {
    int listed;                   // its place in the file's list, or -1 when found by scanning
    long fileOffset;              // where its stored bytes start in the file, -1 if unknown
    bool recovered;               // it inflates to a whole replay record
    bool foreign;                 // it is whole but no replay record (nothing is lost)
    std::string problem;          // why it was not recovered ("" when it was)
    std::vector<uint8_t> record;  // the record's bytes, when recovered
};

struct SalvageReport {
    bool headerReadable = false;  // the 12 header bytes are there and within the limits
    bool tableReadable = false;   // the entry table inflates to the count the header gives
    // The items were found by scanning the file: the table is damaged, or its items do
    // not inflate where it lists them (bytes inserted or lost shift everything after).
    bool scanned = false;
    int listedItems = -1;         // the header's count when it is believable, else -1
    std::vector<SalvagedItem> items;  // in list order, or in file order after a scan

    int RecoveredCount() const;
    // Listed items that did not come back. After a scan only what survived is known, so
    // this counts nothing there.
    int LostCount() const;
    // Every item the table lists came back (never true after a scan: what the table
    // listed cannot be matched to what was found).
    bool Complete() const;
};

// Looks through the bytes of a save file (size bytes, possibly cut short or with damaged
// bytes anywhere) for the replay records it still holds.
SalvageReport SalvageSaveImage(const uint8_t* bytes, size_t size);

// The largest save file the archive can ever write; bytes beyond it are never read.
size_t MaxSaveFileBytes();
