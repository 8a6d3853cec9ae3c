// Replay records for the studio tests, made headless by the test players: a
// game the bot plays from the menus to GAME OVER, or one random buttons top
// out. Every record is made once per process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/Replay.h"
#include "tests/rules/Bot.h"
#include "tests/rules/ReplayCheck.h"

namespace StudioTest {

// How the test player moves: the bot, the bot turning every piece a full circle
// before it places it (enough turns for the rotation medal), or random buttons.
enum class Player { kBot, kSpinningBot, kRandom };

// The spinning bot: four turns of A as each piece appears, then the bot's moves.
class SpinningBot {
public:
    std::string Next(const Game::CPlay& play, const Game::CWell& well) {
        const bool active = play.phase == Game::kPhaseActive && play.block.current.type >= 0;
        if (!active) {
            spinFrames = 0;
            return bot.Next(play, well);
        }
        if (spinFrames < 8) return (spinFrames++ % 2 == 0) ? "A" : ".";
        return bot.Next(play, well);
    }

private:
    test::Bot bot;
    int spinFrames = 0;
};

// The record of a game of mode entry modeEntry from level-list entry levelIndex,
// played by the bot (or by seeded random buttons) to GAME OVER; empty when the
// game did not end within maxFrames.
inline std::vector<uint8_t> RecordGame(int modeEntry, int levelIndex, Player who, unsigned seed = 1,
                                       int maxFrames = 200000) {
    test::SingleRig rig;
    rig.StartFromMenus(modeEntry, levelIndex);
    test::Bot bot;
    SpinningBot spinner;
    test::RandomPlayer random(seed);
    std::vector<test::FrameState> frames;
    const bool over = test::PlayToGameOver(
        rig, frames,
        [&] {
            switch (who) {
            case Player::kBot: return bot.Next(rig.game.Play(), rig.game.Well());
            case Player::kSpinningBot: return spinner.Next(rig.game.Play(), rig.game.Well());
            default: return random.Next();
            }
        },
        maxFrames);
    std::vector<uint8_t> record;
    if (!over) return record;
    record.resize(Game::kReplayBytes);
    int length = Game::kReplayBytes;
    if (!rig.archive.GetItem(rig.archive.count - 1, record.data(), length)) record.clear();
    return record;
}

// The bot's mode-0 game: line clears, the level stops, sections, medals, the
// end roll at 300.
inline const std::vector<uint8_t>& BotModeZeroGame() {
    static const std::vector<uint8_t> record = RecordGame(0, 0, Player::kBot);
    return record;
}

// The spinning bot's mode-3 game from level 200: grades, the rotation medal
// when it passes 300, and a top-out at 343.
inline const std::vector<uint8_t>& MedalGame() {
    static const std::vector<uint8_t> record = RecordGame(3, 2, Player::kSpinningBot);
    return record;
}

// Random buttons in mode 1: a short game that tops out.
inline const std::vector<uint8_t>& ToppedOutGame() {
    static const std::vector<uint8_t> record = RecordGame(1, 0, Player::kRandom, 7);
    return record;
}

}  // namespace StudioTest
