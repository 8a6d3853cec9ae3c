// explain on mode-3 games from level 0 made for the purpose by the planning
// player: one that earns the invisible roll and survives it, and games that each
// miss exactly one of the roll's conditions, as the player was told to miss it.
// Every game is pressed through the real input and cycle; a variant replays the
// first game's buttons up to where it parts from it, then plays on its own way.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/Grading.h"
#include "game/engine/ModeTiming.h"
#include "save/ReplayRecord.h"
#include "tests/rules/ReplayToolFixture.h"

namespace {

using test::ReplayTool;

// How the player is told to play a mode-3 game. Pace: a section is stretched to
// at least this many frames by a player who, while behind the pace line (the
// share of the section's levels passed), lets each piece wait before it drops.
struct Manner {
    int pace[Game::kSectionCount] = {};
    // Sections paced to this many frames more than the one before took.
    int overPrevious[Game::kSectionCount] = {};
    // In the last section the player makes no clear that reaches 999 before the
    // section has taken its pace: at the stop at 998 it places pieces without
    // clearing a row.
    bool stallAtStop = false;
    // The section whose 4-line clears are held back once it has this many.
    int foursHeldIn = -1, foursKept = 0;
    // From oneFourFrom each section gets one 4-line clear and no more; from
    // singlesFrom the player makes no clear of two or three rows either.
    int oneFourFrom = Game::kMaxLevel + 1, singlesFrom = Game::kMaxLevel + 1;
};

// The frames a dawdling piece waits after its shift.
constexpr int kDawdleFrames = 30;

// The player of these games: the planning player, built for 4-line clears. A
// section may take at most two seconds more than the one before it, so the
// player paces those whose next one can come out slower: section 4 (the last
// before 20G) and 5, and 7 and 8, since 8 and 9 run on the same delays.
Manner TopManner() {
    Manner m;
    m.pace[4] = 3050;
    m.pace[5] = 2750;
    m.pace[7] = 1900;
    m.pace[8] = 1650;
    return m;
}

// Sets the player's style for the piece it plans next in game g.
void Steer(test::Planner& player, const Game::CSinglePlay& g, const Manner& m) {
    const int level = g.Play().level, section = Game::SectionOf(level);
    int pace = m.pace[section];
    if (m.overPrevious[section] > 0 && section > 0) pace = g.Sheet().sectionTime[section - 1] + m.overPrevious[section];
    const int levelsPassed = level - 100 * section;
    player.style.wait = pace > 0 && g.Sheet().sectionTime[section] * 100 < pace * levelsPassed ? kDawdleFrames : 0;
    // A 4-line clear made now counts in the section of the level it reaches.
    const int counted = Game::SectionOf(level + 4);
    const int made = g.Sheet().fourLinesBySection[counted];
    const bool hold = (counted == m.foursHeldIn && made >= m.foursKept) ||
                      (level >= m.oneFourFrom && (counted == Game::kSectionCount - 1 || made >= 1));
    player.style.avoidFours = hold;
    player.style.buildForFours = !hold;
    player.style.singlesOnly = level >= m.singlesFrom;
    // A stalling player keeps the last section's stack low and flat, no column
    // kept open, and makes no clear that reaches 999 (it ends the section).
    const bool last = m.stallAtStop && section == Game::kSectionCount - 1;
    const bool stalling = last && g.Sheet().sectionTime[section] < pace;
    player.style.mostRows = stalling ? std::max(0, Game::kMaxLevel - 1 - level) : 4;
    if (last) player.style.buildForFours = false;
}

// One game as it was played: the buttons of every frame, and for each frame
// whether the player plans a piece on it and the level then.
struct Played {
    std::vector<std::string> buttons;
    std::vector<int> levels;
    std::vector<bool> planning;
    int rollType = -1;  // what the rules chose at the final level
    int grade = 0, finalLevel = 0;
    int sectionTime[Game::kSectionCount] = {};
    int fours[Game::kSectionCount] = {};
    int playTime = 0;

    // The first frame from which a variant can play on its own from level on.
    int PartingFrame(int level) const {
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i] >= level && planning[i]) return int(i);
        return -1;
    }
};

