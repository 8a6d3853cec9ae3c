// The music that follows the sides and the danger warning, checked through the
// sound bank's voices: which one plays and at what volume.
#include <gtest/gtest.h>

#include <string>

#include "frontend/Main.h"
#include "game/engine/ModeRules.h"
#include "game/engine/Play.h"
#include "game/rules/SinglePlay.h"
#include "tests/frontend/FrontendHarness.h"
#include "tests/rules/PlayTestAccess.h"

using namespace FrontendTest;

namespace {

class FrontendMusicTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath(); }

    // Joins side `player` and starts mode 1 (menu index 0) at level 0.
    static void StartModeOne(Harness& h, int player) {
        h.Tap(player, kA);
        h.Tap(player, kA);
    }
    // Runs until side `player` has a piece in play after READY and GO.
    static void RunPastReadyGo(Harness& h, int player) {
        const Game::CPlay& play = h.Main().players[player].Play();
        ASSERT_TRUE(h.RunUntil([&] { return play.previousPhase >= Game::kPhaseActive; }, 400));
    }
    // Twelve blocks in rows 2 to 5, enough for the danger warning. They sit away
    // from the spawn columns, so the piece in play stays free.
    static void FillTopRows(Game::CWell& well) {
        for (int y = 2; y <= 5; ++y) {
            for (int x : {1, 2, 9}) well.cells[y][x] = 2;
        }
    }
};

TEST_F(FrontendMusicTest, MenuMusicFadesFastDuringReadyAndGoThenTheModeMusicStarts) {
    Harness h("music-menu");
    h.Tap(0, kA);  // leave the title
    h.Tap(0, kA);  // join: mode menu
    EXPECT_TRUE(h.IsPlaying("SND_MENU"));
    EXPECT_EQ(h.VolumeOf("SND_MENU"), 192);

    h.Tap(0, kA);  // mode 1 starts at once
    ASSERT_EQ(h.Main().players[0].Play().previousPhase, Game::kPhaseReady);
    const int before = h.VolumeOf("SND_MENU");
    h.Frame();
    EXPECT_EQ(h.VolumeOf("SND_MENU"), before - 6);

    RunPastReadyGo(h, 0);
    h.Frame();
    EXPECT_FALSE(h.IsPlaying("SND_MENU"));
    EXPECT_TRUE(h.IsPlaying("SND_M000"));
    EXPECT_EQ(h.VolumeOf("SND_M000"), 192);
}

TEST_F(FrontendMusicTest, TheMusicFadesSlowlyAheadOfASectionAndTheNextSectionBringsItsOwn) {
    Harness h("music-fade");
    h.Tap(0, kA);
    StartModeOne(h, 0);
    RunPastReadyGo(h, 0);
    Fields(h.Main().players[0]).play.level = 200;
    h.Frame();
    EXPECT_TRUE(h.IsPlaying("SND_M700"));
    EXPECT_EQ(h.VolumeOf("SND_M700"), 192);
    Fields(h.Main().players[0]).play.level = 285;
    h.Frame();
    EXPECT_EQ(h.VolumeOf("SND_M700"), 188);
    h.Frame();
    EXPECT_EQ(h.VolumeOf("SND_M700"), 184);
    // Row 0, column 3: the fourth music of the set, from the start at full volume.
    Fields(h.Main().players[0]).play.level = 300;
    h.Frame();
    EXPECT_FALSE(h.IsPlaying("SND_M000"));
    EXPECT_TRUE(h.IsPlaying("SND_M900"));
    EXPECT_EQ(h.VolumeOf("SND_M900"), 192);
}

