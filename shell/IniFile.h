// The settings screen's writer of dravik.ini: the changed keys set in place (or
// added at the end), every other byte of the file kept, the file replaced whole.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ISaveFileIO;

namespace SDL_Stub {

// Keys with their new value texts, in the order they are written.
using IniChanges = std::vector<std::pair<std::string, std::string>>;

// The text of a configuration file with changes made: for each key, the line the
// reader takes its value from (the last one that sets it) gets the new value, kept
// after the key, the "=" and the blanks of that line (of a number, only the number is
// replaced, so a remark after it stays); a key no line sets gets a line "key=value" at
// the end, in the file's own line ends. Every other byte stays as it was.
std::string RewriteIniText(const std::string& text, const IniChanges& changes);

// Reads path (a missing file is empty), makes the changes and writes the result
// whole: path.tmp, pushed to the disk, renamed over path. false when any step fails;
// path is then as it was and path.tmp is gone.
bool WriteIniChanges(ISaveFileIO& io, const char* path, const IniChanges& changes);

}  // namespace SDL_Stub
