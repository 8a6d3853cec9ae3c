// Fuzzes SaveArchive::ReadFile with arbitrary file contents, then uses the
// archive the way the game does (read every item, remove, append, write).
// Inputs starting with 0 become a valid save file with a few bytes changed,
// so the table, entry and item checks are reached, not only the header checks.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <zlib.h>

#include "save/SaveArchive.h"
#include "tests/save/MemoryFileIO.h"

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// A zlib stream of stored blocks, which any inflater reads: made without deflate,
// whose tables would cost more to set up for every input than all the rest of a run.
std::vector<uint8_t> StoredStream(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t length = size - at < 65535 ? size - at : 65535;
        z.push_back(at + length == size ? 1 : 0);
        z.push_back(uint8_t(length));
        z.push_back(uint8_t(length >> 8));
        z.push_back(uint8_t(~length));
        z.push_back(uint8_t(~length >> 8));
        z.insert(z.end(), bytes + at, bytes + at + length);
        at += length;
    } while (at < size);
    const uLong check = adler32(adler32(0, nullptr, 0), bytes, uInt(size));
    for (int shift = 24; shift >= 0; shift -= 8) z.push_back(uint8_t(check >> shift));
    return z;
}

// A whole save file of three items cut from the input (its halves and its first 64
// bytes), with a few bytes changed as the input says.
std::vector<uint8_t> DamagedValidFile(const uint8_t* data, size_t size) {
    const size_t half = size / 2;
    const std::pair<size_t, size_t> items[] = {{0, half}, {half, size - half}, {0, size < 64 ? size : 64}};
    std::vector<uint8_t> table, pool;
    for (const auto& item : items) {
        const std::vector<uint8_t> stream = StoredStream(data + item.first, item.second);
        Put32(table, uint32_t(pool.size()));
        Put32(table, uint32_t(item.second));
        Put32(table, uint32_t(stream.size()));
        pool.insert(pool.end(), stream.begin(), stream.end());
    }
    const std::vector<uint8_t> tableStream = StoredStream(table.data(), table.size());
    std::vector<uint8_t> file;
    Put32(file, 3);
    Put32(file, uint32_t(pool.size()));
    Put32(file, uint32_t(tableStream.size()));
    file.insert(file.end(), tableStream.begin(), tableStream.end());
    file.insert(file.end(), pool.begin(), pool.end());
    // Every 8 input bytes name one position and value to overwrite.
    for (size_t i = 0; i + 3 < size && i < 64; i += 8) {
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % file.size();
        file[at] = data[i + 2];
        if (data[i + 3] & 1) file.resize(at);
        if (file.empty()) break;
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SaveArchive* archive = new SaveArchive();
    test::MemoryFileIO io;
    archive->SetMessages(false);
    archive->SetFileIO(&io);
    if (size > 1 && data[0] == 0)
        io.files["f.sav"] = DamagedValidFile(data + 1, size - 1);
    else
        io.files["f.sav"].assign(data, data + size);
    const bool ok = archive->ReadFile("f.sav");
    static uint8_t buffer[1 << 16];
    for (int i = 0; i < archive->count; ++i) {
        int length = int(sizeof(buffer));
        archive->GetItem(i, buffer, length);
    }
    if (ok && archive->count > 0) {
        archive->SwapItems(0, archive->count - 1);
        archive->RemoveItem(0);
        archive->RemoveDuplicates();
    }
    archive->AppendItem(data, int(size < 4096 ? size : 4096));
    archive->WriteFile("out.sav");
    archive->SetFileIO(nullptr);
    return 0;
}