TEST_F(FrontendMusicTest, EachMusicRowFadesOnlyInsideItsLevelWindows) {
    Harness h("music-windows");
    h.Tap(0, kA);
    StartModeOne(h, 0);
    RunPastReadyGo(h, 0);
    Game::CPlay& play = Fields(h.Main().players[0]).play;
    struct Case {
        int mode;  // modes 0, 1, 3 and 4 use music rows 0, 1, 2 and 3
        int level;
        bool fades;
    };
    const Case cases[] = {
        {0, 279, false}, {0, 280, true}, {0, 299, true}, {0, 300, false}, {0, 480, false},
        {1, 479, false}, {1, 480, true}, {1, 499, true}, {1, 500, false},
        {3, 494, false}, {3, 495, true}, {3, 694, false}, {3, 699, true}, {3, 879, false}, {3, 880, true},
        {3, 899, true}, {3, 900, false},
        {4, 279, false}, {4, 280, true}, {4, 300, false}, {4, 480, true}, {4, 499, true}, {4, 500, false},
    };
    for (const Case& c : cases) {
        // The first frame may change the music; the second shows whether it fades.
        play.mode = c.mode;
        play.level = c.level;
        h.Frame();
        const std::string name = h.Main().music.Name();
        ASSERT_TRUE(h.IsPlaying(name.c_str())) << "mode " << c.mode << " level " << c.level;
        const int before = h.VolumeOf(name.c_str());
        play.mode = c.mode;
        play.level = c.level;
        h.Frame();
        EXPECT_EQ(h.Main().music.Name(), name);
        EXPECT_EQ(h.VolumeOf(name.c_str()), c.fades ? before - 4 : before)
            << "mode " << c.mode << " level " << c.level << " " << name;
        h.Main().music.ClearName();  // the next case starts its music afresh
    }
}

TEST_F(FrontendMusicTest, ModesOfOneMusicRowPlayTheSameMusicAndOtherRowsOther) {
    Harness h("music-rows");
    h.Tap(0, kA);
    StartModeOne(h, 0);
    RunPastReadyGo(h, 0);
    Game::CPlay& play = Fields(h.Main().players[0]).play;
    // The music rows of modes 0..7; the rows differ at levels 300 and 700.
    const int rowOfMode[] = {0, 1, 1, 2, 3, 0, 1, 3};
    static_assert(sizeof(rowOfMode) / sizeof(rowOfMode[0]) == Game::kModeCount, "a row per mode");
    std::string heard[Game::kModeCount];
    for (int mode = 0; mode < Game::kModeCount; ++mode) {
        for (const int level : {300, 700}) {
            play.mode = mode;
            play.level = level;
            h.Frame();
            heard[mode] += std::string(h.Main().music.Name()) + " ";
            h.Main().music.ClearName();
        }
    }
    for (int a = 0; a < Game::kModeCount; ++a) {
        for (int b = a + 1; b < Game::kModeCount; ++b) {
            EXPECT_EQ(heard[a] == heard[b], rowOfMode[a] == rowOfMode[b])
                << "modes " << a << " and " << b << ": " << heard[a] << "/ " << heard[b];
        }
    }
}

TEST_F(FrontendMusicTest, TheSideWithTheHigherMusicOwnsItAndATieKeepsTheOwner) {
    Harness h("music-owner");
    h.Tap(0, kA);
    StartModeOne(h, 0);
    StartModeOne(h, 1);
    RunPastReadyGo(h, 0);
    RunPastReadyGo(h, 1);
    Game::CSinglePlay* sides = h.Main().players;

    struct Case {
        int level1;
        int level2;
        int owner;
        const char* music;
    };
    const Case cases[] = {
        {0, 150, 1, "SND_M500"},    // side 2 has the higher slot
        {150, 150, 1, "SND_M500"},  // tie: side 2 keeps it
        {250, 150, 0, "SND_M700"},  // side 1 overtakes
        {150, 150, 0, "SND_M500"},  // tie again: side 1 keeps it
    };
    for (const Case& c : cases) {
        Fields(sides[0]).play.level = c.level1;
        Fields(sides[1]).play.level = c.level2;
        h.Frame();
        EXPECT_EQ(h.Main().SinglePlay().MusicOwner(), c.owner) << c.level1 << " vs " << c.level2;
        EXPECT_TRUE(h.IsPlaying(c.music)) << c.music;
    }
}

