// Fuzzes SaveArchive::ReadFile with arbitrary file contents, then uses the
// archive the way the game does (read every item, remove, append, write).
// Inputs starting with 0 become a valid save file with a few bytes changed,
// so the table and entry checks are reached, not only the header checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "save/SaveArchive.h"
#include "tests/save/MemoryFileIO.h"

namespace {

std::vector<uint8_t> DamagedValidFile(const uint8_t* data, size_t size) {
    test::MemoryFileIO io;
    // One source archive for the whole run: a new one would zero its 2 MiB pool
    // for every input.
    static SaveArchive* reused = new SaveArchive();
    SaveArchive& source = *reused;
    while (source.count > 0) source.RemoveItem(0);
    source.SetMessages(false);
    source.SetFileIO(&io);
    const size_t half = size / 2;
    source.AppendItem(data, int(half));
    source.AppendItem(data + half, int(size - half));
    source.AppendItem(data, int(size < 64 ? size : 64));
    source.dirty = 1;
    source.WriteFile("valid.sav");
    source.SetFileIO(nullptr);
    std::vector<uint8_t> file = io.files["valid.sav"];
    // Every 8 input bytes name one position and value to overwrite.
    for (size_t i = 0; i + 3 < size && i < 64; i += 8) {
        if (file.empty()) break;
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % file.size();
        file[at] = data[i + 2];
        if (data[i + 3] & 1) file.resize(at);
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
