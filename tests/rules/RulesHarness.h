// Test rig for the single-play rules: one CSinglePlay wired to fake keys, a
// sound queue that is drained into a log every frame, and a save archive.
// Frames are given as tokens of held buttons (see tests/support/ScriptedPlay.h:
// "U D L R A B C" letters, "." for nothing, "TOKEN*N" for N frames).
#pragma once

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/engine/PlayerInput.h"
#include "game/engine/RandomGenerator.h"
#include "game/rules/SinglePlay.h"
#include "save/SaveArchive.h"
#include "sound/SoundEffectInterface.h"
#include "tests/support/ScriptedPlay.h"

namespace test {

class SingleRig {
public:
    // Every rig starts the generator from the default seed, so each test's
    // games are the same whatever ran before it.
    SingleRig() : input(keys) {
        Game::SeedRandom();
        game.Init(&input, nullptr, nullptr, nullptr, &sound, nullptr, nullptr, &archive);
    }

    // One frame with the buttons of token held; returns Update's result.
    int Frame(const std::string& token = ".") {
        FlagsOf(token, keys);
        const int result = game.Update();
        Drain();
        return result;
    }
    void Drain() {
        while (const char* name = sound.Take()) sounds.push_back(name);
    }
    // Runs a script of tokens; returns the result of the last frame.
    int Run(const std::string& script) {
        std::istringstream in(script);
        std::string token;
        int result = 1;
        while (in >> token) {
            int times = 1;
            const size_t star = token.find('*');
            if (star != std::string::npos) {
                times = std::stoi(token.substr(star + 1));
                token = token.substr(0, star);
            }
            for (int i = 0; i < times; ++i) result = Frame(token);
        }
        return result;
    }
    // Frames with nothing held until the state is reached (at most maxFrames).
    bool RunUntilState(int state, const std::string& token = ".", int maxFrames = 100000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (game.Flow().state == state) return true;
            Frame(token);
        }
        return game.Flow().state == state;
    }
    // From press start through the menus into a game of mode entry k at
    // level-list entry levelIndex; the game has started when this returns
    // and no game frame has run yet. The cursors keep their places between
    // games, so they are moved until they point at the wanted entries.
    void StartFromMenus(int modeEntry, int levelIndex = 0) {
        Run(". A .");
        for (int i = 0; i < 12 && game.Flow().modeCursor != modeEntry; ++i) Run("D .");
        if (modeEntry == 0) {
            Frame("A");
            return;
        }
        Run("A .");
        for (int i = 0; i < 12 && game.Flow().levelCursor != levelIndex; ++i) Run("D .");
        Frame("A");
    }
    // Whether the sound was queued since the log was last cleared.
    bool Heard(const std::string& name) {
        Drain();
        for (const auto& s : sounds)
            if (s == name) return true;
        return false;
    }

    int keys[Game::kInputCount] = {};
    Game::CPlayerInput input;
    CSoundEffectInterface sound;
    SaveArchive archive;
    Game::CSinglePlay game;
    std::vector<std::string> sounds;
};

}  // namespace test
