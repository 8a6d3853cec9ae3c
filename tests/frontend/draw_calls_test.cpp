// The single-play and doubles screens as drawing calls: where each text, figure
// and sprite goes, in which font and colour, and the display countdowns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/Play.h"
#include "game/rules/DoublesPlay.h"
#include "game/rules/Grading.h"
#include "game/engine/ModeTiming.h"
#include "game/rules/SinglePlay.h"
#include "graphics/IEndRoll.h"
#include "graphics/IFontDraw.h"
#include "graphics/IGraphics.h"
#include "tests/rules/PlayTestAccess.h"

namespace {

// One drawing call: who drew (font 1..3, 0 for sprites, 9 for the end roll),
// what, where and with which colour or argument.
struct Call {
    int source;
    std::string what;
    int x;
    int y;
    // For a font this is the colour. The time, grade and medal recorders instead pack several
    // arguments into it in decimal places, so that one comparison covers them all.
    int arg;
};

// Every recording object appends to this one list, so the order of calls is kept across fonts,
// sprites and the roll. It only grows, so a test that draws a second time clears it first, or it
// would find the earlier calls too.
std::vector<Call> calls;

// Stands in for a real font. Its number becomes the call's source, which tells apart the same text
// drawn in different fonts.
class RecordingFont : public IFontDraw {
public:
    explicit RecordingFont(int number) : number(number) {}
    int DrawText(int x, int y, int colour, const char* text) override {
        calls.push_back({number, text, x, y, colour});
        return 0;
    }
    // Every glyph 8 pixels wide, so centred texts start at x - 4 * length.
    int TextWidth(const char* text) const override { return 8 * static_cast<int>(std::string(text).size()); }
    int number;
};

// Records sprite calls under source 0. The well contents, the key history and the flags passed in
// are dropped, so the tests can check the place of these but not what they hold.
class RecordingGraphics : public Stub::IGraphics {
public:
    void DrawWell(int x, int y, const Game::CWell&) override { Add("well", x, y, 0); }
    void DrawPiece(int x, int y, const Game::BlockState& s) override { Add("piece", x, y, s.shade); }
    void DrawNextPiece(int x, int y, int type) override { Add("next", x, y, type); }
    void DrawOutline(int x, int y, const Game::CWell&) override { Add("outline", x, y, 0); }
    void DrawClearEffect(int x, int y, const Game::CWell&) override { Add("clear", x, y, 0); }
    void DrawGravityMeter(int x, int y, int gravity, bool) override { Add("meter", x, y, gravity); }
    // Frames go in the tens and up, the row in the last digit: 42 frames on row 0 give 420.
    void DrawTime(int x, int y, int frames, uint8_t row) override { Add("time", x, y, frames * 10 + row); }
    // Grade 7 at zoom 128 gives 7128. The two stay apart as long as zoom is below 1000.
    void DrawGrade(int x, int y, bool, int grade, int zoom) override { Add("grade", x, y, grade * 1000 + zoom); }
    void DrawMedal(int x, int y, int kind, int level, int zoom) override {
        // Kind 4 at level 3 with zoom 5 gives 43005, so a medal drawn at the wrong level changes
        // the thousands digit alone.
        Add("medal", x, y, kind * 10000 + level * 1000 + zoom);
    }
    // The dividers and the title leave no trace in the list, so they never disturb a test that
    // looks at the order or number of calls.
    void DrawDividerB(int, int, int) override {}
    void DrawDividerA(int, int, int) override {}
    void DrawKeyHistory(int x, int y, const uint8_t*) override { Add("keys", x, y, 0); }
    void DrawTitle(int, int) override {}
    // The comma records the call first and then returns 1; Add itself returns nothing.
    int DrawReady(int x, int y, int counter) override { return Add("ready", x, y, counter), 1; }
    int DrawGo(int x, int y, int counter) override { return Add("go", x, y, counter), 1; }
    void DrawLockBar(int x, int y, int length) override { Add("lockbar", x, y, length); }
#if DRAVIK_WINDOWS
    bool HasReadyGo() const override { return true; }
#endif

private:
    static void Add(const char* what, int x, int y, int arg) { calls.push_back({0, what, x, y, arg}); }
};

// Uses the same list as the sprites, which lets a test check that the roll was drawn before the
// well.
class RecordingRoll : public Stub::IEndRoll {
public:
    void Draw(int x, int y, int timer) override { calls.push_back({9, "roll", x, y, timer}); }
};

class ScreenCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is global and outlives each fixture, so calls left by the test before must go.
        calls.clear();
        // Both games get the same fonts, graphics and roll. Each test therefore draws just one of
        // them, as the list does not say which game a call came from.
        side.Init(&input, &font1, &font2, &font3, nullptr, &graphics, &roll, nullptr);
        doubles.Init(&input, &input, &font1, &font2, &font3, nullptr, &graphics, &roll);
    }

    // The calls of one source drawing `what`; empty when there is none.
    static std::vector<Call> Find(int source, const std::string& what) {
        // Keeps drawing order, which the tests rely on when they index the result, for instance
        // player 1's entry before player 2's.
        std::vector<Call> found;
        for (const Call& c : calls) {
            if (c.source == source && c.what == what) found.push_back(c);
        }
        return found;
    }
    static void ExpectAt(int source, const std::string& what, int x, int y, int arg) {
        const std::vector<Call> found = Find(source, what);
        // Exactly one match is required, so a missing call and a doubled one both fail. The assert
        // also guards found[0] below, but it leaves only this helper and the test goes on. Texts
        // that are rightly drawn twice are checked through Find instead.
        ASSERT_EQ(found.size(), 1u) << "'" << what << "' from source " << source;
        EXPECT_EQ(found[0].x, x) << what;
        EXPECT_EQ(found[0].y, y) << what;
        EXPECT_EQ(found[0].arg, arg) << what;
    }
    // The first level at which mode runs at 20G.
    static int TwentyGLevel(int mode) {
        for (int level = 0; level <= 999; ++level) {
            if (Game::GravityFor(mode, level) == Game::kGravity20G) return level;
        }
        // No level of the mode reaches 20G; the caller must check for this before using the result
        // as a level.
        return -1;
    }

    // The games are declared last, so they are destroyed before the input, fonts, graphics and
    // roll whose addresses Init was given.
    Game::CPlayerInput input;
    RecordingFont font1{1}, font2{2}, font3{3};
    RecordingGraphics graphics;
    RecordingRoll roll;
    Game::CSinglePlay side;
    Game::CDoublesPlay doubles;
};

