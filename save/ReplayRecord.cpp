// The replay record's codec: header and results fields, the packed piece
// sequence, storing into and loading from the save archive, and the line a
// record shows in the demo list.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "game/engine/ModeRules.h"
#include "game/engine/Replay.h"
#include "save/ISaveArchive.h"
#include "save/ReplayRecord.h"
#include "save/SingleReplay.h"

namespace Game {

namespace {

// LoadReplay compares all 17 bytes, the NUL included, so a record whose text merely begins the
// same way, such as "V1.70", is refused.
constexpr char kMagic[] = "Replay File V1.7";
constexpr int kMagicBytes = 17;  // the text and its NUL
static_assert(sizeof(kMagic) == kMagicBytes, "magic with NUL");

// Field offsets of the record header.
constexpr int kDateOffset = 34;
// The name fills bytes 40 to 50, directly after the six date bytes at 34 to 39.
constexpr int kNameOffset = 40;
constexpr int kNameBytes = 11;
constexpr int kNameChars = 10;
constexpr int kListNameChars = 9;
constexpr int kModeOffset = 56;
constexpr int kStartLevelOffset = 60;
constexpr int kStartTimeOffset = 64;
constexpr int kFinalLevelOffset = 68;
constexpr int kPlayTimeOffset = 72;
constexpr int kRollTypeOffset = 76;
constexpr int kGradeOffset = 78;
constexpr int kRollFramesOffset = 80;
constexpr int kScoreOffset = 84;
// Two sequence entries share one byte, four bits each.
constexpr int kSequenceBytes = kSequenceLength / 2;
constexpr int kModeNameChars = 9;

// Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01. Going
// through uint32_t keeps the shifts well defined for negative values.
void Put32(uint8_t* p, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}
// Keeps the low 16 bits only; Get16 returns the same number for values from -32768 to 32767.
void Put16(uint8_t* p, int v) {
    const uint16_t u = uint16_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
}
// Each byte is widened to uint32_t before its shift, because a top byte of 128 or more shifted by
// 24 would not fit a signed int.
int32_t Get32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
// The int16_t cast brings the sign back: FF FF reads as -1, not 65535.
int Get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

constexpr const char* kListGradeNames[] = {"9 ", "8 ", "7 ", "6 ", "5 ", "4 ", "3 ",
                                           "2 ", "1 ", "S1", "S2", "S3", "S4", "S5",
                                           "S6", "S7", "S8", "S9", "M ", "GM"};
static_assert(sizeof(kListGradeNames) / sizeof(kListGradeNames[0]) == 20, "one per grade");

constexpr const char* kDefaultModeNames[] = {"MODE 1", "MODE 2", "MODE 3",
                                             "MODE 4", "MODE 5", "MODE 6"};
constexpr int kDefaultModeNameCount = sizeof(kDefaultModeNames) / sizeof(kDefaultModeNames[0]);
// Checked at compile time because DefaultModeName indexes kDefaultModeNames by mode with no bounds
// check of its own.
constexpr bool EveryMenuModeHasADefaultName() {
    for (int mode = 0; mode < kModeCount; ++mode)
        if (kModeRules[mode].menuEntry && mode >= kDefaultModeNameCount) return false;
    return true;
}
static_assert(EveryMenuModeHasADefaultName(), "a default name for every mode of the mode menu");

// Appends printf output at the end of line without passing its 256 bytes.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void Append(char* line, const char* format, ...) {
    // The line must already be NUL-terminated, since its length decides where the new text goes.
    // At length 250 vsnprintf gets 6 bytes, so 5 characters and the NUL fit and the rest is cut.
    const size_t at = std::strlen(line);
    if (at + 1 >= size_t(kReplayLineBytes)) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + at, size_t(kReplayLineBytes) - at, format, args);
    va_end(args);
}

}  // namespace