TEST_F(FrontendMusicTest, ASideAtGameOverRestoresTheVolumeWhileTheOtherFades) {
    Harness h("music-restore");
    h.Tap(0, kA);
    StartModeOne(h, 0);
    RunPastReadyGo(h, 0);
    Fields(h.Main().players[0]).play.level = 200;
    h.Frame();
    Fields(h.Main().players[0]).play.level = 290;
    h.Frames(3);
    ASSERT_EQ(h.VolumeOf("SND_M700"), 192 - 3 * 4);
    Fields(h.Main().players[1]).state = Game::kSingleStateGameOver;
    Fields(h.Main().players[1]).stateFrames = 2;
    h.Frame();
    EXPECT_EQ(h.VolumeOf("SND_M700"), 192);
}

TEST_F(FrontendMusicTest, DangerSoundsWhileMoreThanTenCellsFillTheTopRowsAndStopsWhenTheyClear) {
    Harness h("music-danger");
    h.Tap(0, kA);
    StartModeOne(h, 0);
    RunPastReadyGo(h, 0);
    Game::CWell& well = Fields(h.Main().players[0]).well;
    FillTopRows(well);
    h.Frame();
    EXPECT_EQ(h.Main().SinglePlay().DangerSounding(), true);
    EXPECT_TRUE(h.IsPlaying("SND_SE_DANGER"));
    EXPECT_EQ(h.VolumeOf("SND_SE_DANGER"), 224);

    well.cells[5][1] = well.cells[5][2] = 0;  // ten cells: no longer in danger
    h.Frame();
    EXPECT_EQ(h.Main().SinglePlay().DangerSounding(), false);
    EXPECT_FALSE(h.IsPlaying("SND_SE_DANGER"));
}

TEST_F(FrontendMusicTest, TheDangerAlarmStopsWhenSinglePlayIsLeftAndReturnsWithIt) {
    // The alarm loops: leaving single play with it on must not carry it onto
    // the title or the menu screens.
    const int leaveWith[] = {kSysKeyEscape, 7, 6};
    for (int key : leaveWith) {
        Harness h("music-danger-leave");
        h.Tap(0, kA);
        StartModeOne(h, 0);
        RunPastReadyGo(h, 0);
        FillTopRows(Fields(h.Main().players[0]).well);
        h.Frame();
        ASSERT_TRUE(h.IsPlaying("SND_SE_DANGER")) << "key " << key;
        h.TapSystem(key);
        ASSERT_NE(h.Main().State(), Game::kMainSinglePlay) << "key " << key;
        EXPECT_FALSE(h.IsPlaying("SND_SE_DANGER")) << "key " << key;
        EXPECT_EQ(h.Main().SinglePlay().DangerSounding(), false) << "key " << key;
        if (key == 7) {
            // Back in the game, whose well is still full: the alarm sounds again.
            h.TapSystem(7);
            ASSERT_EQ(h.Main().State(), Game::kMainSinglePlay);
            EXPECT_TRUE(h.IsPlaying("SND_SE_DANGER"));
        }
    }
}

TEST_F(FrontendMusicTest, DoublesPlaysTheMusicOfTheHigherLevel) {
    Harness h("music-doubles");
    h.Tap(0, kA);
    h.Tap(0, kA);
    for (int i = 0; i < Game::kModeMenuDoubles; ++i) h.Tap(0, kDown);
    h.Tap(0, kA);
    ASSERT_TRUE(h.RunUntil([&] { return h.Main().State() == Game::kMainDoubles; }, 40));
    h.Frames(2);
    EXPECT_TRUE(h.IsPlaying("SND_M000"));
    Fields(h.Main().Doubles()).play2.level = 210;
    h.Frame();
    EXPECT_TRUE(h.IsPlaying("SND_M700"));
    EXPECT_FALSE(h.IsPlaying("SND_M000"));
}

}  // namespace
