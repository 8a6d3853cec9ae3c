// The front end's own screens as text calls: the title's volume bar, the sound
// test's rows and blinking play time, the demo-file menu's cursor line and
// delete hint, and the notice of a failed save, read off fonts 1 and 2 swapped
// for recording ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "game/rules/SinglePlay.h"
#include "graphics/IFontDraw.h"
#include "save/SaveArchive.h"
#include "save/SaveFileIO.h"
#include "tests/frontend/FrontendHarness.h"

using namespace FrontendTest;

namespace {

struct Text {
    std::string text;
    int x;
    int y;
    int colour;
};

class RecordingFont : public IFontDraw {
public:
    int DrawText(int x, int y, int colour, const char* text) override {
        drawn.push_back({text, x, y, colour});
        return 0;
    }
    int TextWidth(const char* text) const override { return 8 * static_cast<int>(std::string(text).size()); }

    // The one text drawn at (x, y); fails the test when there is not exactly one.
    Text At(int x, int y) const {
        std::vector<Text> found;
        for (const Text& t : drawn) {
            if (t.x == x && t.y == y) found.push_back(t);
        }
        EXPECT_EQ(found.size(), 1u) << "texts at (" << x << ", " << y << ")";
        return found.empty() ? Text{"", x, y, -1} : found[0];
    }

    // The texts drawn on row y, in drawing order.
    std::vector<Text> OnRow(int y) const {
        std::vector<Text> found;
        for (const Text& t : drawn) {
            if (t.y == y) found.push_back(t);
        }
        return found;
    }

    std::vector<Text> drawn;
};

int StoredItems(const std::string& path) {
    SaveArchive archive;
    archive.SetMessages(false);
    return archive.ReadFile(path.c_str()) ? archive.count : -1;
}

class FrontScreensTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath(); }

    // Draws one frame of the current screen into the recording fonts.
    void DrawInto(Harness& h) {
        font1.drawn.clear();
        font2.drawn.clear();
        IFontDraw* realFont1 = h.Main().font1;
        IFontDraw* realFont2 = h.Main().font2;
        h.Main().font1 = &font1;
        h.Main().font2 = &font2;
        h.Main().Draw();
        h.Main().font1 = realFont1;
        h.Main().font2 = realFont2;
    }

    RecordingFont font1;
    RecordingFont font2;
};

TEST_F(FrontScreensTest, TheVolumeBarShowsNineMinusTheLevelAndMaxOnlyAtTheLoudest) {
    Harness h("screens-volume");
    const struct {
        int level;
        const char* title;
        const char* soundTest;
    } cases[] = {
        {1, "VOLUME ******** MAX", "VOLUME     ******** MAX"},
        {4, "VOLUME ***** ", "VOLUME     ***** "},
        {8, "VOLUME * ", "VOLUME     * "},
    };
    for (const auto& c : cases) {
        h.Main().ChangeVolume(c.level - h.Main().Volume());
        DrawInto(h);
        EXPECT_EQ(font1.At(0, 224).text, c.title);
        EXPECT_EQ(font1.At(0, 224).colour, 0);
    }
    h.TapSystem(7);
    ASSERT_EQ(h.Main().State(), Game::kMainSoundTest);
    for (const auto& c : cases) {
        h.Main().ChangeVolume(c.level - h.Main().Volume());
        DrawInto(h);
        EXPECT_EQ(font1.At(16, 40).text, c.soundTest);
    }
}

TEST_F(FrontScreensTest, TheSoundTestMarksItsRowAndBlinksThePlayTimeEveryFrame) {
    Harness h("screens-soundtest");
    h.TapSystem(7);
    ASSERT_EQ(h.Main().State(), Game::kMainSoundTest);
    for (int row = 0; row < 2; ++row) {
        if (h.Main().SoundTest().Row() != row) h.Tap(0, kUp);  // up moves to the other row
        ASSERT_EQ(h.Main().SoundTest().Row(), row);
        DrawInto(h);
        EXPECT_EQ(font1.At(8, 40 + 16 * row).text, ">");
        EXPECT_EQ(font1.At(16, 40).colour, row == 0 ? 1 : 0);
        EXPECT_EQ(font1.At(16, 56).colour, row == 1 ? 1 : 0);
        EXPECT_EQ(font1.At(16, 56).text, "PLAY BGM   SND_M000");
        EXPECT_EQ(font2.At(16, 8).text, "BGM TEST");
    }
    for (int frame = 0; frame < 2; ++frame) {
        h.Frame();
        const int frames = h.Main().FramesInState();
        DrawInto(h);
        const Text time = font1.At(160, 56);
        EXPECT_EQ(time.text, "  0.00 SEC");
        EXPECT_EQ(time.colour, frames % 2 == 1 ? 3 : 0) << "frames in state " << frames;
    }
}

