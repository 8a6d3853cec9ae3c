// The configuration: the built-in table of settings, the line reader with its
// prefix matching, and the clamped number look-up.
#include "shell/Config.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace SDL_Stub {
namespace {

enum class Kind { kText, kNumber };

struct BuiltIn {
    const char* key;
    Kind kind;
    const char* value;
    const char* minimum;
    const char* maximum;
};

// key, kind, default, minimum, maximum (numbers as decimal text; ranges apply to GetInt)
constexpr BuiltIn kBuiltIns[] = {
    {"player1_name", Kind::kText, "NANASI", "NANASI", "NANASI"},
    {"player2_name", Kind::kText, "NANASI", "NANASI", "NANASI"},
    {"mode1", Kind::kText, "MODE 1", "", ""},
    {"mode2", Kind::kText, "MODE 2", "", ""},
    {"mode3", Kind::kText, "MODE 3", "", ""},
    {"mode4", Kind::kText, "MODE 4", "", ""},
    {"mode5", Kind::kText, "MODE 5", "", ""},
    {"mode6", Kind::kText, "MODE 6", "", ""},
    {"player1_keyA", Kind::kNumber, "0", "0", "15"},
    {"player1_keyB", Kind::kNumber, "1", "0", "15"},
    {"player1_keyC", Kind::kNumber, "2", "0", "15"},
    {"player2_keyA", Kind::kNumber, "0", "0", "15"},
    {"player2_keyB", Kind::kNumber, "1", "0", "15"},
    {"player2_keyC", Kind::kNumber, "2", "0", "15"},
    {"key_type_pl1", Kind::kNumber, "1", "0", "4"},
    {"key_type_pl2", Kind::kNumber, "2", "0", "4"},
    {"width", Kind::kNumber, "320", "320", "2560"},
    {"height", Kind::kNumber, "240", "240", "1920"},
    // type: 0 window, 1 full screen of width x height, 2 (the game's own addition) a full
    // screen at the desktop's own size.
    {"type", Kind::kNumber, "0", "0", "2"},
    {"offset", Kind::kNumber, "0", "-32", "32"},
    {"sound_buffer", Kind::kNumber, "256", "256", "1024"},
    {"samplerate", Kind::kNumber, "22050", "22050", "44100"},
    {"bg_brightness", Kind::kNumber, "6", "0", "7"},
    {"data", Kind::kText, "", "", ""},
    // The game's own additions. master_gain: the gain of the whole mix in percent; 100 is
    // the mix as it is, anything else passes the mixer's limiter.
    {"master_gain", Kind::kNumber, "100", "10", "800"},
    // race_best: 1 lets a held C on the mode menu start a race against the mode's best replay;
    // 2 races it too, with each split against the section's gold split instead.
    {"race_best", Kind::kNumber, "0", "0", "2"},
    // One key per player button, named as the settings screen names keys ("Left",
    // "Keypad 1", "M"); an empty or unknown name leaves the layout row's key.
    {"player1_up", Kind::kText, "", "", ""},
    {"player1_down", Kind::kText, "", "", ""},
    {"player1_left", Kind::kText, "", "", ""},
    {"player1_right", Kind::kText, "", "", ""},
    {"player1_a", Kind::kText, "", "", ""},
    {"player1_b", Kind::kText, "", "", ""},
    {"player1_c", Kind::kText, "", "", ""},
    {"player2_up", Kind::kText, "", "", ""},
    {"player2_down", Kind::kText, "", "", ""},
    {"player2_left", Kind::kText, "", "", ""},
    {"player2_right", Kind::kText, "", "", ""},
    {"player2_a", Kind::kText, "", "", ""},
    {"player2_b", Kind::kText, "", "", ""},
    {"player2_c", Kind::kText, "", "", ""},
    // volume: the volume level the run starts at, 1 loudest .. 8 quietest.
    {"volume", Kind::kNumber, "1", "1", "8"},
    // hints: 1 names the keys on the title and shows the replay studio's line at once.
    {"hints", Kind::kNumber, "0", "0", "1"},
    // block_style: 1 marks each piece's blocks with a pattern of its own.
    {"block_style", Kind::kNumber, "0", "0", "1"},
    // vsync: 1 presents through OpenGL with the swap waiting for the vertical blank.
    {"vsync", Kind::kNumber, "0", "0", "1"},
};
static_assert(sizeof(kBuiltIns) / sizeof(kBuiltIns[0]) == CConfig::kBuiltInRecords, "one record per built-in setting");

// An optional "-" and decimal digits, up to the first other character; no digits is 0.
// Saturates instead of overflowing (a text setting may hold 23 digits).
int ReadNumber(const char* text) {
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (v < 10000000000LL) v = v * 10 + (*text - '0');
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL - 1) return -2147483647 - 1;
    return int(v);
}

