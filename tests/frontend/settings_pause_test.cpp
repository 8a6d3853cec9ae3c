// The settings screen in the whole game, P's pause and the title's second Esc: a
// typed name goes into the next stored record, a settings file that cannot be
// written is said on screen and loses nothing, a paused game records exactly what
// an unpaused one does, and only a second Esc within two seconds quits over a
// waiting game (writing the save as any quit does).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "game/engine/Replay.h"
#include "game/rules/SinglePlay.h"
#include "save/SaveArchive.h"
#include "tests/frontend/FrontendHarness.h"

using namespace FrontendTest;

namespace {

constexpr int kF10 = 10;
constexpr int kReturnSymbol = 13;
constexpr int kNameRow = 7;  // "1P NAME"

std::string TempPath(const std::string& name) { return testing::TempDir() + name; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void StartModeOne(Harness& h) {
    h.Tap(0, kA);  // leave the title
    h.Tap(0, kA);  // join
    h.Tap(0, kA);  // mode 1 starts at once
    ASSERT_EQ(h.Main().players[0].Flow().state, Game::kSingleStatePlaying);
}

void TypeName(Harness& h, const std::string& name) {
    h.TapSystem(kF10);
    ASSERT_EQ(h.Main().State(), Game::kMainSettings);
    for (int i = 0; i < kNameRow; ++i) h.Tap(0, kDown);
    h.Tap(0, kA);
    for (char c : name) h.TypeKey(c);
    h.TypeKey(kReturnSymbol);
    KeepScreenshot(h.Surface(), "settings_screen");
    h.TapSystem(kF10);
}

// Plays side 1 with a fixed pattern of buttons, one step per update of the side
// (so a pause does not move the pattern on), until past the first GAME OVER frame;
// from frame pauseAt, P holds the game for pauseFrames frames.
std::vector<uint8_t> PlayAndStore(Harness& h, int pauseAt, int pauseFrames) {
    ScriptedKeys& keys = h.Keys();
    const Game::CSinglePlay& side = h.Main().players[0];
    const Button pattern[] = {kLeft, kA, kRight, kB, kUp, kLeft, kC, kRight, kDown, kUp};
    int frames = 0;
    int updates = 0;
    int lastState = -1, lastStateFrames = -1;
    int heldPlayTime = -1;
    const int resumeAt = pauseAt + pauseFrames;
    const bool over = h.RunUntil(
        [&] {
            if (side.Flow().state != lastState || side.Flow().stateFrames != lastStateFrames) ++updates;
            lastState = side.Flow().state;
            lastStateFrames = side.Flow().stateFrames;
            ++frames;
            bool& pause = keys.systemDown[kSysKeyStudioPause];
            pause = pauseAt > 0 && (frames == pauseAt || frames == resumeAt);
            if (pauseAt > 0 && frames == pauseAt + 2) {
                EXPECT_TRUE(h.Main().paused);
                heldPlayTime = side.Sheet().playTime;
            }
            if (pauseAt > 0 && frames == resumeAt - 1) {
                EXPECT_EQ(side.Sheet().playTime, heldPlayTime) << "the clock stands while paused";
            }
            if (pauseAt > 0 && frames == resumeAt + 2) {
                EXPECT_FALSE(h.Main().paused);
            }
            for (bool& b : keys.buttonDown[0]) b = false;
            keys.buttonDown[0][pattern[(updates / 4) % 10]] = true;
            return side.Flow().state == Game::kSingleStateGameOver && side.Flow().stateFrames > 1;
        },
        40000);
    for (bool& b : keys.buttonDown[0]) b = false;
    EXPECT_TRUE(over);
    std::vector<uint8_t> record(Game::kReplayBytes);
    int length = Game::kReplayBytes;
    EXPECT_TRUE(h.Main().saveArchive->GetItem(0, record.data(), length));
    return record;
}

TEST(SettingsInTheGame, TheNameTypedOnTheSettingsScreenIsTheNameOfTheNextStoredRecord) {
    ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath();
    const std::string ini = TempPath("settings-name.ini");
    std::remove(ini.c_str());
    Harness h("settings-name", Harness::Archive::kOpenGenerated, ini);
    h.TapSystem(kF10);
    h.TapSystem(kF10);
    EXPECT_FALSE(std::ifstream(ini).good()) << "a visit that changes nothing writes nothing";
    TypeName(h, "zoe");
    EXPECT_EQ(h.Main().State(), Game::kMainTitle);
    StartModeOne(h);
    const std::vector<uint8_t> record = PlayAndStore(h, -1, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 40), "ZOE");
    EXPECT_EQ(ReadFile(ini), "player1_name=ZOE\n");
    std::remove(ini.c_str());
}

TEST(SettingsInTheGame, ASettingsFileThatCannotBeWrittenIsSaidOnScreenAndTheRunKeepsTheChange) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("settings-refused", Harness::Archive::kOpenGenerated, "/nonexistent-folder/dravik.ini");
    h.Frames(2);
    const std::vector<uint16_t> before = PixelsOf(h.Surface());
    TypeName(h, "kim");
    EXPECT_TRUE(h.Main().Settings().SaveFailed());
    EXPECT_STREQ(h.Main().players[0].Flow().playerName, "KIM");
    const std::vector<uint16_t> after = PixelsOf(h.Surface());
    // The notice's line (rows 9..14) is all that tells the two title pictures apart
    // (the title's glow grows with its frames, so compare the notice's rows only).
    int changedInNotice = 0;
    for (int y = 9; y < 15; ++y) {
        for (int x = 0; x < 320; ++x) changedInNotice += before[size_t(y * 320 + x)] != after[size_t(y * 320 + x)];
    }
    EXPECT_GT(changedInNotice, 100);
    KeepScreenshot(h.Surface(), "settings_not_saved");
}

