// The settings writer: the line that sets a key gets the new value, a key no line
// sets is added, every other byte stays, the file read back gives the new values,
// and a failed write leaves the old file as it was.
#include "shell/IniFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "save/SaveFileIO.h"
#include "shell/Config.h"

namespace {

using SDL_Stub::IniChanges;
using SDL_Stub::RewriteIniText;

TEST(IniFile, TheLineTheReaderTakesGetsTheValueAndNothingElseMoves) {
    const struct {
        const char* before;
        IniChanges changes;
        const char* after;
    } cases[] = {
        // Comments, unknown keys and blank lines stay; the value follows the line's own "=" and blanks.
        {"# my settings\nwidth = 640\nfoo=bar\n\nheight=480\n", {{"width", "960"}, {"height", "720"}},
         "# my settings\nwidth = 960\nfoo=bar\n\nheight=720\n"},
        // A key set twice: the reader keeps the last line, so that one changes.
        {"volume=3\nvolume=5\n", {{"volume", "2"}}, "volume=3\nvolume=2\n"},
        // A remark after a number stays; a text value is the whole rest of the line.
        {"type=0 window\nplayer1_name=  BOB  \n", {{"type", "1"}, {"player1_name", "ALICE"}},
         "type=1 window\nplayer1_name=  ALICE\n"},
        // A line that sets nothing ("width=" or no "=") is left; the key is added at the end.
        {"width=\nheight 480\n", {{"width", "640"}, {"height", "480"}}, "width=\nheight 480\nwidth=640\nheight=480\n"},
        // CR LF files get CR LF lines; a last line without its line end gets one first.
        {"a=1\r\nwidth=640", {{"width", "960"}, {"player1_left", "Left"}}, "a=1\r\nwidth=960\r\nplayer1_left=Left\r\n"},
        {"mode1=X", {{"hints", "1"}}, "mode1=X\nhints=1\n"},
        {"", {{"player1_left", "Left"}}, "player1_left=Left\n"},
        // The reader's prefix rule: "mode10=X" is the line that sets mode1.
        {"mode10=X\n", {{"mode1", "EASY"}}, "mode10=EASY\n"},
        // A number that was not one is replaced whole.
        {"width=abc\n", {{"width", "960"}}, "width=960\n"},
        // Line ends in a value would start lines of their own.
        {"", {{"player1_name", "A\nwidth=9"}}, "player1_name=Awidth=9\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(RewriteIniText(c.before, c.changes), c.after) << c.before;
}

TEST(IniFile, TheFileReadBackGivesTheNewValuesAndTheOldOnesElsewhere) {
    const std::string longLine(300, 'x');
    const std::string before = "width=640\n" + longLine + "\nplayer2_name=ZED\nbg_brightness=3\n";
    const std::string after = RewriteIniText(before, {{"width", "1280"}, {"bg_brightness", "7"}, {"player1_c", "Space"}});
    SDL_Stub::CConfig config;
    config.LoadText(after.data(), after.size());
    EXPECT_EQ(config.GetInt("width"), 1280);
    EXPECT_EQ(config.GetInt("bg_brightness"), 7);
    EXPECT_STREQ(config.GetString("player1_c"), "Space");
    EXPECT_STREQ(config.GetString("player2_name"), "ZED");
    EXPECT_EQ(after.compare(0, before.size(), before), 0)
        << "past a line the reader takes in pieces, changes are added at the end and the file stays as it was";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Real files in a folder that refuses new ones.
class RefusingFolder : public StdSaveFileIO {
public:
    void* Open(const char* path, const char* mode) override {
        return mode[0] == 'w' ? nullptr : StdSaveFileIO::Open(path, mode);
    }
};

TEST(IniFile, TheFileIsReplacedWholeOrLeftAsItWas) {
    const std::string path = testing::TempDir() + "ini_file_test.ini";
    const std::string before = "# keep me\r\nwidth=640\r\nunknown_key=1\r\n";
    WriteFile(path, before);
    RefusingFolder refusing;
    EXPECT_FALSE(SDL_Stub::WriteIniChanges(refusing, path.c_str(), {{"width", "960"}}));
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());

    EXPECT_TRUE(SDL_Stub::WriteIniChanges(StdSaveFileIO::Instance(), path.c_str(), {{"width", "960"}}));
    EXPECT_EQ(ReadFile(path), "# keep me\r\nwidth=960\r\nunknown_key=1\r\n");
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());
    std::remove(path.c_str());

    EXPECT_TRUE(SDL_Stub::WriteIniChanges(StdSaveFileIO::Instance(), path.c_str(), {{"hints", "1"}}))
        << "a missing file is written afresh";
    EXPECT_EQ(ReadFile(path), "hints=1\n");
    std::remove(path.c_str());
}

}  // namespace
