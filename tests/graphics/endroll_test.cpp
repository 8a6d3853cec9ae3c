// End-roll credits: parsing ETC_ENDROLL into its 128 slots and the positions
// of the lines in the scrolling window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/DrawRoll.h"
#include "graphics/IFontDraw.h"

namespace {

using SDL_Stub::CDrawRoll;

// Records every DrawText call; every glyph is 6 pixels wide, as on font 1.
class RecordingFont : public IFontDraw {
public:
    struct Call {
        int x, y, colour;
        std::string text;
    };
    int DrawText(int x, int y, int colour, const char* text) override
    {
        // The text is copied into a std::string, so a recorded call stays valid whatever the roll
        // later does with its own buffer.
        calls.push_back({x, y, colour, text});
        return 0;
    }
    int TextWidth(const char* text) const override { return 6 * int(std::strlen(text)); }
    std::vector<Call> calls;
};

// Loads text from an exact-size heap copy, so a read past its end is caught.
void LoadText(CDrawRoll& roll, const std::string& text)
{
    std::vector<char> entry(text.begin(), text.end());
    // Empty text goes in as a null pointer with size 0, the same call that the reload test uses
    // for a missing entry.
    roll.Load(entry.empty() ? nullptr : entry.data(), entry.size());
}

std::string Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(i % 6) + " LINE" + std::to_string(i) + "\r\n";
    }
    return text;
}

TEST(EndRollParsing, StoresColourAndTextOfEachLine)
{
    CDrawRoll roll;
    // Line ends count as a run: the "\r\r\n\n" after PRODUCER fills no slots, so a blank credit
    // line has to be written as a digit and a separator, here "0 " for slot 2. "1 A" then lands in
    // slot 3.
    LoadText(roll, "3 STAFF\r\n5:PRODUCER\r\r\n\n0 \r1 A\r");
    EXPECT_EQ(roll.LineColour(0), 3);
    EXPECT_STREQ(roll.LineText(0), "STAFF");
    EXPECT_EQ(roll.LineColour(1), 5);
    EXPECT_STREQ(roll.LineText(1), "PRODUCER") << "the separator is any one character";
    EXPECT_STREQ(roll.LineText(2), "") << "a blank credit line";
    EXPECT_EQ(roll.LineColour(3), 1);
    EXPECT_STREQ(roll.LineText(3), "A");
    EXPECT_STREQ(roll.LineText(4), "") << "the end of the entry leaves the rest empty";
    EXPECT_EQ(roll.LineColour(4), 0);
}

TEST(EndRollParsing, AnAtSignEndsTheText)
{
    CDrawRoll roll;
    LoadText(roll, "1 ONE\r\n2 TWO\r\n@\r\n3 NEVER\r\n");
    EXPECT_STREQ(roll.LineText(1), "TWO");
    // The sweep starts at slot 2, the slot the "@" line itself would have taken, and runs to the
    // last one, so neither the sign nor "3 NEVER" may leave a trace.
    for (int s = 2; s < SDL_Stub::kRollSlotCount; ++s) {
        ASSERT_EQ(roll.LineColour(s), 0) << "slot " << s;
        ASSERT_STREQ(roll.LineText(s), "") << "slot " << s;
    }
}

// Each case checks one slot, so some texts appear twice to look at neighbouring slots. The rest of
// an overlong line (O to Z) has to be skipped up to its line end, or it would spill into slot 1.
// In "12 BIG" the number is read as 12 but the text starts at offset 2, which is the space, giving
// " BIG". A digit alone must not have its line end skipped as if it were separator and text, or "4
// NEXT" would be lost.
TEST(EndRollParsing, StopsAtTheSlotSizeAndTheEndOfTheEntry)
{
    struct EdgeCase {
        const char* name;
        std::string text;
        int slot;
        int colour;
        const char* expected;
    };
    const std::vector<EdgeCase> cases = {
        {"long line cut at 14 characters", "2 ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n4 NEXT\r\n", 0, 2, "ABCDEFGHIJKLMN"},
        {"the line after a long one is whole", "2 ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n4 NEXT\r\n", 1, 4, "NEXT"},
        {"last line without a carriage return", "1 A\r\n7 TAIL", 1, 7, "TAIL"},
        {"a digit alone keeps the next line", "3\r\n4 NEXT\r\n", 1, 4, "NEXT"},
        {"a digit alone has no text", "3\r\n4 NEXT\r\n", 0, 3, ""},
        {"line feeds alone end lines", "1 UNIX\n2 ENDS\n", 1, 2, "ENDS"},
        {"several digits make one colour; the text still starts at the third byte", "12 BIG\r", 0, 12, " BIG"},
        {"no digits give colour 0", "X WORD\r", 0, 0, "WORD"},
        {"only the separator", "5 ", 0, 5, ""},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawRoll roll;
        LoadText(roll, c.text);
        EXPECT_EQ(roll.LineColour(c.slot), c.colour);
        EXPECT_STREQ(roll.LineText(c.slot), c.expected);
    }
}