TEST(SettingsInTheGame, APausedGameRecordsWhatTheSameInputsRecordWithoutThePause) {
    ASSERT_TRUE(OpenGeneratedArchive());
    std::vector<uint8_t> plain, paused;
    {
        Harness h("pause-plain");
        StartModeOne(h);
        plain = PlayAndStore(h, -1, 0);
    }
    {
        Harness h("pause-held");
        StartModeOne(h);
        paused = PlayAndStore(h, 150, 300);
        KeepScreenshot(h.Surface(), "paused_game_over");
    }
    // Everything but the recording's date and time (bytes 34..39).
    ASSERT_EQ(plain.size(), paused.size());
    EXPECT_TRUE(std::equal(plain.begin() + 40, plain.end(), paused.begin() + 40));
    EXPECT_GT(plain[72] | plain[73] << 8, 150) << "the game ran past the pause";
}

TEST(SettingsInTheGame, OverAWaitingGameOnlyASecondEscWithinTwoSecondsQuitsAndTheSaveIsWritten) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("double-esc");
    // A record in memory that only the save at the end of the run writes.
    std::vector<uint8_t> record(Game::kReplayBytes, 0);
    std::memcpy(record.data(), "Replay File V1.7", 17);
    ASSERT_TRUE(h.Main().saveArchive->AppendItem(record.data(), int(record.size())));
    StartModeOne(h);
    h.Frames(30);
    h.TapSystem(kSysKeyEscape);  // the game waits under the title
    ASSERT_EQ(h.Main().State(), Game::kMainTitle);
    ASSERT_TRUE(h.Main().GameWaits());

    h.TapSystem(kSysKeyEscape);
    EXPECT_FALSE(h.quitRequested);
    EXPECT_GT(h.Main().quitConfirmFrames, 0);
    h.Frames(3 * 60);
    h.TapSystem(kSysKeyEscape);  // three seconds later: asks again
    EXPECT_FALSE(h.quitRequested);
    h.Frames(60);
    h.TapSystem(kSysKeyEscape);  // within two seconds of that: quits
    EXPECT_TRUE(h.quitRequested);

    h.Shutdown();
    SaveArchive written;
    EXPECT_TRUE(written.ReadFile(h.SavePath().c_str())) << "the quit writes the save archive as ever";
    EXPECT_EQ(written.count, 1);
}

TEST(SettingsInTheGame, MenusOverAGameInProgressSayThatItWaitsAndGoBackToIt) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("game-waits");
    StartModeOne(h);
    h.Frames(30);
    for (int key : {6, 7, kF10}) {
        const int playTime = h.Main().players[0].Sheet().playTime;
        h.TapSystem(key);
        EXPECT_NE(h.Main().State(), Game::kMainSinglePlay) << "F" << key;
        EXPECT_GT(h.Main().gameWaitsFrames, 0) << "F" << key;
        h.Frames(20);
        h.TapSystem(key);
        EXPECT_EQ(h.Main().State(), Game::kMainSinglePlay) << "F" << key;
        EXPECT_EQ(h.Main().players[0].Flow().state, Game::kSingleStatePlaying) << "F" << key;
        EXPECT_LE(h.Main().players[0].Sheet().playTime - playTime, 4) << "the game waited under F" << key;
        h.Frames(130);
    }
    // Over no game at all the menus say nothing of the kind.
    Harness idle("no-game-waits");
    idle.TapSystem(6);
    EXPECT_EQ(idle.Main().gameWaitsFrames, 0);
}

TEST(SettingsInTheGame, WithoutAWaitingGameEscOnTheTitleQuitsAtOnce) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("single-esc");
    h.Frames(5);
    h.TapSystem(kSysKeyEscape);
    EXPECT_TRUE(h.quitRequested);
}

}  // namespace
