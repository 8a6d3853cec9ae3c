// Personal bests by section: the gold splits judged over a table of games, the
// splits a re-run finds against the live game's own section times, and
// dravik-replay's bests and chart over recorded games.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "frontend/SectionSplits.h"
#include "save/ReplayRecord.h"
#include "tests/rules/ReplayToolFixture.h"
#include "tools/replay/SplitChart.h"

namespace {

using Game::kNoSplit;
constexpr int N = kNoSplit;

Game::GameSplits Splits(int item, std::initializer_list<int> frames) {
    Game::GameSplits g;
    g.item = item;
    int s = 0;
    for (int f : frames) g.frames[s++] = f;
    return g;
}

TEST(SectionBests, GoldIsTheFastestFinishedTimeOfEachSectionAndTiesStayWithTheFirstStored) {
    // Items 0..3; item 5 was damaged and is not among them; item 2 ended in section 2.
    const std::vector<Game::GameSplits> games = {
        Splits(0, {3000, 2900, 3100}),
        Splits(1, {2800, 2900, 3300, 3000}),
        Splits(2, {2950, 2700, N}),
        Splits(3, {2800, 3050, 3000, 2990}),
    };
    const Game::SectionBests b = Game::JudgeSectionBests(games, 1);
    struct Row {
        int section, gold, goldItem, bestGame, finishedBy;
    };
    const Row rows[] = {
        {0, 2800, 1, 2800, 4},  // 1 and 3 tie: the first stored keeps it
        {1, 2700, 2, 2900, 4},
        {2, 3000, 3, 3300, 3},
        {3, 2990, 3, 3000, 2},
        {4, N, -1, N, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.section);
        EXPECT_EQ(b.sections[r.section].goldFrames, r.gold);
        EXPECT_EQ(b.sections[r.section].goldItem, r.goldItem);
        EXPECT_EQ(b.sections[r.section].bestGameFrames, r.bestGame);
        EXPECT_EQ(b.sections[r.section].finishedBy, r.finishedBy);
    }
    EXPECT_EQ(b.games, 4);
    EXPECT_EQ(b.goldSections, 4);
    EXPECT_EQ(b.goldSumFrames, 2800 + 2700 + 3000 + 2990);
    EXPECT_EQ(b.bestGameSumFrames, 2800 + 2900 + 3300 + 3000);

    // No games, or a best game that is not among them: nothing to show, nothing summed.
    const Game::SectionBests none = Game::JudgeSectionBests({}, -1);
    EXPECT_EQ(none.goldSections, 0);
    EXPECT_EQ(none.goldSumFrames, 0);
    const Game::SectionBests missingBest = Game::JudgeSectionBests(games, 5);
    EXPECT_EQ(missingBest.bestGameSumFrames, 0);
    EXPECT_EQ(missingBest.goldSumFrames, b.goldSumFrames);
}

TEST(SectionBests, ARecordSplitsOnlyTheSectionsItPlayedWhole) {
    Game::ReplayOutline outline;
    outline.startLevel = 100;
    outline.finalLevel = 356;
    outline.sectionStarts = {1, 4000, 7500};  // sections 1, 2, 3 entered
    for (int s = 0; s < Game::kSectionCount; ++s) outline.sectionTime[s] = 1000 + s;
    const Game::GameSplits g = Game::FinishedSplits(outline, 7);
    EXPECT_EQ(g.item, 7);
    EXPECT_EQ(g.frames[0], N);     // below the start level
    EXPECT_EQ(g.frames[1], 1001);  // left
    EXPECT_EQ(g.frames[2], 1002);  // left
    EXPECT_EQ(g.frames[3], N);     // the game ended inside it

    // The graded mode started at 999 plays no section whole; a game that ends at 999 finishes section 9.
    Game::ReplayOutline top;
    top.startLevel = 999;
    top.finalLevel = 999;
    top.sectionStarts = {1};
    EXPECT_EQ(Game::FinishedSplits(top, 0).frames[9], N);
    top.startLevel = 900;
    top.sectionTime[9] = 2500;
    EXPECT_EQ(Game::FinishedSplits(top, 0).frames[9], 2500);
}

class SectionBestsTool : public test::ReplayTool {
protected:
    // Records a bot game and keeps the section times the live game ended with.
    std::vector<int> RecordLive(test::SingleRig& rig, int modeEntry, int levelSteps) {
        rig.StartFromMenus(modeEntry, levelSteps);
        test::Bot bot;
        std::vector<test::FrameState> frames;
        EXPECT_TRUE(test::PlayToGameOver(rig, frames, [&] { return bot.Next(rig.game.Play(), rig.game.Well()); }));
        const int* sectionTime = rig.game.Sheet().sectionTime;
        std::vector<int> times(sectionTime, sectionTime + Game::kSectionCount);
        times.push_back(rig.game.Play().level);
        rig.Run(".*300");
        return times;
    }
};

TEST_F(SectionBestsTool, ReRunSplitsAreTheLiveGamesSectionTimes) {
    test::SingleRig rig;
    for (int start : {0, 1, 2}) {
        const std::vector<int> live = RecordLive(rig, 1, start);
        const int item = rig.archive.count - 1;
        const std::vector<Game::GameSplits> all = Game::ReadModeSplits(rig.archive, 1);
        ASSERT_FALSE(all.empty());
        const Game::GameSplits& mine = all.back();
        EXPECT_EQ(mine.item, item);
        const int finalLevel = live.back();
        for (int s = 0; s < Game::kSectionCount; ++s) {
            const bool whole = s >= start && s < finalLevel / 100;
            EXPECT_EQ(mine.frames[s], whole ? live[size_t(s)] : N) << "start " << start << " section " << s;
        }
    }
}

// The ints of a JSON text after each occurrence of "key": , in order.
std::vector<long> JsonNumbers(const std::string& json, const std::string& key) {
    std::vector<long> numbers;
    const std::string tag = "\"" + key + "\": ";
    for (size_t at = json.find(tag); at != std::string::npos; at = json.find(tag, at + 1))
        numbers.push_back(std::stol(json.substr(at + tag.size())));
    return numbers;
}

TEST_F(SectionBestsTool, BestsNamesTheGoldOfEverySectionOverDamagedItemsAndTies) {
    test::SingleRig rig;
    std::vector<std::vector<int>> live;
    for (int start : {0, 1, 2}) live.push_back(RecordLive(rig, 1, start));
    // A copy of game 0 (a tie in every section: the first stored keeps it) and an item that is no replay.
    Game::CReplay copy;
    ASSERT_TRUE(Game::LoadReplay(&rig.archive, 0, copy.data));
    rig.archive.AppendItem(copy.data, Game::kReplayBytes);
    rig.archive.AppendItem("something else", 14);
    const std::string save = Path("games.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));

    std::map<int, std::pair<int, int>> gold;  // section -> (frames, item), computed from the live games
    for (int g = 0; g < 3; ++g) {
        const int start = g, finalLevel = live[size_t(g)].back();
        for (int s = start; s < finalLevel / 100; ++s) {
            const int t = live[size_t(g)][size_t(s)];
            if (!gold.count(s) || t < gold[s].first) gold[s] = {t, g};
        }
    }
    const test::ToolRun r = Tool("bests " + save + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(JsonNumbers(r.out, "mode"), std::vector<long>{1});
    EXPECT_EQ(JsonNumbers(r.out, "games"), std::vector<long>{4});
    std::vector<long> sections, golds, items;
    long sum = 0;
    for (const auto& [s, g] : gold) {
        sections.push_back(s);
        golds.push_back(g.first);
        items.push_back(g.second);
        sum += g.first;
    }
    EXPECT_EQ(JsonNumbers(r.out, "section"), sections);
    EXPECT_EQ(JsonNumbers(r.out, "gold"), golds);
    EXPECT_EQ(JsonNumbers(r.out, "goldRecord"), items);
    EXPECT_EQ(JsonNumbers(r.out, "goldSum"), std::vector<long>{sum});

    const test::ToolRun text = Tool("bests " + save);
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("MODE 2 (mode 2): 4 games"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("sum of gold " + test::TimeText(int(sum))), std::string::npos) << text.out;

    // explain --against: each section both games played whole, this one's time minus the other's.
    const test::ToolRun vs = Tool("explain " + save + " 0 --against 1 --json");
    ASSERT_EQ(vs.status, 0) << vs.err;
    std::vector<long> bothSections, differences;
    long total = 0;
    for (int s = 1; s < std::min(live[0].back(), live[1].back()) / 100; ++s) {
        bothSections.push_back(s);
        differences.push_back(live[0][size_t(s)] - live[1][size_t(s)]);
        total += differences.back();
    }
    const std::string againstJson = vs.out.substr(vs.out.find("\"against\""));
    EXPECT_EQ(JsonNumbers(againstJson, "difference"), differences) << vs.out;
    EXPECT_EQ(JsonNumbers(againstJson, "total"), std::vector<long>{total});
    const test::ToolRun vsText = Tool("explain " + save + " 0 --against 1");
    EXPECT_NE(vsText.out.find("against record 1: " + std::string(total < 0 ? "-" : "+") +
                              test::TimeText(int(std::labs(total))) + " over the " +
                              std::to_string(bothSections.size()) + " sections"),
              std::string::npos)
        << vsText.out;
    EXPECT_NE(Tool("explain " + save + " 0 --against 4").err.find("not a replay"), std::string::npos);

    // A damaged record is passed over; the others still count.
    std::ifstream in(save, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    int offset, stored, plain;
    rig.archive.DescribeItem(3, offset, stored, plain);
    uint32_t tableBytes;
    std::memcpy(&tableBytes, bytes.data() + 8, 4);
    bytes[12 + tableBytes + uint32_t(offset) + uint32_t(stored) / 2] ^= 0x10;
    std::ofstream(Path("damaged.sav"), std::ios::binary) << bytes;
    const test::ToolRun damaged = Tool("bests " + Path("damaged.sav") + " --json");
    if (damaged.status == 0) {
        EXPECT_EQ(JsonNumbers(damaged.out, "gold"), golds) << damaged.out;
        EXPECT_EQ(JsonNumbers(damaged.out, "games"), std::vector<long>{3});
    } else {
        EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
    }
    // A file with no finished game of any mode says so.
    test::SingleRig empty;
    empty.archive.AppendItem("nothing", 7);
    ASSERT_TRUE(empty.archive.WriteFile(Path("empty.sav").c_str()));
    EXPECT_NE(Tool("bests " + Path("empty.sav")).out.find("no finished game"), std::string::npos);
}

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

bool ReadPng(const std::string& path, Png& png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    png.width = int(image.width);
    png.height = int(image.height);
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) != 0;
}

// The centres of the solid 7 x 7 squares of colour c: the points a game's line is drawn through.
std::vector<std::pair<int, int>> PointsOfColour(const Png& png, const uint8_t c[3]) {
    auto is = [&](int x, int y) { return x >= 0 && y >= 0 && x < png.width && y < png.height && std::memcmp(png.At(x, y), c, 3) == 0; };
    std::vector<std::pair<int, int>> points;
    for (int y = 3; y + 3 < png.height; ++y)
        for (int x = 3; x + 3 < png.width; ++x) {
            bool solid = true;
            for (int dy = -3; dy <= 3 && solid; ++dy)
                for (int dx = -3; dx <= 3 && solid; ++dx) solid = is(x + dx, y + dy);
            // A line leaving the square widens it at most by one pixel a side: keep the first centre per column.
            if (solid && std::none_of(points.begin(), points.end(), [&](const std::pair<int, int>& p) {
                    return std::abs(p.first - x) < 8 && std::abs(p.second - y) < 8;
                }))
                points.push_back({x, y});
        }
    std::sort(points.begin(), points.end());
    return points;
}

TEST_F(SectionBestsTool, ChartPlotsEachGamesSplitsWhereItsTimesPutThem) {
    test::SingleRig rig;
    std::vector<std::vector<int>> live;
    for (int start : {0, 1, 0}) live.push_back(RecordLive(rig, 1, start));
    const std::string save = Path("games.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    const test::ToolRun r = Tool("chart " + save + " 0 1 2 " + Path("chart.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    Png png;
    ASSERT_TRUE(ReadPng(Path("chart.png"), png));
    EXPECT_EQ(png.width, 960);
    EXPECT_GE(png.height, 460);

    // Per game: one point per finished section, left to right in section order, the
    // sections the same distance apart, and every point as high as its time puts it
    // on one scale shared by all games (to the pixel the drawing rounds to).
    std::map<int, int> xOfSection;
    std::vector<std::pair<int, int>> timeAndY;
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        uint8_t colour[3];
        ::ReplayTool::ChartLineColour(g, colour);
        const std::vector<std::pair<int, int>> points = PointsOfColour(png, colour);
        std::vector<int> sections;
        const int start = g == 1 ? 1 : 0, finalLevel = live[size_t(g)].back();
        for (int s = start; s < finalLevel / 100; ++s) sections.push_back(s);
        ASSERT_EQ(points.size(), sections.size());
        for (size_t i = 0; i < points.size(); ++i) {
            if (xOfSection.count(sections[i])) {
                EXPECT_EQ(points[i].first, xOfSection[sections[i]]);
            }
            xOfSection[sections[i]] = points[i].first;
            timeAndY.push_back({live[size_t(g)][size_t(sections[i])], points[i].second});
        }
    }
    std::sort(timeAndY.begin(), timeAndY.end());
    const auto low = timeAndY.front(), high = timeAndY.back();
    ASSERT_LT(low.first, high.first);
    ASSERT_GT(low.second, high.second) << "a longer time is drawn higher";
    const double pixelsPerFrame = double(low.second - high.second) / double(high.first - low.first);
    for (const auto& [t, y] : timeAndY) EXPECT_NEAR(y, low.second - pixelsPerFrame * (t - low.first), 1.5) << t;
    ASSERT_GE(xOfSection.size(), 3u);
    const int step = std::next(xOfSection.begin())->second - xOfSection.begin()->second;
    EXPECT_GT(step, 0);
    for (auto it = std::next(xOfSection.begin()); it != xOfSection.end(); ++it)
        EXPECT_EQ(it->second - std::prev(it)->second, step);

    // Every record of a mode by date, and the refusals.
    EXPECT_EQ(Tool("chart " + save + " " + Path("all.png") + " --mode 2").status, 0);
    EXPECT_NE(Tool("chart " + save + " 0 " + Path("chart.ppm")).err.find(".png"), std::string::npos);
    EXPECT_NE(Tool("chart " + save + " " + Path("none.png") + " --mode 4").err.find("no record"), std::string::npos);
    EXPECT_EQ(Tool("chart " + save + " 7 " + Path("seven.png")).status, 2);
}

}  // namespace