TEST_F(ScreenCallsTest, CentredSideBeforeTheFirstGameShowsTheEmptyHudAtItsPlaces) {
    Fields(side).run->frameCounter = 0;
    side.Draw(88, 32);
    ExpectAt(0, "well", 88, 32, 0);
    ExpectAt(0, "time", 104, 216, 0);
    ExpectAt(1, "NEXT", 88, 24, 1);
    ExpectAt(1, "LEVEL", 192, 168, 1);
    ExpectAt(1, "SCORE", 192, 126, 1);
    ExpectAt(3, "  0", 192, 176, 0);
    ExpectAt(3, "300", 192, 192, 0);
    ExpectAt(3, "     0", 184, 134, 0);
    // Texts are centred on x = 136, which is 48 right of the well's x of 88. PRESS has five
    // glyphs, 40 pixels, and so starts 20 to the left, at 116.
    ExpectAt(2, "PRESS", 136 - 20, 88, 0);
    ExpectAt(2, "BUTTON", 136 - 24, 136, 0);
    EXPECT_EQ(Find(0, "piece").size(), 2u) << "the landing preview below level 100, then the piece";

    // The prompt blinks off for the last third of every 288 frames.
    calls.clear();
    // The last third of 288 frames starts at 192, so 200 falls in the dark part.
    Fields(side).run->frameCounter = 200;
    // At level 100 the landing preview stops, which leaves one piece call of the two.
    Fields(side).play.level = 100;
    side.Draw(88, 32);
    EXPECT_TRUE(Find(2, "PRESS").empty());
    EXPECT_EQ(Find(0, "piece").size(), 1u);
}

