// The replay record's codec: the header and results fields, the packed piece
// sequence, storing into and loading from the save archive, and the line a
// record shows in the demo list. Free functions over the 17024 record bytes
// (layout in game/engine/Replay.h), so that the engine's stream knows nothing
// of where records are kept.
#pragma once

#include <cstdint>
#include <string>

#include "game/engine/Replay.h"

class ISaveArchive;

namespace Game {

// At game start: mode, start level, start time, roll type and name.
void SetReplayHeader(uint8_t record[kReplayBytes], int mode, int startLevel, int startTime, int rollType,
                     const char* name);
// At game over: play time, final level, roll frames, score and grade.
void SetReplayResults(uint8_t record[kReplayBytes], int playTime, int finalLevel, int rollFrames, int score,
                      int grade);
// Between a queue's 1000 entries and bytes 128..627.
void PackReplaySequence(uint8_t record[kReplayBytes], const int8_t sequence[kSequenceLength]);
void UnpackReplaySequence(const uint8_t record[kReplayBytes], int8_t sequence[kSequenceLength]);
// Stamps the date, writes the magic and appends the record to the store (a
// null store or a full one keeps nothing).
void StoreReplay(ISaveArchive* store, uint8_t record[kReplayBytes]);
// Reads item n of the store into record; false (record unchanged) when the
// item is missing or not a replay.
bool LoadReplay(ISaveArchive* store, int n, uint8_t record[kReplayBytes]);
// The demo-list text for item n into a 256-byte buffer; modeNames holds the
// configured names of modes 0..5 (10-byte entries), or null.
void ReplayListLine(ISaveArchive* store, int n, char line[kReplayLineBytes], const char (*modeNames)[10] = nullptr);

// The game fields of a record's header, as they are read back for playback,
// the demo list and checks of stored games.
struct ReplayHeader {
    int mode;
    int startLevel;
    int startTime;
    int finalLevel;
    int playTime;
    int rollType;
    int grade;
    int rollFrames;
    int score;
};
ReplayHeader ReadReplayHeader(const uint8_t record[kReplayBytes]);

// Who played a record and when: the stored name (at most 10 characters, ended
// here) and the date as stored, two digits of the year, the month and the day.
struct ReplayStamp {
    char name[11];
    int year;
    int month;
    int day;
};
ReplayStamp ReadReplayStamp(const uint8_t record[kReplayBytes]);

// mm:ss:hh of a frame count, minutes not wrapped, as the demo list shows a play time.
std::string ReplayTimeText(long frames);
// The same for a section's split, or "--:--:--" for a section no game finished (a
// negative count, as the bests keep it).
std::string SplitTimeText(long frames);

// Grade names of the demo list, two characters each, by grade index 0..19.
const char* ReplayGradeName(int grade);
// Default names of modes 0..5 when no configured table is given; "" for 6, 7
// and anything else.
const char* DefaultModeName(int mode);

}  // namespace Game