ReplayHeader ReadReplayHeader(const uint8_t record[kReplayBytes]) {
    ReplayHeader h;
    h.mode = Get32(record + kModeOffset);
    h.startLevel = Get32(record + kStartLevelOffset);
    h.startTime = Get32(record + kStartTimeOffset);
    h.finalLevel = Get32(record + kFinalLevelOffset);
    h.playTime = Get32(record + kPlayTimeOffset);
    h.rollType = Get16(record + kRollTypeOffset);
    h.grade = Get16(record + kGradeOffset);
    h.rollFrames = Get32(record + kRollFramesOffset);
    h.score = Get32(record + kScoreOffset);
    return h;
}

// The terminator is written here rather than taken from the record, so a name using all ten
// characters, or a damaged one, still ends. The year is the stored two-digit value.
ReplayStamp ReadReplayStamp(const uint8_t record[kReplayBytes]) {
    ReplayStamp stamp;
    static_assert(sizeof(stamp.name) == kNameBytes, "the stored name and its end");
    std::memcpy(stamp.name, record + kNameOffset, kNameChars);
    stamp.name[kNameChars] = '\0';
    stamp.year = record[kDateOffset];
    stamp.month = record[kDateOffset + 1];
    stamp.day = record[kDateOffset + 2];
    return stamp;
}

const char* ReplayGradeName(int grade) {
    return grade >= 0 && grade < 20 ? kListGradeNames[grade] : "";
}

const char* DefaultModeName(int mode) {
    return ModeRulesOf(mode).menuEntry ? kDefaultModeNames[mode] : "";
}

// Writes only the fields known when a game starts. The whole name field is cleared first, so a
// shorter name leaves nothing of an earlier one behind; a null name stays empty and a long one is
// cut to ten characters.
void SetReplayHeader(uint8_t data[kReplayBytes], int mode, int startLevel, int startTime, int rollType,
                     const char* name) {
    Put32(data + kModeOffset, mode);
    Put32(data + kStartLevelOffset, startLevel);
    Put32(data + kStartTimeOffset, startTime);
    Put16(data + kRollTypeOffset, rollType);
    std::memset(data + kNameOffset, 0, kNameBytes);
    if (name) {
        size_t n = 0;
        while (n < size_t(kNameChars) && name[n]) ++n;
        std::memcpy(data + kNameOffset, name, n);
    }
}

void SetReplayResults(uint8_t data[kReplayBytes], int playTime, int finalLevel, int rollFrames, int score,
                      int grade) {
    Put32(data + kPlayTimeOffset, playTime);
    Put32(data + kFinalLevelOffset, finalLevel);
    Put32(data + kRollFramesOffset, rollFrames);
    Put32(data + kScoreOffset, score);
    Put16(data + kGradeOffset, grade);
}

// The even entry goes into the high four bits and the odd one into the low four: 3 and 7 become
// 0x37. Only values from 0 to 15 come back unchanged from UnpackReplaySequence.
void PackReplaySequence(uint8_t data[kReplayBytes], const int8_t sequence[kSequenceLength]) {
    for (int k = 0; k < kSequenceBytes; ++k)
        data[kReplaySequenceOffset + k] =
            uint8_t((sequence[2 * k] << 4) | (sequence[2 * k + 1] & 15));
}

void UnpackReplaySequence(const uint8_t data[kReplayBytes], int8_t sequence[kSequenceLength]) {
    for (int k = 0; k < kSequenceBytes; ++k) {
        const uint8_t b = data[kReplaySequenceOffset + k];
        sequence[2 * k] = int8_t((b >> 4) & 15);
        sequence[2 * k + 1] = int8_t(b & 15);
    }
}

// Stamps the date and the magic into the caller's buffer, even when store is null. If the clock or
// the conversion fails, the date bytes keep what they held.
void StoreReplay(ISaveArchive* store, uint8_t data[kReplayBytes]) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    bool haveDate = now != std::time_t(-1);
#ifdef _WIN32
    haveDate = haveDate && localtime_s(&local, &now) == 0;
#else
    haveDate = haveDate && localtime_r(&now, &local) != nullptr;