TEST_F(ScreenCallsTest, FiguresTurnHotAtTwentyGThreeFramesOutOfFour) {
    // The level is looked up from the gravity rule rather than written here, so the test still
    // holds when the gravity table changes.
    const int level = TwentyGLevel(0);
    ASSERT_GE(level, 0);
    Fields(side).stateAtUpdate = Game::kSingleStatePlaying;
    Fields(side).play.mode = 0;
    Fields(side).play.level = Fields(side).play.previousLevel = level;
    Fields(side).play.previousPhase = Game::kPhaseActive;
    struct Case {
        int blink;
        int phase;
        int hot;
    };
    // Blink 3 is the plain frame of the four. The last case takes blink 2, so that its plain
    // colour comes from the ready phase and not from the blink.
    const Case cases[] = {{0, Game::kPhaseActive, 1}, {3, Game::kPhaseActive, 0}, {2, Game::kPhaseReady, 0}};
    for (const Case& c : cases) {
        calls.clear();
        Fields(side).blinkCounter = c.blink;
        Fields(side).play.previousPhase = c.phase;
        side.Draw(8, 32);
        const std::vector<Call> score = Find(3, "     0");
        ASSERT_EQ(score.size(), 1u);
        EXPECT_EQ(score[0].arg, c.hot) << "blink " << c.blink << " phase " << c.phase;
    }
}

TEST_F(ScreenCallsTest, TextStyleShowsGradeKeysLockBarAndLastGain) {
    Fields(side).spriteMode = 0;
    Fields(side).stateAtUpdate = Game::kSingleStatePlaying;
    Fields(side).play.previousPhase = Game::kPhaseActive;
    Fields(side).play.mode = 4;
    Fields(side).play.level = 10;
    Fields(side).blinkCounter = 3;  // figures in their plain colour
    Fields(side).grade = 0;
    side.Draw(8, 32);
    EXPECT_TRUE(Find(3, Game::GradeName(0)).empty()) << "mode 4 shows only M and GM";

    calls.clear();
    Fields(side).grade = Game::kGradeM;
    // Taken from the rule itself, so the bar length expected below follows the mode's real delay.
    const int delay = Game::LockDelayFor(4, 10);
    Fields(side).play.lockCounter = delay / 2;
    Fields(side).lastGain = 120;
    Fields(side).lastGainTimer = 2;
    side.Draw(8, 32);
    side.TickDisplay();
    ExpectAt(3, "M", 112, 32, 0);
    ExpectAt(0, "keys", 104, 48, 0);
    // The bar is 96 long at full delay and shrinks with the frames left. With a delay of 30 and a
    // counter of 15 it would be 15 * 96 / 30 = 48. The product comes before the division, since
    // whole numbers would otherwise round the share down to 0.
    ExpectAt(0, "lockbar", 8, 208, (delay - delay / 2) * 96 / delay);
    // The gain is right-aligned in five places after the #.
    ExpectAt(3, "#  120", 104, 150, 0);
    EXPECT_EQ(side.Display().lastGainTimer, 1);
    EXPECT_TRUE(Find(0, "medal").empty());
}

