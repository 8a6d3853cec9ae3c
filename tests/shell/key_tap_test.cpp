// A tap shorter than a frame, from the key input to the piece: M (player 1's A) goes
// down and up again 4 ms after a frame was sampled, so the next frame's key state says
// up; the press the frame loop drained from the events still turns the piece then.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/Config.h"
#include "shell/KeyInput.h"
#include "tests/support/ScriptedPlay.h"

namespace {

uint8_t g_keys[SDLK_LAST];

const SDL_Stub::KeyInputBackend kKeyboardOnly = {
    [] { return static_cast<const uint8_t*>(g_keys); },
    [] { return 0; },
    [](int) { return static_cast<_SDL_Joystick*>(nullptr); },
    [](_SDL_Joystick*, int) { return int16_t(0); },
    [](_SDL_Joystick*, int) { return uint8_t(0); },
    [](_SDL_Joystick*) { return 0; },
    [](_SDL_Joystick*, int) { return uint8_t(0); },
};

// The frame token ("A", ".") of player 1's sampled flags.
std::string TokenOf(const int* flags) {
    static const char kLetters[] = "UDLRABC";
    std::string token;
    for (int b = 0; b < kPlayerButtons; ++b) {
        if (flags[b]) token += kLetters[b];
    }
    return token.empty() ? "." : token;
}

// Rotations of the piece after a tap between two frames, the press noted or not.
int RotationsAfterTap(bool noteThePress) {
    std::memset(g_keys, 0, sizeof(g_keys));
    SDL_Stub::CConfig config;
    config.LoadText("", 0);
    SDL_Stub::CKeyInput keys(config, kKeyboardOnly);
    keys.Init();

    Game::CWell well;
    test::CFakeCallback callback({Game::kPieceT});
    test::CScriptedPlay run(well, callback);
    run.Start(1, 0);
    run.SkipCountdown();
    keys.Update();
    run.Frame(TokenOf(keys.GetPlayerState(0)));  // the piece is in play, unturned
    // Between two frames: KEYDOWN M, 4 ms later KEYUP M; the loop drains both.
    g_keys[SDLK_m] = 1;
    if (noteThePress) keys.NoteKeyPress(SDLK_m);
    g_keys[SDLK_m] = 0;
    keys.Update();
    run.Frame(TokenOf(keys.GetPlayerState(0)));
    return run.play.rotations;
}

TEST(KeyTap, AFourMillisecondTapOfABetweenTwoFramesTurnsThePieceInTheNextFrame) {
    EXPECT_EQ(RotationsAfterTap(true), 1);
    // Read from the key state alone, the same tap is lost.
    EXPECT_EQ(RotationsAfterTap(false), 0);
}

}  // namespace