// Plays a mode-3 game from level 0 into rig's archive: the buttons of first up
// to frame parting, then the player's in manner m.
Played PlayGraded(test::SingleRig& rig, const Manner& m, const Played* first = nullptr, int parting = 0) {
    rig.StartFromMenus(3, 0);
    test::Planner player;
    Played p;
    std::vector<test::FrameState> frames;
    EXPECT_TRUE(test::PlayToGameOver(rig, frames, [&] {
        const Game::CSinglePlay& g = rig.game;
        p.levels.push_back(g.Play().level);
        p.planning.push_back(player.Planning(g.Play()));
        if (p.rollType < 0 && g.Play().clearState == Game::kClearReachedStop) p.rollType = g.Sheet().rollType;
        std::string buttons;
        if (first != nullptr && int(p.buttons.size()) < parting) {
            buttons = first->buttons[p.buttons.size()];
        } else {
            Steer(player, g, m);
            buttons = player.Next(g);
        }
        p.buttons.push_back(buttons);
        return buttons;
    }));
    const Game::CSinglePlay& g = rig.game;
    p.grade = g.Sheet().grade;
    p.finalLevel = g.Play().level;
    p.playTime = g.Sheet().playTime;
    for (int i = 0; i < Game::kSectionCount; ++i) {
        p.sectionTime[i] = g.Sheet().sectionTime[i];
        p.fours[i] = g.Sheet().fourLinesBySection[i];
    }
    rig.Run(".*300");
    return p;
}

// The 23 condition lines of explain's top-grade table, in the rules' order.
std::vector<std::string> ConditionLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    bool inTable = false;
    for (std::string text; std::getline(in, text);) {
        if (text.find("  judged at level") == 0) {
            inTable = true;
            continue;
        }
        if (inTable && (text.find(" met") != std::string::npos || text.find("FAILED") != std::string::npos) &&
            text.find("roll survived") == std::string::npos)
            lines.push_back(text);
    }
    return lines;
}

// Whether a game's own figures, as the rig saw them, show condition misses
// (by its index in the rules' order) missed.
bool ShowsMissed(const Played& p, int misses) {
    if (misses == 0) return p.playTime > 31500;
    if (misses <= 5) return p.sectionTime[misses - 1] > 3900;
    if (misses <= 9) return p.fours[misses - 6] == 0;
    if (misses == 10) return p.fours[4] == 1;
    if (misses <= 15) return p.fours[misses - 7] == 0;
    if (misses <= 20) return p.sectionTime[misses - 11] - p.sectionTime[misses - 12] > 120;
    if (misses == 21) return p.sectionTime[9] > 2700;
    return p.grade < Game::kGradeS9;
}

// One variant: what the player does differently from where, and the condition
// (its index in the rules' order) that the game is made to miss.
struct Variant {
    std::string how;
    int fromLevel;
    int misses;
    Manner manner;
};

std::vector<Variant> Variants() {
    std::vector<Variant> all;
    auto add = [&](const std::string& how, int from, int misses, auto change) {
        Variant v{how, std::max(0, from), misses, TopManner()};
        change(v.manner);
        all.push_back(v);
    };
    auto section = [](int i) { return "section " + std::to_string(i); };
    for (int i = 0; i <= 4; ++i)
        add("dawdles through " + section(i), 100 * i, 1 + i, [i](Manner& m) { m.pace[i] = 4150; });
    // From a few levels before the section: a 4-line clear there counts in it.
    for (int i = 0; i <= 3; ++i)
        add("no 4-line clear in " + section(i), 100 * i - 8, 6 + i, [i](Manner& m) { m.foursHeldIn = i; });
    add("one 4-line clear in section 4", 392, 10, [](Manner& m) { m.foursHeldIn = 4, m.foursKept = 1; });
    for (int i = 5; i <= 8; ++i)
        add("no 4-line clear in " + section(i), 100 * i - 8, 7 + i, [i](Manner& m) { m.foursHeldIn = i; });
    for (int i = 5; i <= 9; ++i)
        add(section(i) + " five seconds slower than the one before", 100 * i, 11 + i,
            [i](Manner& m) { m.overPrevious[i] = 300; });
    add("sections 6 to 9 stretched, each up to a second slower than the one before", 600, 21, [](Manner& m) {
        m.pace[6] = 2600;
        m.overPrevious[7] = m.overPrevious[8] = 60;
        m.pace[9] = 2710;
        m.stallAtStop = true;
    });
    add("one 4-line clear a section from 500, single rows only from 800", 500, 22, [](Manner& m) {
        m.oneFourFrom = 500, m.singlesFrom = 800;
    });
    add("every section stretched", 0, 0, [](Manner& m) {
        const int pace[Game::kSectionCount] = {3450, 3450, 3450, 3450, 3350, 3300, 3100, 2900, 2600, 0};
        std::copy(pace, pace + Game::kSectionCount, m.pace);
    });
    return all;
}