// Which grades a mode's screen shows, and whether its section panel has the halves.
TEST_F(ScreenCallsTest, EachModeShowsItsGradesAndItsPanelHalves) {
    struct Case {
        int mode;
        bool showsS9, showsM, halves;
    };
    const Case cases[] = {
        {0, false, false, false}, {1, false, false, true}, {2, false, false, true}, {3, true, true, true},
        {4, false, true, true},   {5, false, false, true}, {6, false, false, true}, {7, false, false, true},
    };
    // A mode added to the game stops the build here until it gets its own row above.
    static_assert(sizeof(cases) / sizeof(cases[0]) == Game::kModeCount, "one case per mode");
    Fields(side).spriteMode = 0;
    Fields(side).showSectionPanel = 1;
    Fields(side).sectionTime[0] = 60;
    for (const Case& c : cases) {
        Fields(side).play.mode = c.mode;
        for (const int grade : {Game::kGradeS9, Game::kGradeM}) {
            calls.clear();
            Fields(side).grade = grade;
            side.Draw(8, 32);
            // Each mode is drawn with both grades, and the grade in hand picks the column to
            // compare: showsM for M, showsS9 for S9.
            EXPECT_EQ(!Find(3, Game::GradeName(grade)).empty(), grade == Game::kGradeM ? c.showsM : c.showsS9)
                << "mode " << c.mode << " grade " << grade;
            EXPECT_EQ(!Find(1, "1ST HALF").empty(), c.halves) << "mode " << c.mode;
        }
    }
}

// The text style shows what a score gained: gains of the Updates before one drawn
// frame add up, and add to the shown gain while its 50 drawn frames run.
TEST_F(ScreenCallsTest, ScoresShowTheirGainForFiftyDrawnFrames) {
    Fields(side).stateAtUpdate = Game::kSingleStatePlaying;
    Fields(side).spriteMode = 0;
    // Plays one drawn frame and returns the gain text, found by its place since its wording
    // changes with the gain. The fallback must be a std::string, because a lambda with a deduced
    // return type needs both returns to agree.
    auto drawnGain = [this] {
        calls.clear();
        side.Draw(8, 32);
        side.TickDisplay();
        for (const Call& call : calls) {
            if (call.source == 3 && call.x == 104 && call.y == 150) return call.what;
        }
        return std::string("none");
    };
    side.AddScore(40);
    side.AddScore(60);
    EXPECT_EQ(side.Sheet().score, 100);
    EXPECT_EQ(drawnGain(), "#  100");
    // Frames 2 to 49 leave the gain of 100 one frame to run, so the 5 arrives at the last moment
    // it can still be added.
    for (int frame = 2; frame <= 49; ++frame) drawnGain();
    side.AddScore(5);
    EXPECT_EQ(drawnGain(), "#  105") << "a gain while the last is up adds to it";
    // The added gain started the 50 frames again: one was drawn above, and these are the other 49.
    for (int frame = 2; frame <= 50; ++frame) ASSERT_EQ(drawnGain(), "#  105") << frame;
    EXPECT_EQ(drawnGain(), "none") << "50 drawn frames";
    side.AddScore(7);
    EXPECT_EQ(drawnGain(), "#    7");
    side.AddScore(0);
    EXPECT_EQ(drawnGain(), "#    7") << "a gain of nothing keeps the gain up";
    // One frame out of 50 leaves 49, yet two were drawn since the gain of 7. The gain of nothing
    // therefore started the count again without changing the figure.
    EXPECT_EQ(side.Display().lastGainTimer, 49);
}

TEST_F(ScreenCallsTest, SpriteStyleDrawsSettledMedalsBeforeFlashingOnesAndCountsTheFlashesDown) {
    Fields(side).spriteMode = 1;
    Fields(side).play.mode = 3;
    Fields(side).medalLevel[0] = 2;
    Fields(side).medalLevel[4] = 1;
    // The level shown sits above the low byte and the frames left in it: 3 * 256 + 5 = 773. While
    // it runs, level 3 is drawn in place of the stored level 1.
    Fields(side).medalFlash[4] = 3 * 256 + 5;  // shows level 3 for 5 more frames
    Fields(side).grade = 7;
    Fields(side).gradeFlash = 128;
    side.Draw(8, 32);
    side.TickDisplay();
    const std::vector<Call> medals = Find(0, "medal");
    ASSERT_EQ(medals.size(), 2u);
    EXPECT_EQ(medals[0].arg, 0 * 10000 + 2 * 1000 + 0);
    EXPECT_EQ(medals[1].arg, 4 * 10000 + 3 * 1000 + 5);
    EXPECT_EQ(medals[1].x, 120);
    EXPECT_EQ(medals[1].y, 72);
    // One tick takes 773 to 772, so the frames go from 5 to 4 and the level part stays 3.
    EXPECT_EQ(side.Display().medalFlash[4], 3 * 256 + 4);
    ExpectAt(0, "grade", 128, 48, 7 * 1000 + 128);
    // The grade's flash falls by 8 in a tick, where the medal's falls by 1.
    EXPECT_EQ(side.Display().gradeFlash, 120);
}

