// The front end's own screens as text calls: the title's volume bar, the sound
// test's rows and blinking play time, and the demo-file menu's cursor line and
// delete hint, read off fonts 1 and 2 swapped for recording ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/Main.h"
#include "graphics/IFontDraw.h"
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

    std::vector<Text> drawn;
};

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
        h.Main().volumeLevel = c.level;
        DrawInto(h);
        EXPECT_EQ(font1.At(0, 224).text, c.title);
        EXPECT_EQ(font1.At(0, 224).colour, 0);
    }
    h.TapSystem(7);
    ASSERT_EQ(h.Main().state, Game::kMainSoundTest);
    for (const auto& c : cases) {
        h.Main().volumeLevel = c.level;
        DrawInto(h);
        EXPECT_EQ(font1.At(16, 40).text, c.soundTest);
    }
}

TEST_F(FrontScreensTest, TheSoundTestMarksItsRowAndBlinksThePlayTimeEveryFrame) {
    Harness h("screens-soundtest");
    h.TapSystem(7);
    ASSERT_EQ(h.Main().state, Game::kMainSoundTest);
    for (int row = 0; row < 2; ++row) {
        h.Main().soundTestRow = row;
        DrawInto(h);
        EXPECT_EQ(font1.At(8, 40 + 16 * row).text, ">");
        EXPECT_EQ(font1.At(16, 40).colour, row == 0 ? 1 : 0);
        EXPECT_EQ(font1.At(16, 56).colour, row == 1 ? 1 : 0);
        EXPECT_EQ(font1.At(16, 56).text, "PLAY BGM   SND_M000");
        EXPECT_EQ(font2.At(16, 8).text, "BGM TEST");
    }
    for (int frames : {3, 4}) {
        h.Main().framesInState = frames;
        DrawInto(h);
        const Text time = font1.At(160, 56);
        EXPECT_EQ(time.text, "  0.00 SEC");
        EXPECT_EQ(time.colour, frames % 2 == 1 ? 3 : 0) << "frames in state " << frames;
    }
}

TEST_F(FrontScreensTest, TheDemoMenuHighlightsTheCursorLineAndTheDeleteHintWhileCtrlIsHeld) {
    Harness h("screens-demo");
    h.TapSystem(6);
    ASSERT_EQ(h.Main().state, Game::kMainDemoMenu);
    h.Tap(0, kDown);
    h.Tap(0, kDown);
    DrawInto(h);
    EXPECT_EQ(font2.At(160 - 4 * 15, 8).text, "DEMOFILE SELECT");
    for (int i = 0; i < Game::kDemoLines; ++i) {
        const Text line = font1.At(0, 40 + 8 * i);
        EXPECT_EQ(line.text, Game::CMain::demoList[i]);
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

}  // namespace
