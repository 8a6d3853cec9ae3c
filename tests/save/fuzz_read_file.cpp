// Fuzzes SaveArchive::ReadFile with arbitrary file contents, then uses the
// archive the way the game does (read every item, remove, append, write).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "save/SaveArchive.h"
#include "tests/save/MemoryFileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SaveArchive* archive = new SaveArchive();
    test::MemoryFileIO io;
    archive->SetFileIO(&io);
    io.files["f.sav"].assign(data, data + size);
    const bool ok = archive->ReadFile("f.sav");
    static uint8_t buffer[1 << 16];
    for (int i = 0; i < archive->count; ++i) {
        int length = int(sizeof(buffer));
        archive->GetItem(i, buffer, length);
    }
    if (ok && archive->count > 0) {
        archive->RemoveItem(0);
        archive->RemoveDuplicates();
    }
    archive->AppendItem(data, int(size < 4096 ? size : 4096));
    archive->WriteFile("out.sav");
    archive->SetFileIO(nullptr);
    return 0;
}