TEST(EndRollParsing, ReadsAtMost128LinesAndReloadsInPlace)
{
    CDrawRoll roll;
    // 200 lines are more than the 128 slots, so the lines from LINE128 on must be dropped without
    // writing past slot 127.
    LoadText(roll, Lines(200));
    EXPECT_STREQ(roll.LineText(127), "LINE127");
    const char* buffer = roll.lines;
    LoadText(roll, "1 SHORT\r\n");
    EXPECT_EQ(roll.lines, buffer) << "the buffer is made once";
    EXPECT_STREQ(roll.LineText(0), "SHORT");
    // Slot 1 held LINE1 from the first load; an empty string here shows that a reload clears what
    // a longer text left behind.
    EXPECT_STREQ(roll.LineText(1), "");
    roll.Load(nullptr, 0);
    EXPECT_STREQ(roll.LineText(0), "") << "a missing entry leaves every line empty";
}

TEST(EndRollDrawing, PlacesTheWindowLinesForTheTimer)
{
    struct DrawCase {
        int timer;
        int firstLine;   // line drawn nearest the window top, -1 when none
        int firstY;      // its y, relative to the window's y
        int lineCount;
    };
    // 200 credit lines, so every slot holds text.
    const DrawCase cases[] = {
        {0, -1, 0, 0},       // window rows hold lines -22..-2
        {63, -1, 0, 0},
        {64, 0, 170, 1},     // line 0 enters the bottom row
        {68, 0, 169, 1},     // one pixel up every 4 frames
        {92, 0, 163, 1},
        {96, 0, 162, 2},     // a row every 32 frames
        {64 + 32 * 20, 0, 10, 21},
        {64 + 32 * 21 + 4, 1, 9, 21},
        {4796, 127, 3, 1},   // the last line at the window top
        {4800, -1, 0, 0},
        {-100, -1, 0, 0},
    };
    CDrawRoll roll;
    RecordingFont font;
    roll.SetFont(&font);
    LoadText(roll, Lines(200));
    for (const DrawCase& c : cases) {
        SCOPED_TRACE("timer " + std::to_string(c.timer));
        // The font is shared by all the cases, so old calls must go before the count and the first
        // call are read.
        font.calls.clear();
        roll.Draw(100, 32, c.timer);
        ASSERT_EQ(int(font.calls.size()), c.lineCount);
        if (c.lineCount == 0) {
            continue;
        }
        const RecordingFont::Call& top = font.calls.front();
        const std::string text = "LINE" + std::to_string(c.firstLine);
        EXPECT_EQ(top.text, text);
        EXPECT_EQ(top.y, 32 + c.firstY);
        // The middle is 48 pixels right of the x passed in. "LINE0" is 30 pixels wide, so it
        // starts at 100 + 48 - 15 = 133.
        EXPECT_EQ(top.x, 100 + 48 - 6 * int(text.size()) / 2) << "centred on the field's middle";
        EXPECT_EQ(top.colour, c.firstLine % 6);
        for (size_t i = 1; i < font.calls.size(); ++i) {
            EXPECT_EQ(font.calls[i].y, font.calls[i - 1].y + 8);
        }
    }
}

TEST(EndRollDrawing, SkipsEmptySlotsAndDrawsNothingWithoutTextOrFont)
{
    CDrawRoll roll;
    RecordingFont font;
    roll.Draw(0, 0, 200);   // neither font nor text yet
    roll.SetFont(&font);
    // Now the font is set but nothing has been loaded, so Draw has to cope with missing text on
    // its own.
    roll.Draw(0, 0, 200);
    EXPECT_TRUE(font.calls.empty());
    LoadText(roll, "1 A\r\n0 \r\n2 C\r\n@");
    roll.Draw(0, 0, 64 + 32 * 4);   // lines 0..4 in the bottom rows
    ASSERT_EQ(font.calls.size(), 2u);
    EXPECT_EQ(font.calls[0].text, "A");
    EXPECT_EQ(font.calls[1].text, "C");
    // The blank slot 1 is not drawn but keeps its 8-pixel row, so C sits two rows below A.
    EXPECT_EQ(font.calls[1].y - font.calls[0].y, 16);
}

}  // namespace
