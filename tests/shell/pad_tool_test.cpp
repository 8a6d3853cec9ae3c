// dravik-pad: what it says about a pad and about each change of its controls, and the
// tool itself on a machine without a joystick.
#include "tools/pad/PadWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

using Lines = std::vector<std::string>;

// A pad at rest with 4 axes, 20 buttons and 5 hats.
PadState Rest() { return PadState{std::vector<int>(4, 0), std::vector<int>(20, 0), std::vector<int>(5, 0)}; }

// The fields are index, name, axes, buttons and hats. Only a count of 1 takes the singular, so 0
// gives "0 hats", and an empty name is replaced by a note. Joysticks 0 and 1 serve players 1 and
// 2.
TEST(PadToolTest, ThePadListNamesThePlayerEachJoystickServes) {
    EXPECT_EQ(DescribePad({0, "Pad One", 2, 12, 1}), "joystick 0: Pad One (2 axes, 12 buttons, 1 hat) -> player 1");
    EXPECT_EQ(DescribePad({1, "", 1, 1, 0}), "joystick 1: (no name) (1 axis, 1 button, 0 hats) -> player 2");
    EXPECT_EQ(DescribePad({2, "Wheel", 6, 4, 2}),
              "joystick 2: Wheel (6 axes, 4 buttons, 2 hats) -> not read by the game (it reads joysticks 0 and 1)");
}

TEST(PadToolTest, ButtonsPressedInTurnSuggestKeysAThenBThenC) {
    PadWatch watch(0, Rest());
    PadState s = Rest();
    // Keys are handed out by the order of first presses: button 3 gets A, 0 gets B and 7 gets C.
    // Button 9 is the fourth and is offered all three. Button 3 keeps A when pressed again and
    // takes no new key.
    const struct {
        int button;
        int down;
        std::string line;
    } steps[] = {
        {3, 1, "joystick 0 button 3 pressed -> player1_keyA=3"},
        {3, 0, "joystick 0 button 3 released"},
        {0, 1, "joystick 0 button 0 pressed -> player1_keyB=0"},
        {0, 0, "joystick 0 button 0 released"},
        {3, 1, "joystick 0 button 3 pressed -> player1_keyA=3"},  // the same button keeps its key
        {7, 1, "joystick 0 button 7 pressed -> player1_keyC=7"},
        {9, 1, "joystick 0 button 9 pressed -> player1_keyA=9 or player1_keyB=9 or player1_keyC=9"},
        {16, 1, "joystick 0 button 16 pressed -> no ini key: the game reads buttons 0 to 15"},
    };
    for (const auto& step : steps) {
        // The state carries over from step to step, so buttons 7 and 9 are still down when 16 is
        // pressed. The single line expected shows that only the difference from the previous call
        // is told.
        s.buttons[step.button] = step.down;
        EXPECT_EQ(watch.Changes(s), Lines{step.line});
    }
    EXPECT_EQ(watch.Changes(s), Lines{}) << "a held button is told once";

    // A new watch starts its suggestions at A again, now with player 2's key names.
    PadWatch second(1, Rest());
    PadState t = Rest();
    t.buttons[5] = t.buttons[2] = 1;  // two at once: in button order
    EXPECT_EQ(second.Changes(t), (Lines{"joystick 1 button 2 pressed -> player2_keyA=2",
                                        "joystick 1 button 5 pressed -> player2_keyB=5"}));

    // The same two presses on a third joystick suggest no key at all, since the game does not read
    // that device.
    PadWatch third(2, Rest());
    EXPECT_EQ(third.Changes(t), (Lines{"joystick 2 button 2 pressed -> not read: the game reads joysticks 0 and 1",
                                       "joystick 2 button 5 pressed -> not read: the game reads joysticks 0 and 1"}));
}

TEST(PadToolTest, TheStickIsToldWhenItCrossesTheDeadZoneAndTheDPadWhenItMoves) {
    PadState start = Rest();
    // The state given to the constructor is the base for the first comparison. The watch remembers
    // this axis as held, so its later return to 0 is told as "centred".
    start.axes[1] = -32768;  // held up when the watch starts: not a change
    PadWatch watch(0, start);
    PadState s = start;
    const struct {
        // A value of -1 for axis or hat leaves that control alone in the step. The bits are 1 up,
        // 2 right, 4 down and 8 left, so 9 is up and left.
        int axis, value, hat, bits;
        Lines lines;
    } steps[] = {
        {0, 3000, -1, 0, {}},  // inside the dead zone
        {0, 3001, -1, 0, {"joystick 0 axis 0 3001 -> steers right (no ini key: the stick always steers)"}},
        {0, 32767, -1, 0, {}},  // further the same way
        {1, 0, -1, 0, {"joystick 0 axis 1 0 -> centred"}},
        {1, 20000, -1, 0, {"joystick 0 axis 1 20000 -> steers down (no ini key: the stick always steers)"}},
        {2, -32768, -1, 0, {"joystick 0 axis 2 -32768 -> not read: the game steers with axes 0 and 1"}},
        {-1, 0, 0, 9, {"joystick 0 hat 0 up, left -> steers up, left (no ini key: the d-pad always steers)"}},
        {-1, 0, 0, 4, {"joystick 0 hat 0 down -> steers down (no ini key: the d-pad always steers)"}},
        {-1, 0, 0, 0, {"joystick 0 hat 0 centred"}},
        {-1, 0, 4, 2, {"joystick 0 hat 4 right -> not read: the game reads hats 0 to 3"}},
    };
    // Steps build on each other: after 3001 the stick already steers right, so 32767 on the same
    // axis gives no line, as the direction has not changed.
    for (const auto& step : steps) {
        if (step.axis >= 0) s.axes[step.axis] = step.value;
        if (step.hat >= 0) s.hats[step.hat] = step.bits;
        EXPECT_EQ(watch.Changes(s), step.lines) << "axis " << step.axis << " hat " << step.hat;
    }
}

#ifndef _WIN32
TEST(PadToolTest, WithoutAJoystickTheToolSaysSoAndEndsCleanly) {
    const char* tool = std::getenv("DRAVIK_PAD");
    // The path of the tool comes from the environment. It must be checked here because a null
    // pointer cannot be joined to a std::string below.
    ASSERT_NE(tool, nullptr);
    if (std::system("ls /dev/input/js* /dev/js* >/dev/null 2>&1") == 0) GTEST_SKIP() << "this machine has a joystick";
    // The quotes keep a path with spaces in one piece. Error output is merged into the pipe, so
    // any extra warning would break the exact comparison of the text.
    std::FILE* out = ::popen((std::string("'") + tool + "' --seconds 5 2>&1").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), out)) text += buffer;
    // pclose returns a wait status, not the exit code. WEXITSTATUS means something only after
    // WIFEXITED has confirmed a normal end, as a tool killed by a signal has no exit code.
    const int status = ::pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text, "no joystick found: connect the pad, then start dravik-pad again\n");

    EXPECT_NE(std::system((std::string("'") + tool + "' --bogus 2>/dev/null").c_str()), 0) << "bad usage fails";
}
#endif

}  // namespace
