// Newest first in a fixed-size archive: append, dropping from the end until the
// record fits, then walk it to the front.
#include "save/PracticeArchive.h"

#include "save/SaveArchive.h"

bool PutNewestFirst(SaveArchive& archive, const uint8_t* record, int bytes) {
    int count = archive.count;
    while (!archive.AppendItem(record, bytes)) {
        if (count == 0) return false;
        archive.RemoveItem(--count);  // reports false whatever it did
    }
    for (int i = count; i > 0; --i) archive.SwapItems(i, i - 1);
    return true;
}