// Copies at most maxChars characters of text into the record's value, NUL-terminated.
// Values beyond the record are cut: a text keeps its first 23 characters, a number its
// first 7, which never changes the clamped result of a plain number (any 8-digit
// number is beyond every range, and so are its first 7 digits).
void SetValue(ConfigRecord& record, const char* text, size_t maxChars) {
    // Addressed through the record's bytes: a text value runs on over minimum and maximum.
    char* value = reinterpret_cast<char*>(&record) + offsetof(ConfigRecord, value);
    size_t n = std::strlen(text);
    if (n > maxChars) n = maxChars;
    std::memcpy(value, text, n);
    value[n] = '\0';
}

}  // namespace

CConfig::CConfig() {}

CConfig::~CConfig() { delete[] store; }

CConfig& TheConfig() {
    static CConfig config;
    return config;
}

void CConfig::LoadDefaults() {
    if (store == nullptr) store = new ConfigRecord[kRecords];
    std::memset(store, 0, sizeof(ConfigRecord) * kRecords);
    for (int i = 0; i < kBuiltInRecords; ++i) {
        const BuiltIn& b = kBuiltIns[i];
        ConfigRecord& r = store[i];
        std::snprintf(r.key, sizeof(r.key), "%s", b.key);
        std::snprintf(r.minimum, sizeof(r.minimum), "%s", b.minimum);
        std::snprintf(r.maximum, sizeof(r.maximum), "%s", b.maximum);
        SetValue(r, b.value, b.kind == Kind::kText ? kMaxTextValue : kMaxNumberValue);
    }
}

const char* ValueSetByLine(const char* line, const char* key) {
    const size_t keyLength = std::strlen(key);
    // A longer key in the file also matches: "mode10=X" sets mode1.
    if (std::strncmp(line, key, keyLength) != 0) return nullptr;
    const char* equals = std::strchr(line + keyLength, '=');
    if (equals == nullptr) return nullptr;
    const char* value = equals + 1;
    while (*value == ' ') ++value;
    return *value == '\0' ? nullptr : value;
}

bool IsBuiltInKey(const char* key) {
    for (const BuiltIn& b : kBuiltIns) {
        if (std::strcmp(b.key, key) == 0) return true;
    }
    return false;
}

void CConfig::ApplyLine(char* line) {
    size_t length = std::strlen(line);
    // One trailing LF, then one CR, then one LF, each only when it is last at that moment.
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';

    for (int i = 0; i < kBuiltInRecords; ++i) {
        const BuiltIn& b = kBuiltIns[i];
        const char* value = ValueSetByLine(line, b.key);
        if (value == nullptr) continue;
        // The built-in records keep their slots, so record i is the one with this key.
        if (store[i].key[0] == '\0' || std::strcmp(store[i].key, b.key) != 0) continue;
        SetValue(store[i], value, b.kind == Kind::kText ? kMaxTextValue : kMaxNumberValue);
    }
}

void CConfig::LoadText(const char* text, size_t length) {
    LoadDefaults();
    // Lines of at most 255 characters, as fgets into a 256-byte buffer reads them: a
    // longer line comes in pieces, each taken as a line of its own.
    char line[kMaxLineChars + 1];
    size_t at = 0;
    while (at < length) {
        size_t n = 0;
        while (n < kMaxLineChars && at < length) {
            const char c = text[at++];
            line[n++] = c;
            if (c == '\n') break;
        }
        line[n] = '\0';
        ApplyLine(line);
    }
}

bool CConfig::Load(const char* path) {
    LoadDefaults();
    // Only a regular file is read: a pipe would keep the game waiting for a writer
    // before its window opens, and a device such as /dev/zero never ends.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return false;
    if (!std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "%s is not a regular file: it is not read, and the built-in settings stand.\n", path);
        return false;
    }
    // Text mode: the Windows build sees CR LF as LF, like the line reader expects.
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr) return false;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, n);
    std::fclose(f);
    LoadText(text.data(), text.size());
    return true;
}

const ConfigRecord* CConfig::Find(const char* key) const {
    if (store == nullptr) return nullptr;
    for (int i = 0; i < kRecords; ++i) {
        if (store[i].key[0] != '\0' && std::strcmp(store[i].key, key) == 0) return &store[i];
    }
    return nullptr;
}

int CConfig::GetInt(const char* key) const {
    const ConfigRecord* r = Find(key);
    if (r == nullptr) return 0;
    const int v = ReadNumber(reinterpret_cast<const char*>(r) + offsetof(ConfigRecord, value));
    const int lo = ReadNumber(r->minimum);
    const int hi = ReadNumber(r->maximum);
    if (v < lo) return lo;
    if (v >= hi) return hi;
    return v;
}

const char* CConfig::GetString(const char* key) const {
    const ConfigRecord* r = Find(key);
    return r == nullptr ? nullptr : reinterpret_cast<const char*>(r) + offsetof(ConfigRecord, value);
}

}  // namespace SDL_Stub