#endif
    if (haveDate) {
        // tm_year counts from 1900 and tm_mon from 0, so March 2024 (124 and 2) is stored as 24
        // and 3.
        data[kDateOffset + 0] = uint8_t(local.tm_year % 100);
        data[kDateOffset + 1] = uint8_t(local.tm_mon + 1);
        data[kDateOffset + 2] = uint8_t(local.tm_mday);
        data[kDateOffset + 3] = uint8_t(local.tm_hour);
        data[kDateOffset + 4] = uint8_t(local.tm_min);
        data[kDateOffset + 5] = uint8_t(local.tm_sec);
    }
    // Must precede AppendItem, or the stored copy would fail the check in LoadReplay.
    std::memcpy(data, kMagic, kMagicBytes);
    // A full archive simply does not keep this game.
    if (store) store->AppendItem(data, kReplayBytes);
}

// An item shorter than a record reads as zeros past its end.
bool LoadReplay(ISaveArchive* store, int n, uint8_t data[kReplayBytes]) {
    if (!store) return false;
    // Read into a zeroed local buffer first, so data is left untouched on every failing path.
    uint8_t buffer[kReplayBytes] = {};
    // Capacity on the way in, the item's real size on the way out.
    int length = kReplayBytes;
    if (!store->GetItem(n, buffer, length)) return false;
    if (length < kMagicBytes || std::memcmp(buffer, kMagic, kMagicBytes) != 0) return false;
    std::memcpy(data, buffer, kReplayBytes);
    return true;
}

void ReplayListLine(ISaveArchive* store, int n, char line[kReplayLineBytes], const char (*modeNames)[10]) {
    // Append looks for the end of the text, so the line has to start out as an empty string.
    line[0] = '\0';
    Append(line, "%3d", n);
    uint8_t data[kReplayBytes];
    if (!LoadReplay(store, n, data)) {
        Append(line, "           EMPTY");
        return;
    }
    char name[kListNameChars + 1] = {};
    std::memcpy(name, data + kNameOffset, kListNameChars);
    Append(line, " %-9s", name);
    const ReplayHeader header = ReadReplayHeader(data);
    const int mode = header.mode;
    // Both branches add three characters for the usual grades, keeping the later columns aligned.
    if (ModeRulesOf(mode).listShowsGrade)
        Append(line, " %2s", ReplayGradeName(header.grade));
    else
        Append(line, "   ");
    // strncpy writes no NUL when the source has nine or more characters; the zeroed tenth byte
    // ends the string then. Modes without a menu entry leave the column blank.
    char modeName[kModeNameChars + 1] = {};
    if (ModeRulesOf(mode).menuEntry) {
        const char* source = modeNames ? modeNames[mode] : DefaultModeName(mode);
        std::strncpy(modeName, source, kModeNameChars);
    }
    Append(line, " %-7s", modeName);
    Append(line, " %3d-%3d", header.startLevel, header.finalLevel);
    Append(line, " %s", ReplayTimeText(header.playTime).c_str());
    Append(line, " 20%.2d/%.2d/%.2d", int(data[kDateOffset]), int(data[kDateOffset + 1]),
           int(data[kDateOffset + 2]));
}

// Minutes, seconds and hundredths from a count of 60 frames per second: 5000 gives 1, 83 % 60 = 23
// and 20 * 100 / 60 = 33, so "01:23:33". Hundredths round down and minutes run on past 59.
std::string ReplayTimeText(long t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2ld:%.2ld:%.2ld", t / 3600, (t / 60) % 60, ((t % 60) * 100) / 60);
    return text;
}

// A negative count stands for a split without a time and shows as dashes.
std::string SplitTimeText(long frames) { return frames < 0 ? "--:--:--" : ReplayTimeText(frames); }

SingleReplay::SingleReplay() : record{} {}

// Only a block of exactly kReplayBytes is taken; on refusal the record held before stays.
bool SingleReplay::LoadRecord(const uint8_t* bytes, int size) {
    if (!bytes || size != kReplayBytes) return false;
    std::memcpy(record, bytes, kReplayBytes);
    return true;
}

}  // namespace Game