// The top game and one game for each condition of the invisible roll that a
// player can miss alone, explained. One cannot be missed alone and is judged on
// its own only in the rules' table (grading_test): section 4's "at least one
// 4-line clear", as a section 4 without any misses "at least two" as well.
//
// The pieces are the default seed's. Tried on twelve seeds, the player reached
// 999 at the top internal grade on all and earned the invisible roll on seven
// (the others had a 20G section without a 4-line clear, or one section more
// than two seconds slower than the one before); on this seed it survives the
// invisible roll too.
TEST_F(ReplayTool, ExplainNamesTheOneRollConditionEachGameWasMadeToMiss) {
    test::SingleRig rig;
    const Played top = PlayGraded(rig, TopManner());
    ASSERT_EQ(top.rollType, 3) << "the top game did not earn the invisible roll";
    EXPECT_EQ(top.grade, Game::kGradeGM) << "the top game did not survive the roll";

    const std::vector<Variant> variants = Variants();
    std::vector<Played> played;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.how);
        test::SingleRig other;
        const int parting = top.PartingFrame(v.fromLevel);
        ASSERT_GE(parting, 0);
        played.push_back(PlayGraded(other, v.manner, &top, parting));
        Game::CReplay record;
        ASSERT_TRUE(Game::LoadReplay(&other.archive, 0, record.data));
        rig.archive.AppendItem(record.data, Game::kReplayBytes);
    }
    // The games did what they were made to do, as the rig saw them.
    for (size_t k = 0; k < variants.size(); ++k) {
        SCOPED_TRACE(variants[k].how);
        const Played& p = played[k];
        EXPECT_EQ(p.rollType, 0) << "the game ended at level " << p.finalLevel;
        EXPECT_TRUE(ShowsMissed(p, variants[k].misses));
    }

    const std::string save = Path("graded.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    const std::vector<std::string> listed = ListLines(save);
    ASSERT_EQ(listed.size(), variants.size() + 1);

    const std::string best = Explain(save, 0, listed[0]);
    EXPECT_NE(best.find(": every condition met, the invisible roll\n"), std::string::npos) << best;
    EXPECT_NE(best.find("roll survived " + std::to_string(Game::RollFramesFor(3)) + " of " +
                        std::to_string(Game::RollFramesFor(3)) + " frames: GM\n"),
              std::string::npos)
        << best;
    const std::vector<std::string> lines = ConditionLines(best);
    ASSERT_EQ(lines.size(), size_t(Game::kRollConditionCount)) << best;
    std::vector<std::string> labels;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.compare(line.size() - 3, 3, "met"), 0) << line;
        // The label fits its column, and no two conditions read alike.
        ASSERT_GT(line.size(), 44u);
        EXPECT_EQ(line[42], ' ') << line;
        std::string label = line.substr(2, 40);
        label.erase(label.find_last_not_of(' ') + 1);
        EXPECT_EQ(std::count(labels.begin(), labels.end(), label), 0) << label;
        labels.push_back(label);
    }

    for (size_t k = 0; k < variants.size(); ++k) {
        SCOPED_TRACE(variants[k].how);
        const std::string out = Explain(save, int(k) + 1, listed[k + 1]);
        EXPECT_NE(out.find(": not every condition met\n"), std::string::npos) << out;
        const std::vector<std::string> judged = ConditionLines(out);
        ASSERT_EQ(judged.size(), size_t(Game::kRollConditionCount)) << out;
        for (int i = 0; i < Game::kRollConditionCount; ++i) {
            const bool failed = judged[size_t(i)].find("FAILED") != std::string::npos;
            EXPECT_EQ(failed, i == variants[k].misses) << judged[size_t(i)];
        }
    }
}

}  // namespace
