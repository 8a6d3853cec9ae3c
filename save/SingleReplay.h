// The loader of one replay record from raw bytes: it takes exactly one
// 17024-byte record and nothing else.
#pragma once

#include <cstdint>
#include <string>

#include "game/engine/Replay.h"

namespace Game {

class ReplayLoadInterface {
public:
    virtual ~ReplayLoadInterface() {}
    // Takes a record from size bytes; false (nothing copied) when refused.
    virtual bool LoadRecord(const uint8_t* bytes, int size) = 0;
};

class SingleReplay : public ReplayLoadInterface {
public:
    SingleReplay();
    // Accepts only a size of exactly kReplayBytes.
    bool LoadRecord(const uint8_t* bytes, int size) override;

    uint8_t record[kReplayBytes];
};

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

// Grade names of the demo list, two characters each, by grade index 0..19.
const char* ReplayGradeName(int grade);
// Default names of modes 0..5 when no configured table is given; "" for 6, 7
// and anything else.
const char* DefaultModeName(int mode);

}  // namespace Game
