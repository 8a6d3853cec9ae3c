// The configuration file: defaults, line syntax, prefix keys, clamping, line ends, and
// the treatment of values longer than a record holds.
#include "shell/Config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using SDL_Stub::CConfig;

void Load(CConfig& config, const std::string& text) { config.LoadText(text.data(), text.size()); }

TEST(Config, AnEmptyOrBlankFileGivesTheDefaults) {
    for (const std::string text : {"", "\n\n\n", "   \r\n\t\n"}) {
        CConfig c;
        Load(c, text);
        EXPECT_STREQ(c.GetString("player1_name"), "NANASI");
        EXPECT_STREQ(c.GetString("mode6"), "MODE 6");
        EXPECT_STREQ(c.GetString("data"), "");
        EXPECT_EQ(c.GetInt("player1_keyC"), 2);
        EXPECT_EQ(c.GetInt("key_type_pl1"), 1);
        EXPECT_EQ(c.GetInt("key_type_pl2"), 2);
        EXPECT_EQ(c.GetInt("width"), 320);
        EXPECT_EQ(c.GetInt("height"), 240);
        EXPECT_EQ(c.GetInt("type"), 0);
        EXPECT_EQ(c.GetInt("offset"), 0);
        EXPECT_EQ(c.GetInt("sound_buffer"), 256);
        EXPECT_EQ(c.GetInt("samplerate"), 22050);
        EXPECT_EQ(c.GetInt("bg_brightness"), 6);
        EXPECT_EQ(c.GetInt("master_gain"), 100);  // the mix as it is
        EXPECT_EQ(c.GetInt("volume"), 1);
        EXPECT_EQ(c.GetInt("hints"), 0);
        EXPECT_EQ(c.GetInt("block_style"), 0);
        EXPECT_STREQ(c.GetString("player1_left"), "");  // no named key: the layout row holds
        EXPECT_EQ(c.GetInt("no_such_key"), 0);
        EXPECT_EQ(c.GetString("no_such_key"), nullptr);
    }
}

TEST(Config, AMissingFileLeavesTheDefaultsAndReportsFalse) {
    CConfig c;
    EXPECT_FALSE(c.Load("/nonexistent/dravik.ini"));
    EXPECT_EQ(c.GetInt("width"), 320);
    EXPECT_STREQ(c.GetString("mode1"), "MODE 1");
}

TEST(Config, NumbersAreReadUpToTheFirstOtherCharacterAndClamped) {
    const struct {
        const char* line;
        const char* key;
        int expected;
    } cases[] = {
        {"width=1024", "width", 1024},
        {"width=100", "width", 320},
        {"width=abc", "width", 320},
        {"width=", "width", 320},          // nothing after "=": the line sets nothing
        {"width=   ", "width", 320},
        {"width = 640", "width", 640},      // anything between key and "="
        {"widthXYZ=800", "width", 800},
        {"width 800", "width", 320},        // no "=": not set
        {"width=2560", "width", 2560},      // the maximum itself
        {"width=99999", "width", 2560},
        {"master_gain=400", "master_gain", 400},
        {"master_gain=5", "master_gain", 10},
        {"master_gain=5000", "master_gain", 800},
        {"offset=-16", "offset", -16},
        {"offset=-40", "offset", -32},
        {"offset=+5", "offset", 0},         // "+" is not a digit
        {"type=1 full screen please", "type", 1},
        {"type=2", "type", 2},              // the desktop-sized full screen
        {"type=3", "type", 2},
        {"vsync=1", "vsync", 1},
        {"vsync=7", "vsync", 1},
        {"samplerate=48000", "samplerate", 44100},
        {"key_type_pl1=9", "key_type_pl1", 4},
        {"key_type_pl1=-1", "key_type_pl1", 0},
        {" width=640", "width", 320},       // the key must start in the first column
        {"Width=640", "width", 320},        // keys are case-sensitive
        {"width=00000000640", "width", 320},  // cut to 7 characters: "0000000"
        {"width=123456789012345678901234567890", "width", 2560},
        {"offset=-123456789012345678901234567890", "offset", -32},
    };
    for (const auto& c : cases) {
        CConfig config;
        Load(config, std::string(c.line) + "\n");
        EXPECT_EQ(config.GetInt(c.key), c.expected) << c.line;
    }
}

