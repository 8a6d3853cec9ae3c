// The random stream, its state file, the history rule and the
// piece sequence of a game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/engine/Block.h"
#include "game/engine/NextBlock.h"
#include "game/engine/RandomGenerator.h"

using namespace Game;

namespace {

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

// Returns void because ASSERT_NE requires it; a failed open leaves only this helper, and the
// calling test runs on. An empty vector still creates a zero-length file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<uint32_t> Raw(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(NextRandom());
    return out;
}

}  // namespace

TEST(Xorshift, DefaultSeedGivesTheReferenceStream) {
    // Computed independently from the published xorshift128 step.
    SeedRandom();
    EXPECT_EQ(Raw(4), (std::vector<uint32_t>{0x414C3C4Cu, 0x94CFC398u, 0xED45A68Fu, 0x99604088u}));
}

TEST(RandomState, MissingShortAndZeroFilesSeedAsDocumented) {
    SeedRandom();
    const std::vector<uint32_t> fromDefault = Raw(3);

    // Moves the state off the default first; otherwise a failed load that changed nothing would
    // still pass the comparison below.
    SeedRandom(std::vector<uint32_t>{1, 2, 3, 4}.data());
    EXPECT_FALSE(LoadRandomState(TempPath("no-such-dir/dravik.nv").c_str()));
    EXPECT_EQ(Raw(3), fromDefault);

    const std::string shortFile = TempPath("short.nv");
    WriteBytes(shortFile, std::vector<uint8_t>(15, 0xAB));
    // The stream now stands three draws past the default seed, so without a fresh reseed Raw(3)
    // would start at the fourth number, 0x99604088.
    EXPECT_FALSE(LoadRandomState(shortFile.c_str()));
    EXPECT_EQ(Raw(3), fromDefault);

    const std::string zeros = TempPath("zeros.nv");
    WriteBytes(zeros, std::vector<uint8_t>(16, 0));
    // Sixteen bytes make a full state even when all are zero. Xorshift maps zero to zero, so every
    // raw number from here is 0, piece O.
    EXPECT_TRUE(LoadRandomState(zeros.c_str()));
    EXPECT_EQ(Raw(3), (std::vector<uint32_t>{0, 0, 0}));
    CNextBlock queue;
    queue.InitFourTry(0);  // the level-0 redraw must still end
    for (int i = 0; i < 20; ++i) EXPECT_EQ(queue.Next(), kPieceO);
}

TEST(RandomState, FileIsFourLittleEndianWordsAndTheNextRunContinuesTheStream) {
    const uint32_t seed[4] = {0x01020304u, 0xA0B0C0D0u, 7u, 0xFFFFFFFFu};
    SeedRandom(seed);
    const std::string path = TempPath("dravik.nv");
    ASSERT_TRUE(SaveRandomState(path.c_str()));
    const std::vector<uint32_t> afterSave = Raw(5);

    SeedRandom(seed);
    // The file holds the four outputs that follow the seed, not the seed words. The last four
    // outputs of xorshift128 are its whole state, so saving moves the live stream on by four and a
    // load continues at the fifth, where afterSave begins.
    const std::vector<uint32_t> written = Raw(4);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // One byte more than the file should hold, so that a longer file makes fread return 17 and
    // fails.
    uint8_t bytes[17];
    ASSERT_EQ(std::fread(bytes, 1, sizeof(bytes), f), 16u);
    std::fclose(f);
    for (int i = 0; i < 4; ++i) {
        // Bytes promote to int, so the cast keeps a top byte of 0x80 or more out of the sign bit.
        // Bytes 04 03 02 01 give 0x01020304.
        const uint32_t word = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                              (uint32_t(bytes[4 * i + 3]) << 24);
        EXPECT_EQ(word, written[i]);
    }

    SeedRandom();
    ASSERT_TRUE(LoadRandomState(path.c_str()));
    EXPECT_EQ(Raw(5), afterSave);
    EXPECT_FALSE(SaveRandomState(TempPath("no-such-dir/dravik.nv").c_str()));
}

struct HistoryCase {
    const char* name;
    int tries;
    // Oldest first: an accepted draw drops entry 0 and joins at the end.
    uint8_t history[4];
    int piece;             // drawn
    uint8_t afterward[4];  // history after the draw
    int rawUsed;           // raw numbers consumed
};

class HistoryRule : public ::testing::TestWithParam<HistoryCase> {};

// From the default seed the raw numbers mod 7 run 1, 3, 6, 2, 1, 1, 5, 6.
TEST_P(HistoryRule, RedrawsRepeatsUpToTheTryCount) {
    const HistoryCase& c = GetParam();
    CRandomGenerator generator;
    generator.tries = c.tries;
    generator.historyLength = 4;
    for (int i = 0; i < 4; ++i) generator.history[i] = c.history[i];
    SeedRandom();
    EXPECT_EQ(generator.Draw(), c.piece);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(generator.history[i], c.afterward[i]) << i;
    uint32_t after[4];
    // Checks the number of draws through the state: it must equal a fresh default stream advanced
    // by rawUsed, so one redraw too many or too few fails.
    GetRandomState(after);
    SeedRandom();
    Raw(c.rawUsed);
    uint32_t expected[4];
    GetRandomState(expected);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], expected[i]);
}