TEST_F(ScreenCallsTest, MenusListModesAndLevels) {
    Fields(side).stateAtUpdate = Game::kSingleStateLevelMenu;
    Fields(side).modeCursor = 3;
    Fields(side).levelCursor = 10;
    Fields(side).rollType = 2;
    side.Draw(8, 32);
    // Twelve glyphs are 96 pixels wide, so the title centred on 56 starts at 8.
    ExpectAt(1, "SELECT LEVEL", 56 - 48, 48, 1);
    ExpectAt(3, "100", 40, 68, 0);
    // Rows are 12 pixels apart from y = 56, so row 1 is at 68 and row 10 at 176. The cursor is on
    // row 10, hence colour 1 here and 0 for the 100 above.
    ExpectAt(3, "999", 40, 56 + 12 * 10, 1);
    // Roll type 2 shows as C, on the same row as the 999.
    ExpectAt(3, "    C", 40, 176, 1);

    calls.clear();
    Fields(side).stateAtUpdate = Game::kSingleStateLevelMenu;
    Fields(side).modeCursor = 1;
    Fields(side).levelCursor = 0;
    side.Draw(8, 32);
    EXPECT_TRUE(Find(3, "999").empty()) << "mode 1 offers ten start levels";
    EXPECT_TRUE(Find(3, "    A").empty());
}

TEST_F(ScreenCallsTest, SectionPanelListsSectionTimesWithRunningSumsAndLineCounts) {
    Fields(side).showSectionPanel = 1;
    Fields(side).play.mode = 1;
    Fields(side).play.level = 150;
    // 3690 frames at 60 a second are 61.5 seconds; the last pair of digits is hundredths.
    Fields(side).sectionTime[0] = 3600 + 90;  // 01:01:50
    Fields(side).sectionTime[1] = 60;
    // Each four-line clear is one star, and the row stops at ten.
    Fields(side).fourLinesBySection[0] = 3;
    Fields(side).fourLinesBySection[1] = 14;  // more than the row holds: a full row
    // Index 3 counts clears of four lines, so the 2 appears in the last of the four columns below.
    Fields(side).clearsBySize[3] = 2;
    side.Draw(8, 32);
    ExpectAt(1, "1ST HALF", 168, 16, 2);
    EXPECT_TRUE(Find(1, "2ND HALF").empty());
    ExpectAt(1, "  0-100", 168, 46, 2);
    ExpectAt(1, "100-200", 168, 62, 2);
    ExpectAt(1, "***", 224, 46, 3);
    ExpectAt(1, "**********", 224, 62, 3);
    ExpectAt(3, "00:01:00", 168, 64, 256);
    // Section 0's time is also the running sum after it; the half total is the sum after section 1.
    const std::vector<Call> first = Find(3, "01:01:50");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].x, 168);
    EXPECT_EQ(first[1].x, 240);
    EXPECT_EQ(first[1].y, 48);
    // 3690 + 60 = 3750 frames, or 62.5 seconds. The half total is drawn first, so the running sum
    // beside section 1 is the second match.
    const std::vector<Call> sum = Find(3, "01:02:50");
    ASSERT_EQ(sum.size(), 2u);
    EXPECT_EQ(sum[1].x, 240);
    EXPECT_EQ(sum[1].y, 64);
    ExpectAt(1, "LINES    2     3     4", 168, 206, 2);
    ExpectAt(3, "  0   0   0   2", 168, 208, 0);

    // Mode 0 keeps only the line statistics.
    calls.clear();
    Fields(side).play.mode = 0;
    side.Draw(8, 32);
    EXPECT_TRUE(Find(1, "1ST HALF").empty());
    EXPECT_TRUE(Find(1, "  0-100").empty());
    EXPECT_EQ(Find(1, "LINES    2     3     4").size(), 1u);
}