TEST(Config, KeysMatchAsPrefixesAndTheLastLineWins) {
    CConfig c;
    Load(c, "mode10=Ten\nmode7=X\nheight=768\nheight=600\ndata=whatever\nunknown=1\n");
    EXPECT_STREQ(c.GetString("mode1"), "Ten");
    EXPECT_EQ(c.GetString("mode7"), nullptr) << "no key can be added";
    EXPECT_EQ(c.GetInt("height"), 600);
    EXPECT_STREQ(c.GetString("data"), "whatever");
}

TEST(Config, TextValuesKeepTrailingBlanksAndDropLeadingOnes) {
    CConfig c;
    Load(c, "player1_name=   ACE  \r\nplayer2_name=B=C\n");
    EXPECT_STREQ(c.GetString("player1_name"), "ACE  ");
    EXPECT_STREQ(c.GetString("player2_name"), "B=C") << "the first = ends the key";
}

TEST(Config, CrLfAndLfFilesReadTheSame) {
    const std::string lf = "width=800\nheight=600\nplayer1_name=ZED\ntype=1\n";
    std::string crlf;
    for (char ch : lf) crlf += (ch == '\n') ? std::string("\r\n") : std::string(1, ch);
    CConfig a, b;
    Load(a, lf);
    Load(b, crlf);
    for (const char* key : {"width", "height", "type"}) EXPECT_EQ(a.GetInt(key), b.GetInt(key)) << key;
    EXPECT_STREQ(b.GetString("player1_name"), "ZED");
    // No final line end, and a lone CR: each trailing character goes only when it is last.
    CConfig c;
    Load(c, "player1_name=A\r\r\nwidth=640");
    EXPECT_STREQ(c.GetString("player1_name"), "A\r");
    EXPECT_EQ(c.GetInt("width"), 640);
}

TEST(Config, LongValuesAreCutToWhatTheRecordHolds) {
    CConfig c;
    Load(c, "player1_name=ABCDEFGHIJKLMNOPQRSTUVWXYZ\nmode2=0123456789012345678901234\n");
    EXPECT_STREQ(c.GetString("player1_name"), "ABCDEFGHIJKLMNOPQRSTUVW") << "23 characters";
    EXPECT_STREQ(c.GetString("mode2"), "01234567890123456789012");
    // A cut number value leaves its range intact.
    Load(c, "height=12345678\n");
    EXPECT_STREQ(c.GetString("height"), "1234567");
    EXPECT_EQ(c.GetInt("height"), 1920);
}

TEST(Config, OverLongLinesAreReadAsSeveralLines) {
    // 255 characters make one line; the rest of the physical line is a line of its own.
    const std::string filler = "player1_name=" + std::string(255 - 13, 'x');
    CConfig c;
    Load(c, filler + "width=640\n");
    EXPECT_EQ(c.GetInt("width"), 640);
    EXPECT_STREQ(c.GetString("player1_name"), std::string(23, 'x').c_str());
}

TEST(Config, LoadReadsAFile) {
    const std::string path = testing::TempDir() + "config_test.ini";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("width=1024\r\nheight=768\r\nmode3=Trial\r\n", f);
    std::fclose(f);
    CConfig c;
    EXPECT_TRUE(c.Load(path.c_str()));
    EXPECT_EQ(c.GetInt("width"), 1024);
    EXPECT_EQ(c.GetInt("height"), 768);
    EXPECT_STREQ(c.GetString("mode3"), "Trial");
    // A second Load starts again from the defaults.
    EXPECT_FALSE(c.Load((path + ".missing").c_str()));
    EXPECT_EQ(c.GetInt("width"), 320);
    std::remove(path.c_str());
}

}  // namespace