// With six tries against {1, 3, 6, 2}, the draws 1, 3, 6, 2, 1, 1 all hit; the sixth is returned
// anyway but not added to the history. A seventh try reaches 5, which is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryRule,
    ::testing::Values(
        HistoryCase{"first_draw_accepted", 4, {3, 3, 3, 3}, 1, {3, 3, 3, 1}, 1},
        HistoryCase{"second_draw_accepted", 4, {1, 1, 1, 1}, 3, {1, 1, 1, 3}, 2},
        HistoryCase{"six_hits_return_the_sixth_and_keep_history", 6, {1, 3, 6, 2}, 1, {1, 3, 6, 2}, 6},
        HistoryCase{"seventh_try_is_accepted", 7, {1, 3, 6, 2}, 5, {3, 6, 2, 5}, 7},
        HistoryCase{"no_tries_give_O_without_drawing", 0, {0, 0, 0, 0}, 0, {0, 0, 0, 0}, 0}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(NextBlock, DefaultSeedDealsTheSamePiecesEveryRun) {
    // raw mod 7: 1 J accepted; 3 Z in history, 6 I accepted; 2 L; 1 J hit
    // twice, then 5 T.
    SeedRandom();
    CNextBlock queue;
    queue.InitFourTry(0);
    EXPECT_EQ(queue.sequence[0], kPieceJ);
    EXPECT_EQ(queue.sequence[1], kPieceI);
    EXPECT_EQ(queue.writeIndex, 2);
    EXPECT_EQ(queue.readIndex, 0);
    EXPECT_EQ(queue.Next(), kPieceI);  // entry 0 is never played
    EXPECT_EQ(queue.Next(), kPieceL);
    // Next draws one entry ahead: after two calls entry 3 is filled, though only entries 1 and 2
    // have been played.
    EXPECT_EQ(queue.sequence[3], kPieceT);

    std::vector<int> first, second;
    for (std::vector<int>* run : {&first, &second}) {
        SeedRandom();
        // The same queue serves both runs, so this call must clear the positions and history left
        // by the first.
        queue.InitSixTry(3);
        for (int i = 0; i < 50; ++i) run->push_back(queue.Next());
    }
    EXPECT_EQ(first, second);
}

TEST(NextBlock, LevelZeroNeverOpensWithOZOrS) {
    // Seed {1, 2, 3, 3} draws an O first.
    const uint32_t seed[4] = {1, 2, 3, 3};
    CNextBlock queue;
    SeedRandom(seed);
    // Level 5 keeps the O, so the different opener below comes from the level, not the seed.
    queue.InitFourTry(5);
    EXPECT_EQ(queue.sequence[0], kPieceO);
    SeedRandom(seed);
    queue.InitFourTry(0);
    EXPECT_NE(queue.sequence[0], kPieceO);
    for (uint32_t k = 1; k <= 300; ++k) {
        // The product wraps as unsigned arithmetic does; the fixed 5 keeps the state from being
        // all zero.
        const uint32_t other[4] = {k, 2 * k + 1, 0x9E3779B9u * k, 5};
        SeedRandom(other);
        if (k % 2) queue.InitFourTry(0); else queue.InitSixTry(0);
        const int opener = queue.sequence[0];
        EXPECT_TRUE(opener != kPieceO && opener != kPieceZ && opener != kPieceS) << k;
    }
}

TEST(NextBlock, LongGamesKeepTheFirstThousandAndWrapLikeTheirReplay) {
    SeedRandom();
    CNextBlock live;
    live.InitSixTry(0);
    std::vector<int> dealt;
    for (int i = 0; i < 2500; ++i) dealt.push_back(live.Next());
    // Writing stops at the end of the array while reading wraps inside it, so the recorded entries
    // stay intact for the replay below.
    EXPECT_EQ(live.writeIndex, kSequenceLength);
    EXPECT_GE(live.readIndex, 0);
    EXPECT_LT(live.readIndex, kSequenceLength);

    uint32_t before[4];
    GetRandomState(before);
    CNextBlock replay;
    replay.LoadSequence(live.sequence);
    for (int i = 0; i < 2500; ++i) ASSERT_EQ(replay.Next(), dealt[i]) << "piece " << i;
    uint32_t after[4];
    GetRandomState(after);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i], after[i]);  // playback never draws
}

TEST(NextBlock, DamagedReplaySequencesStillDealRealPieces) {
    int8_t entries[kSequenceLength];
    // Cycles through 0 to 15, so 7 to 15 stand for ids that name no piece.
    for (int i = 0; i < kSequenceLength; ++i) entries[i] = static_cast<int8_t>(i % 16);
    CNextBlock queue;
    queue.LoadSequence(entries);
    EXPECT_TRUE(queue.fromReplay);
    for (int i = 0; i < kSequenceLength; ++i) {
        const int piece = queue.Next();
        EXPECT_GE(piece, 0);
        EXPECT_LT(piece, kPieceCount);
    }
    EXPECT_EQ(queue.sequence[3], 3);
}