TEST_F(ScreenCallsTest, EndRollAndAllClearDrawOnlyWhileTheyRun) {
    Fields(side).stateAtUpdate = Game::kSingleStatePlaying;
    Fields(side).rollTimer = 300;
    // The last frame of the countdown: this Draw still shows the text, and the tick after it
    // brings the timer to 0.
    Fields(side).allClearTimer = 1;
    Fields(side).playTime = 7;
    side.Draw(88, 32);
    side.TickDisplay();
    ExpectAt(9, "roll", 88, 32, 300);
    // The first call of the whole frame must be the roll, since whatever is drawn later covers it.
    ASSERT_EQ(calls.front().what, "roll") << "the credits lie under the well";
    ExpectAt(2, "ALL", 136 - 12, 96, 1);
    ExpectAt(2, "CLEAR", 136 - 20, 120, 1);
    EXPECT_EQ(side.Display().allClearTimer, 0);
    calls.clear();
    side.Draw(88, 32);
    EXPECT_TRUE(Find(2, "ALL").empty());
}

TEST_F(ScreenCallsTest, DoublesPanelsSitEitherSideOfTheSharedWell) {
    Fields(doubles).stateAtUpdate = Game::kDoublesStatePlaying;
    Fields(doubles).play1.previousPhase = Game::kPhaseGo;
    // Only player 2 gets a level, so the two level figures differ and cannot be swapped unnoticed.
    // It is also past 100, where the landing preview ends.
    Fields(doubles).play2.level = 120;
    Fields(doubles).nextPiece[0] = 3;
    Fields(doubles).nextPiece[1] = 5;
    Fields(doubles).playTime = 42;
    doubles.Draw(96, 32);
    ExpectAt(0, "well", 96, 32, 0);
    // 42 frames on row 0, packed as 42 * 10 + 0.
    ExpectAt(0, "time", 120, 216, 420);
    ExpectAt(1, "1P", 88, 16, 1);
    ExpectAt(1, "2P", 208, 16, 1);
    ExpectAt(3, "  0", 60, 176, 0);
    ExpectAt(3, "120", 236, 176, 0);
    // Centred on x = 160, the middle of the shared well's screen; two glyphs take 8 pixels to the
    // left of it.
    ExpectAt(2, "GO", 160 - 8, 112, 0);
    const std::vector<Call> next = Find(0, "next");
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].x, 88);
    EXPECT_EQ(next[0].arg, 3);
    EXPECT_EQ(next[1].x, 144);
    EXPECT_EQ(next[1].arg, 5);
    const std::vector<Call> labels = Find(1, "LEVEL");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].x, 56);
    EXPECT_EQ(labels[1].x, 232);
    const std::vector<Call> meters = Find(0, "meter");
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_EQ(meters[0].x, 62);
    EXPECT_EQ(meters[1].x, 238);
    // Two pieces and player 1's landing preview make three.
    EXPECT_EQ(Find(0, "piece").size(), 3u) << "player 2 at level 120 has no landing preview";

    calls.clear();
    Fields(doubles).stateAtUpdate = Game::kDoublesStateGameOver;
    Fields(doubles).rollTimer = 10;
    doubles.Draw(96, 32);
    // The roll starts 16 pixels right of the well's x of 96, while in single play it shares the
    // well's x.
    ExpectAt(9, "roll", 112, 32, 10);
    ExpectAt(2, "GAME", 160 - 16, 96, 0);
    ExpectAt(2, "OVER", 160 - 16, 128, 0);
}

}  // namespace
