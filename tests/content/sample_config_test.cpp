// The run folder's dravik.ini as the game reads it: a 960 x 720 window and mode-menu
// entries whose names fit the menu (a name of ten or more characters would leave its
// entry blank), the other keys at their built-in defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "game/rules/ModeNames.h"
#include "shell/Config.h"
#include "tools/content/Catalog.h"

namespace {

TEST(SampleConfig, AsksForA960By720WindowAndNamesEveryModeEntry) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("dravik-sample-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(path, std::ios::binary) << Content::DefaultConfigText();
    SDL_Stub::CConfig sample;
    ASSERT_TRUE(sample.Load(path.string().c_str()));
    SDL_Stub::CConfig defaults;
    defaults.Load("/nonexistent/dravik.ini");
    std::filesystem::remove(path);

    EXPECT_EQ(sample.GetInt("width"), 960);
    EXPECT_EQ(sample.GetInt("height"), 720);
    const char* const names[] = {"BEGINNER", "NORMAL", "GARBAGE", "GRADED", "20G", "DOUBLES"};
    Game::ModeNames modeNames;
    for (int k = 0; k < 6; ++k) {
        const std::string key = "mode" + std::to_string(k + 1);
        SCOPED_TRACE(key);
        EXPECT_STREQ(sample.GetString(key.c_str()), names[k]);
        modeNames.Set(k, sample.GetString(key.c_str()));
        EXPECT_STREQ(modeNames.Name(k), names[k]) << "the menu keeps the name";
    }
    for (const char* key : {"key_type_pl1", "key_type_pl2", "type", "offset", "sound_buffer", "samplerate",
                            "bg_brightness", "player1_keyA", "player2_keyC"}) {
        EXPECT_EQ(sample.GetInt(key), defaults.GetInt(key)) << key;
    }
    EXPECT_STREQ(sample.GetString("player1_name"), defaults.GetString("player1_name"));
}

}  // namespace
