// Salvage of a damaged save file. Each item is its own zlib stream with a checksum, so
// a stream that inflates whole to a record with the magic text is the record exactly as
// it was stored; damage anywhere else in the file cannot change it.
#include "save/SaveSalvage.h"

#include <zlib.h>

#include <cstring>

#include "game/engine/Replay.h"
#include "save/SaveArchive.h"

namespace {

constexpr char kRecordMagic[] = "Replay File V1.7";  // with its NUL: 17 bytes

uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

const uLong kMaxTableStreamBytes = compressBound(kSaveMaxEntries * sizeof(SaveEntry));

// Inflates one zlib stream that starts at bytes (at most available bytes long) into out,
// which holds at most limit bytes. Returns whether the stream ended, whole and checked,
// within both; consumed tells how many input bytes the stream took.
bool InflateOne(const uint8_t* bytes, size_t available, std::vector<uint8_t>& out, size_t limit,
                size_t& consumed) {
    out.assign(limit + 1, 0);  // one byte more, so a longer stream is caught
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = static_cast<uInt>(available > 0xFFFFFFFFu ? 0xFFFFFFFFu : available);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    consumed = z.total_in;
    const size_t produced = z.total_out;
    inflateEnd(&z);
    if (result != Z_STREAM_END || produced > limit) return false;
    out.resize(produced);
    return true;
}

bool IsRecord(const std::vector<uint8_t>& plain) {
    return plain.size() == size_t(Game::kReplayBytes) &&
           std::memcmp(plain.data(), kRecordMagic, sizeof kRecordMagic) == 0;
}

// Through the table: each listed item is judged on its own stored bytes.
void SalvageByTable(const uint8_t* bytes, size_t size, size_t poolStart, const std::vector<SaveEntry>& table,
                    SalvageReport& report) {
    for (size_t i = 0; i < table.size(); ++i) {
        const SaveEntry& e = table[i];
        SalvagedItem item{int(i), long(poolStart + e.offset), false, false, "", {}};
        const uint64_t begin = uint64_t(poolStart) + e.offset, end = begin + e.storedSize;
        size_t consumed = 0;
        if (e.plainSize != uint32_t(Game::kReplayBytes)) {
            // Only records are salvaged; other items are not inflated at all.
            item.problem = "not a replay record";
            item.foreign = true;
        } else if (end > size) {
            item.problem = begin >= size ? "missing: the file ends before it" : "cut short: the file ends inside it";
        } else if (!InflateOne(bytes + begin, e.storedSize, item.record, e.plainSize, consumed) ||
                   consumed != e.storedSize || item.record.size() != e.plainSize) {
            item.problem = "damaged: it no longer inflates";
        } else if (!IsRecord(item.record)) {
            item.problem = "not a replay record";
            item.foreign = true;
        } else {
            item.recovered = true;
        }
        if (!item.recovered) item.record.clear();
        report.items.push_back(std::move(item));
    }
}

bool AlreadyFound(const SalvageReport& report, const std::vector<uint8_t>& record) {
    for (const SalvagedItem& item : report.items)
        if (item.record == record) return true;
    return false;
}

// Without a table: every place where a zlib stream can begin is tried; a stream that
// inflates to a record is taken and the scan goes on after it. A second copy of a
// record (an item's bytes duplicated in the pool) holds nothing new and is passed over.
void SalvageByScan(const uint8_t* bytes, size_t size, SalvageReport& report) {
    report.scanned = true;
    std::vector<uint8_t> plain;
    for (size_t at = kSaveHeaderBytes; at + 2 <= size;) {
        const unsigned cmf = bytes[at], flg = bytes[at + 1];
        size_t consumed = 0;
        if ((cmf & 0x0F) == Z_DEFLATED && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && !(flg & 0x20) &&
            InflateOne(bytes + at, size - at, plain, Game::kReplayBytes, consumed) && IsRecord(plain)) {
            if (!AlreadyFound(report, plain)) report.items.push_back(SalvagedItem{-1, long(at), true, false, "", plain});
            at += consumed;
        } else {
            ++at;
        }
    }
}

}  // namespace

int SalvageReport::RecoveredCount() const {
    int n = 0;
    for (const SalvagedItem& item : items) n += item.recovered ? 1 : 0;
    return n;
}

int SalvageReport::LostCount() const {
    int lost = 0;
    for (const SalvagedItem& item : items) lost += item.recovered || item.foreign ? 0 : 1;
    return lost;
}

bool SalvageReport::Complete() const { return tableReadable && !scanned && LostCount() == 0; }

size_t MaxSaveFileBytes() { return kSaveHeaderBytes + kMaxTableStreamBytes + kSaveCapacityBytes; }

SalvageReport SalvageSaveImage(const uint8_t* bytes, size_t size) {
    SalvageReport report;
    if (!bytes) size = 0;
    if (size >= size_t(kSaveHeaderBytes)) {
        const uint32_t count = LoadU32(bytes), used = LoadU32(bytes + 4), tableStored = LoadU32(bytes + 8);
        report.headerReadable =
            count <= uint32_t(kSaveMaxEntries) && used <= uint32_t(kSaveCapacityBytes) && tableStored <= kMaxTableStreamBytes;
        if (report.headerReadable) {
            report.listedItems = int(count);
            const size_t tableEnd = kSaveHeaderBytes + size_t(tableStored);
            std::vector<uint8_t> plain;
            size_t consumed = 0;
            if (tableEnd <= size &&
                InflateOne(bytes + kSaveHeaderBytes, tableStored, plain, count * sizeof(SaveEntry), consumed) &&
                plain.size() == count * sizeof(SaveEntry)) {
                std::vector<SaveEntry> table(count);
                if (count > 0) std::memcpy(table.data(), plain.data(), plain.size());
                // An entry reaching past the pool the header declares means the table
                // itself cannot be trusted.
                bool fits = true;
                for (const SaveEntry& e : table)
                    fits = fits && uint64_t(e.offset) + e.storedSize <= used;
                if (fits) {
                    // The pool follows the table's stream as it really ends, whatever
                    // length the header gives it.
                    report.tableReadable = true;
                    SalvageByTable(bytes, size, kSaveHeaderBytes + consumed, table, report);
                    if (report.LostCount() == 0) return report;
                    // Records the table lists where they no longer inflate may only have
                    // moved: a scan that finds more of them than the table did wins.
                    SalvageReport scan;
                    scan.headerReadable = true;
                    scan.tableReadable = true;
                    scan.listedItems = report.listedItems;
                    SalvageByScan(bytes, size, scan);
                    return scan.RecoveredCount() > report.RecoveredCount() ? scan : report;
                }
            }
        }
    }
    SalvageByScan(bytes, size, report);
    return report;
}