TEST_F(FrontScreensTest, TheDemoMenuHighlightsTheCursorLineAndTheDeleteHintWhileCtrlIsHeld) {
    Harness h("screens-demo");
    h.TapSystem(6);
    ASSERT_EQ(h.Main().State(), Game::kMainDemoMenu);
    h.Tap(0, kDown);
    h.Tap(0, kDown);
    DrawInto(h);
    EXPECT_EQ(font2.At(160 - 4 * 15, 8).text, "DEMOFILE SELECT");
    for (int i = 0; i < Game::kDemoLines; ++i) {
        const Text line = font1.At(0, 40 + 8 * i);
        EXPECT_EQ(line.text, h.Main().DemoMenu().Line(i));
        EXPECT_EQ(line.colour, i == 2 ? 1 : 0) << "line " << i;
    }
    EXPECT_EQ(font1.At(16, 224).text, "A BUTTON : PLAY DEMO");
    EXPECT_EQ(font1.At(16, 224).colour, 4);
    EXPECT_EQ(font1.At(144, 224).text, "CTRL+F12 KEY : FILE DELETE");
    EXPECT_EQ(font1.At(144, 224).colour, 4);
    h.Keys().systemDown[kSysKeyCtrl] = true;
    h.Frame();
    DrawInto(h);
    EXPECT_EQ(font1.At(144, 224).colour, 3);
    h.Keys().systemDown[kSysKeyCtrl] = false;
}

TEST_F(FrontScreensTest, AFailedSaveIsShownForFourSecondsAndItsRecordsWaitForTheNextSave) {
    ReadOnlyFolder folder;  // outlives the harness, whose end writes the archive once more
    Harness h("screens-save-failed");
    auto* archive = dynamic_cast<SaveArchive*>(h.Main().saveArchive);
    ASSERT_NE(archive, nullptr);
    archive->SetFileIO(&folder);
    const Game::CSinglePlay& side = h.Main().players[0];
    // Title, join, the first mode; drop every piece until GAME OVER stores the record.
    auto playOneGame = [&] {
        for (int i = 0; i < 3 && side.Flow().state != Game::kSingleStatePlaying; ++i) h.Tap(0, kA);
        ASSERT_EQ(side.Flow().state, Game::kSingleStatePlaying);
        h.Keys().buttonDown[0][kDown] = true;
        ASSERT_TRUE(h.RunUntil(
            [&] { return side.Flow().state == Game::kSingleStateGameOver && side.Flow().stateFrames > 1; }, 20000));
        h.Keys().buttonDown[0][kDown] = false;
    };
    DrawInto(h);
    EXPECT_TRUE(font1.OnRow(1).empty()) << "no notice before a save fails";
    // The game's end is its save: the folder refuses it.
    testing::internal::CaptureStdout();
    playOneGame();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(archive->count, 1);
    EXPECT_EQ(StoredItems(h.SavePath()), -1) << "nothing could be written";
    EXPECT_EQ(archive->dirty, 1);
    EXPECT_EQ(archive->count, 1) << "the record stays in memory";

    DrawInto(h);
    const std::vector<Text> notice = font1.OnRow(1);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].text, "SAVE FAILED - REPLAYS KEPT FOR THE NEXT SAVE");
    // It blinks red and white while it lasts, and is gone four seconds after the save.
    std::vector<int> colours;
    for (int frame = 2; frame < Game::kSaveNoticeFrames; frame += 16) {
        DrawInto(h);
        ASSERT_EQ(font1.OnRow(1).size(), 1u) << "frame " << frame << " after the save";
        colours.push_back(font1.OnRow(1)[0].colour);
        h.Frames(16);
    }
    EXPECT_NE(std::find(colours.begin(), colours.end(), 3), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), 0), colours.end());
    h.Frames(Game::kSaveNoticeFrames);
    DrawInto(h);
    EXPECT_TRUE(font1.OnRow(1).empty());

    // The game goes on: a second game, then a save the folder takes holds both records.
    testing::internal::CaptureStdout();
    playOneGame();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(archive->count, 2);
    h.Frames(Game::kSaveNoticeFrames);
    folder.readOnly = false;
    h.TapSystem(11);
    EXPECT_EQ(StoredItems(h.SavePath()), 2);
    EXPECT_EQ(archive->dirty, 0);
    DrawInto(h);
    EXPECT_TRUE(font1.OnRow(1).empty()) << "a save that works shows nothing";
}

}  // namespace
