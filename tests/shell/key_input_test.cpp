// Key input with a fake key state and fake joysticks: the layouts, the joystick dead
// zone, d-pad and buttons, and the system key hold counters.
#include "shell/KeyInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/Config.h"

namespace {

using SDL_Stub::CKeyInput;

// The backend below is built from lambdas without captures, so the fake devices have to live in
// globals. This array is indexed by SDL key symbol, nonzero meaning down, and SetUp clears it
// because globals outlive a single test.
uint8_t g_keys[SDLK_LAST];
int g_joystickCount = 0;
// One fake pad: axis 0 is x and axis 1 is y, negative being left and up. A zeroed record is a
// centred stick with no button down and no hats, which is what SetUp's memset relies on.
struct FakeJoystick {
    int16_t axes[2];
    uint8_t buttons[16];
    int hatCount;
    uint8_t hats[8];
};
FakeJoystick g_joysticks[2];
// Indices in the order the input code opened them, so a test can check which devices were asked
// for as well as how many.
std::vector<int> g_opened;

// SDL's joystick type is opaque, so the input code can only hand the pointer back. Casting a
// FakeJoystick to a handle and back again yields the original pointer; no real SDL joystick call
// may be given one.
_SDL_Joystick* AsHandle(FakeJoystick* j) { return reinterpret_cast<_SDL_Joystick*>(j); }
FakeJoystick* AsFake(_SDL_Joystick* j) { return reinterpret_cast<FakeJoystick*>(j); }

// The entries are matched to the backend's members by position: key state, joystick count, open,
// axis, button, hat count, hat. The key state entry returns the live array, so whatever a test
// writes to g_keys is there for the next Update.
const SDL_Stub::KeyInputBackend kFakeBackend = {
    [] { return static_cast<const uint8_t*>(g_keys); },
    [] { return g_joystickCount; },
    [](int index) {
        g_opened.push_back(index);
        return AsHandle(&g_joysticks[index]);
    },
    [](_SDL_Joystick* j, int axis) { return AsFake(j)->axes[axis]; },
    [](_SDL_Joystick* j, int button) { return AsFake(j)->buttons[button]; },
    [](_SDL_Joystick* j) { return AsFake(j)->hatCount; },
    [](_SDL_Joystick* j, int hat) {
        EXPECT_LT(hat, AsFake(j)->hatCount) << "only the hats the joystick has are read";
        return AsFake(j)->hats[hat];
    },
};

// Each test sets the config text and joystick count first, then constructs a CKeyInput and calls
// Init, then alternates between changing the fake devices and calling Update. Flags are read only
// after an Update, since that is where the devices are sampled.
class KeyInputTest : public testing::Test {
protected:
    // Also called by hand in the tap test, to get a fresh start for each case within one test.
    void SetUp() override {
        std::memset(g_keys, 0, sizeof(g_keys));
        std::memset(g_joysticks, 0, sizeof(g_joysticks));
        g_joystickCount = 0;
        g_opened.clear();
        config.LoadText("", 0);
    }
    void Configure(const std::string& text) { config.LoadText(text.data(), text.size()); }
    // Returns a copy, so a result kept from one Update can be compared with the state after a
    // later one, as the d-pad test does. The order is up, down, left, right, A, B, C.
    std::vector<int> State(CKeyInput& input, int player) {
        const int* s = input.GetPlayerState(player);
        return std::vector<int>(s, s + kPlayerButtons);
    }
    SDL_Stub::CConfig config;
};

TEST_F(KeyInputTest, EachLayoutRowMapsItsSevenKeys) {
    // The columns follow the flag order of State, and the row index is the value given to
    // key_type_pl1 and key_type_pl2.
    const int rows[5][7] = {
        {SDLK_s, SDLK_x, SDLK_z, SDLK_c, SDLK_b, SDLK_n, SDLK_m},
        {SDLK_s, SDLK_x, SDLK_z, SDLK_c, SDLK_m, SDLK_COMMA, SDLK_PERIOD},
        {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_KP1, SDLK_KP2, SDLK_KP3},
        {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_z, SDLK_x, SDLK_c},
        {SDLK_8, SDLK_w, SDLK_LEFT, SDLK_MINUS, SDLK_d, SDLK_m, SDLK_t},
    };
    EXPECT_EQ(rows[0][0], 115);  // the table holds SDL 1.2's symbol values
    EXPECT_EQ(rows[2][4], 257);
    for (int row = 0; row < 5; ++row) {
        // Both players get the same row, so a single key press checks the lookup for each of them.
        Configure("key_type_pl1=" + std::to_string(row) + "\nkey_type_pl2=" + std::to_string(row) + "\n");
        CKeyInput input(config, kFakeBackend);
        input.Init();
        for (int button = 0; button < 7; ++button) {
            // Only one key is down at a time. Any second flag that comes up would mean that two
            // buttons of the row share a key.
            std::memset(g_keys, 0, sizeof(g_keys));
            g_keys[rows[row][button]] = 1;
            input.Update();
            for (int player = 0; player < 2; ++player) {
                const std::vector<int> state = State(input, player);
                EXPECT_EQ(state[button], 1) << "row " << row << " button " << button;
                for (int other = 0; other < 7; ++other) {
                    if (other != button) {
                        EXPECT_EQ(state[other], 0) << "row " << row << " button " << button;
                    }
                }
            }
        }
    }
}

TEST_F(KeyInputTest, DefaultsGivePlayerOneLettersAndPlayerTwoArrowsAndKeypad) {
    CKeyInput input(config, kFakeBackend);
    EXPECT_EQ(input.Init(), 0);
    // With no settings player 1 has row 1 and player 2 has row 2. Z is entry 2 and the period
    // entry 6 of row 1, hence {0, 0, 1, 0, 0, 0, 1} below.
    g_keys[SDLK_z] = g_keys[SDLK_PERIOD] = 1;       // player 1: left and C
    g_keys[SDLK_DOWN] = g_keys[SDLK_KP1] = 1;       // player 2: down and A
    input.Update();
    EXPECT_EQ(State(input, 0), (std::vector<int>{0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(State(input, 1), (std::vector<int>{0, 1, 0, 0, 1, 0, 0}));
    // This compares the pointers, not the flags: player 2 must give the very array of player 0.
    EXPECT_EQ(input.GetPlayerState(2), input.GetPlayerState(0)) << "player mod 2";
}

TEST_F(KeyInputTest, JoystickAxesNeedMoreThan3000AndButtonsFollowTheConfiguration) {
    Configure("player1_keyA=3\nplayer1_keyB=4\nplayer1_keyC=15\nplayer2_keyA=20\n");
    g_joystickCount = 1;  // one joystick: it drives player 1 only
    CKeyInput input(config, kFakeBackend);
    // Init returned 0 in the test without joysticks and returns 1 here with one attached.
    EXPECT_EQ(input.Init(), 1);
    EXPECT_EQ(g_opened, std::vector<int>{0});

    const struct {
        int16_t x, y;
        std::vector<int> directions;  // up, down, left, right
    } cases[] = {
        {3000, -3000, {0, 0, 0, 0}},
        {3001, 0, {0, 0, 0, 1}},
        {-3001, 0, {0, 0, 1, 0}},
        {0, -3001, {1, 0, 0, 0}},
        {0, 3001, {0, 1, 0, 0}},
        {-32768, 32767, {0, 1, 1, 0}},
    };
    // The dead zone is strict on both sides: 3000 and -3000 give nothing, 3001 and -3001 give a
    // direction. The extreme pair -32768, 32767 holds left and down together, so the axes are
    // judged separately.
    for (const auto& c : cases) {
        g_joysticks[0].axes[0] = c.x;
        g_joysticks[0].axes[1] = c.y;
        input.Update();
        const std::vector<int> s = State(input, 0);
        EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 4), c.directions) << c.x << "," << c.y;
        EXPECT_EQ(State(input, 1), std::vector<int>(7, 0));
    }
    // The stick is centred first so that the directions stay 0 and only the buttons decide the
    // result.
    g_joysticks[0].axes[0] = g_joysticks[0].axes[1] = 0;
    g_joysticks[0].buttons[0] = 1;   // not bound any more
    g_joysticks[0].buttons[4] = 1;   // B
    g_joysticks[0].buttons[15] = 1;  // C
    g_keys[SDLK_m] = 1;              // A from the keyboard: either device holds a button
    input.Update();
    EXPECT_EQ(State(input, 0), (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));
}

TEST_F(KeyInputTest, TheDPadHoldsTheSameDirectionsAsTheStick) {
    g_joystickCount = 2;
    // Different hat counts make the last hat index 0 for player 1 and 1 for player 2, so reading
    // only hat 0 would fail for player 2.
    g_joysticks[0].hatCount = 1;
    g_joysticks[1].hatCount = 2;  // a pad whose second hat is its d-pad
    CKeyInput input(config, kFakeBackend);
    input.Init();

    // Every hat position, with the stick position that steers the same way.
    const struct {
        uint8_t hat;
        int16_t x, y;
    } cases[] = {
        {SDL_HAT_CENTERED, 0, 0},          {SDL_HAT_UP, 0, -32768},         {SDL_HAT_DOWN, 0, 32767},
        {SDL_HAT_LEFT, -32768, 0},         {SDL_HAT_RIGHT, 32767, 0},       {SDL_HAT_LEFTUP, -32768, -32768},
        {SDL_HAT_RIGHTUP, 32767, -32768},  {SDL_HAT_LEFTDOWN, -32768, 32767}, {SDL_HAT_RIGHTDOWN, 32767, 32767},
    };
    for (const auto& c : cases) {
        for (int player = 0; player < 2; ++player) {
            FakeJoystick& pad = g_joysticks[player];
            const int dpad = pad.hatCount - 1;
            pad.axes[0] = c.x;
            pad.axes[1] = c.y;
            // Stick and hat are never off centre together here. Since the two are merged, a
            // leftover of one would hide a missing direction of the other.
            pad.hats[dpad] = SDL_HAT_CENTERED;
            input.Update();
            const std::vector<int> byStick = State(input, player);
            pad.axes[0] = pad.axes[1] = 0;
            pad.hats[dpad] = c.hat;
            input.Update();
            EXPECT_EQ(State(input, player), byStick) << "player " << player + 1 << " hat " << int(c.hat);
            EXPECT_EQ(State(input, 1 - player), std::vector<int>(7, 0)) << "a pad steers its own player only";
            // Centred again so that this pad reads as idle while the other player's pad is tested.
            pad.hats[dpad] = SDL_HAT_CENTERED;
        }
    }

    // Stick and d-pad are merged like keyboard and stick: either holds a direction.
    g_joysticks[0].axes[0] = 32767;
    g_joysticks[0].hats[0] = SDL_HAT_UP;
    input.Update();
    EXPECT_EQ(State(input, 0), (std::vector<int>{1, 0, 0, 1, 0, 0, 0}));
}

TEST_F(KeyInputTest, SystemKeysCountFramesHeldAndRestartAfterARelease) {
    CKeyInput input(config, kFakeBackend);
    input.Init();
    // The pointer is fetched once and read after each later Update, so the test depends on the
    // counters being updated in place.
    const int* sys = input.GetSystemKeys();
    g_keys[SDLK_F9] = g_keys[SDLK_ESCAPE] = 1;
    for (int frame = 1; frame <= 3; ++frame) {
        input.Update();
        EXPECT_EQ(sys[9], frame);
        EXPECT_EQ(sys[0], frame);
    }
    g_keys[SDLK_F9] = 0;
    g_keys[SDLK_F12] = g_keys[SDLK_LCTRL] = 1;
    input.Update();
    EXPECT_EQ(sys[9], 0);
    EXPECT_EQ(sys[12], 1);
    EXPECT_EQ(sys[39], 1);
    // Escape was never released: three samples in the loop and this one make 4, while F9 beside it
    // has gone back to 0.
    EXPECT_EQ(sys[0], 4);
    g_keys[SDLK_F9] = 1;
    // Changing from left to right Ctrl between samples leaves entry 39 at 1, because either key
    // holds it.
    g_keys[SDLK_LCTRL] = 0;
    g_keys[SDLK_RCTRL] = 1;
    input.Update();
    EXPECT_EQ(sys[9], 1) << "pressed again: 1";
    EXPECT_EQ(sys[39], 1) << "Ctrl is held, not counted";
    EXPECT_EQ(sys[12], 2);
    for (int i = 13; i < 39; ++i) EXPECT_EQ(sys[i], 0) << i;
    g_keys[SDLK_F1] = 1;
    input.Update();
    EXPECT_EQ(sys[1], 1);
}

TEST_F(KeyInputTest, AnUnboundLayoutNeverReadsAsHeld) {
    CKeyInput input(config, kFakeBackend);  // not initialised: every code unbound
    // Every symbol is down, including symbol 0, so an unbound code that was used as an ordinary
    // index would show up as a held button.
    std::memset(g_keys, 1, sizeof(g_keys));
    input.Update();
    EXPECT_EQ(State(input, 0), std::vector<int>(7, 0));
    EXPECT_EQ(State(input, 1), std::vector<int>(7, 0));
}

}  // namespace

namespace {

TEST_F(KeyInputTest, NamedKeysReplaceTheLayoutRowButtonByButton) {
    // Player 1 on row 1 (S X Z C M , .) with left and A named; the other five stay.
    Configure("key_type_pl1=1\nplayer1_left=Left\nplayer1_a=keypad 7\nplayer2_c=NoSuchKey\nplayer2_up=W  \n");
    // Player 2 has no key_type line and so stays on row 2. The config reader keeps the blanks
    // after "W", and the name must still resolve to the W key.
    CKeyInput input(config, kFakeBackend);
    input.Init();
    const int expected[2][kPlayerButtons] = {
        {SDLK_s, SDLK_x, SDLK_LEFT, SDLK_c, SDLK_KP7, SDLK_COMMA, SDLK_PERIOD},
        {SDLK_w, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_KP1, SDLK_KP2, SDLK_KP3},  // unknown name: the row's key
    };
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < kPlayerButtons; ++k) EXPECT_EQ(input.KeyCode(p, k), expected[p][k]) << p << " " << k;
    }
    g_keys[SDLK_LEFT] = 1;
    input.Update();
    EXPECT_EQ(State(input, 0), (std::vector<int>{0, 0, 1, 0, 0, 0, 0}));
    g_keys[SDLK_LEFT] = 0;
    g_keys[SDLK_z] = 1;  // row 1's left, no longer player 1's
    input.Update();
    EXPECT_EQ(State(input, 0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(KeyInputTest, TheKeyAndPadButtonThatWentDownAreReportedForOneSample) {
    g_joystickCount = 1;
    CKeyInput input(config, kFakeBackend);
    input.Init();
    // A sample with everything up comes first, so that the next one has a released state to differ
    // from.
    input.Update();
    EXPECT_EQ(input.PressedKey(), kNoBinding);
    g_keys[SDLK_q] = 1;
    g_joysticks[0].buttons[7] = 1;
    input.Update();
    EXPECT_EQ(input.PressedKey(), SDLK_q);
    EXPECT_EQ(input.PressedPadButton(0), 7);
    EXPECT_EQ(input.PressedPadButton(1), kNoBinding);
    input.Update();  // still held: nothing new went down
    EXPECT_EQ(input.PressedKey(), kNoBinding);
    EXPECT_EQ(input.PressedPadButton(0), kNoBinding);

    // The two setters number buttons differently: key button 4 is A in the seven flags, whereas
    // pad button 1 counts from A and is therefore B, flag 5.
    input.SetKeyCode(0, 4, SDLK_q);
    input.SetPadButton(0, 1, 7);
    g_keys[SDLK_q] = 0;
    g_joysticks[0].buttons[7] = 0;
    input.Update();
    EXPECT_EQ(State(input, 0)[4], 0);
    g_keys[SDLK_q] = 1;
    input.Update();
    EXPECT_EQ(State(input, 0)[4], 1) << "a binding holds from the next sample";
    g_keys[SDLK_q] = 0;
    g_joysticks[0].buttons[7] = 1;
    input.Update();
    EXPECT_EQ(State(input, 0)[5], 1) << "pad button 7 now acts as B";
}

TEST_F(KeyInputTest, TheGameKeepsEscFunctionKeysCtrlAndTheStudioKeys) {
    CKeyInput input(config, kFakeBackend);
    // No Init is needed for this question. The digits are not treated alike: 3 belongs to the
    // game, while 8 must stay free because layout row 4 uses it as up.
    for (int symbol : {SDLK_ESCAPE, SDLK_F1, SDLK_F10, SDLK_F12, SDLK_LCTRL, SDLK_RCTRL, SDLK_p, SDLK_r,
                       SDLK_LEFTBRACKET, SDLK_HOME, SDLK_PAGEDOWN, SDLK_3}) {
        EXPECT_TRUE(input.IsSystemKey(symbol)) << symbol;
    }
    for (int symbol : {SDLK_LEFT, SDLK_m, SDLK_COMMA, SDLK_KP1, SDLK_q, SDLK_8, SDLK_SPACE}) {
        EXPECT_FALSE(input.IsSystemKey(symbol)) << symbol;
    }
}

// A press noted from the events, with the key already up again when the frame samples.
struct TapCase {
    const char* what;
    int keySymbol;        // noted key press, or -1
    int joystickButton;   // noted button press of joystick 0, or -1
    int player, button;   // the flag that must be held for exactly one frame
};
constexpr TapCase kTaps[] = {
    {"M, player 1's A", SDLK_m, -1, 0, 4},
    {"keypad 3, player 2's C", SDLK_KP3, -1, 1, 6},
    {"Z, player 1's left", SDLK_z, -1, 0, 2},
    {"joystick button 1, player 1's B", -1, 1, 0, 5},
};

}  // namespace

TEST_F(KeyInputTest, APressReleasedBeforeTheFrameCountsAsHeldForThatFrameOnly) {
    for (const TapCase& c : kTaps) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so the globals are reset and a new CKeyInput is made for
        // each; otherwise an earlier tap could carry over.
        SetUp();
        g_joystickCount = 1;
        CKeyInput input(config, kFakeBackend);
        input.Init();
        input.Update();
        if (c.keySymbol >= 0) input.NoteKeyPress(c.keySymbol);
        if (c.joystickButton >= 0) input.NoteJoystickButtonPress(0, c.joystickButton);
        input.Update();  // the key state says up: the tap is over
        std::vector<int> want(kPlayerButtons, 0);
        // g_keys and the pad buttons stay 0 throughout, so this flag can come only from the noted
        // press. The Update after it must find the note used up.
        want[size_t(c.button)] = 1;
        EXPECT_EQ(State(input, c.player), want);
        EXPECT_EQ(State(input, 1 - c.player), std::vector<int>(kPlayerButtons, 0));
        input.Update();
        EXPECT_EQ(State(input, c.player), std::vector<int>(kPlayerButtons, 0)) << "counted once";
    }
}

TEST_F(KeyInputTest, ATappedSystemKeyCountsOneFrameAndAHeldOneKeepsCounting) {
    CKeyInput input(config, kFakeBackend);
    input.Init();
    input.NoteKeyPress(SDLK_F9);
    input.Update();
    // F9 lies eight entries after F1.
    EXPECT_EQ(input.GetSystemKeys()[kSysKeyF1 + 8], 1);
    input.Update();
    EXPECT_EQ(input.GetSystemKeys()[kSysKeyF1 + 8], 0);
    // A press that is still held when sampled counts on as before.
    input.NoteKeyPress(SDLK_ESCAPE);
    // Noted and also down at the sample, the press counts once: 1 after the first Update and 2
    // after the second, not 3.
    g_keys[SDLK_ESCAPE] = 1;
    input.Update();
    input.Update();
    EXPECT_EQ(input.GetSystemKeys()[kSysKeyEscape], 2);
    // Out-of-range presses are ignored.
    input.NoteKeyPress(-1);
    input.NoteKeyPress(100000);
    // No joystick is attached here, and 5 is beyond the two players; the call after it has a valid
    // joystick index but a button number far out of range.
    input.NoteJoystickButtonPress(5, 1);
    input.NoteJoystickButtonPress(0, 99);
    input.Update();
    EXPECT_EQ(State(input, 0), std::vector<int>(kPlayerButtons, 0));
}
