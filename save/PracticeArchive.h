// The practice file: games played from a taken-over replay, kept apart from the
// save archive (never in the demo list, the records or a race) in the same
// format, the newest first.
#pragma once

#include <cstdint>

class SaveArchive;

// Puts record at the front of archive, the older items after it in their order;
// when the archive is full the oldest items make room. False (archive as it
// was) only when the record alone cannot be stored.
bool PutNewestFirst(SaveArchive& archive, const uint8_t* record, int bytes);
