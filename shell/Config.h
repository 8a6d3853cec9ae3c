// SDL_Stub::CConfig: the key=value configuration file, read once at start-up into
// 40-byte setting records, answered by key with clamped numbers and texts.
#pragma once

#include <cstddef>

namespace SDL_Stub {

// One setting as stored: key, value, minimum, maximum, each NUL-terminated text. A text
// setting's value may run on over the (unused) minimum and maximum: up to 23 characters.
struct ConfigRecord {
    char key[16];
    char value[8];
    char minimum[8];
    char maximum[8];
};
static_assert(sizeof(ConfigRecord) == 40, "a setting record is 40 bytes");

class CConfig {
public:
    static constexpr int kRecords = 256;
    static constexpr int kBuiltInRecords = 44;
    static constexpr size_t kMaxTextValue = 23;    // value + minimum + maximum less the NUL
    static constexpr size_t kMaxNumberValue = 7;   // the value field less the NUL
    static constexpr size_t kMaxLineChars = 255;   // longer lines are read in pieces

    CConfig();
    virtual ~CConfig();
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    // Fills the store from the built-in defaults, then from the file; false when the
    // file cannot be opened (the defaults then stand).
    bool Load(const char* path);
    // The same from text already in memory (length bytes, NULs allowed).
    void LoadText(const char* text, size_t length);

    // The clamped number of key; 0 when no record has that key.
    int GetInt(const char* key) const;
    // The value text of key, valid until the next Load; null when no record has that key.
    const char* GetString(const char* key) const;

private:
    void LoadDefaults();
    void ApplyLine(char* line);
    const ConfigRecord* Find(const char* key) const;

    ConfigRecord* store = nullptr;  // kRecords records, allocated by the first Load
};

// Where the value that line (without its line end) gives key begins, or null when the
// line does not set key: the reader's own rule, shared with the settings writer.
const char* ValueSetByLine(const char* line, const char* key);
// Whether key is one of the settings the reader knows.
bool IsBuiltInKey(const char* key);

// The program-wide configuration.
CConfig& TheConfig();

}  // namespace SDL_Stub
