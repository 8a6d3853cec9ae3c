// Hold counters of the player input and the run-length coded replay stream.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "game/engine/PlayerInput.h"
#include "game/engine/Replay.h"
#include "tests/support/ScriptedPlay.h"

using namespace Game;

namespace {

// Feeds one frame token ("LA", ".") into the counters.
void Feed(CPlayerInput& input, const char* token) {
    // The array starts uninitialized and relies on FlagsOf to fill it. One call is one frame, so
    // holding a key for two frames takes two calls.
    int flags[kInputCount];
    test::FlagsOf(token, flags);
    input.Update(flags);
}

// One stored pair of bytes. The length byte is the frame count less one, except in the first run,
// which stores the full count and so leaves room for the extra Play call made before the first
// game frame. A byte goes up to 254; a longer hold continues in another run of the same value.
struct StoredRun {
    int value;
    int lengthByte;
};

// The runs stored so far, in order.
std::vector<StoredRun> RunsOf(const CReplay& replay) {
    std::vector<StoredRun> runs;
    // runIndex counts closed runs, so the run still being recorded does not show up here.
    for (int i = 0; i < replay.runIndex; ++i) {
        runs.push_back({replay.data[kReplayRunOffset + 2 * i], replay.data[kReplayRunOffset + 2 * i + 1]});
    }
    return runs;
}

void RecordFrames(CReplay& replay, const char* token, int frames) {
    int flags[kInputCount];
    test::FlagsOf(token, flags);
    for (int i = 0; i < frames; ++i) replay.Record(flags);
}

void EndRecording(CReplay& replay) {
    const int all[kInputCount] = {1, 1, 1, 1, 1, 1, 1};
    // A run is stored when a different value arrives. All seven flags give 127, which closes the
    // run before it and is itself never stored, as recording stops right after.
    replay.Record(all);
    replay.recording = false;
}

}  // namespace

TEST(PlayerInput, CountsHeldFramesAndLetSidewaysInputWin) {
    CPlayerInput input;
    Feed(input, "D");
    Feed(input, "D");
    EXPECT_EQ(input.CountOf(kDirDown), 2);
    EXPECT_TRUE(input.IsHeld(kDirDown));
    // Pressed is true on the first frame of a hold only: false here at count 2, true below for
    // left at count 1.
    EXPECT_FALSE(input.IsPressed(kDirDown));

    Feed(input, "DL");  // left wins over down
    EXPECT_EQ(input.CountOf(kDirDown), 0);
    EXPECT_EQ(input.CountOf(kDirLeft), 1);
    EXPECT_TRUE(input.IsPressed(kDirLeft));

    Feed(input, "LR");  // left with right cancels out
    EXPECT_EQ(input.CountOf(kDirLeft), 0);
    EXPECT_EQ(input.CountOf(kDirRight), 0);
    Feed(input, "L");  // a cancelled key counts from 1 again
    EXPECT_EQ(input.CountOf(kDirLeft), 1);
    Feed(input, "D");
    EXPECT_EQ(input.CountOf(kDirDown), 1);
}

TEST(PlayerInput, ButtonsAndDirectionsWrapAndKeysMayBeMissing) {
    int keys[kInputCount] = {0, 0, 0, 0, 0, 1, 0};  // B
    CPlayerInput input(keys);
    // Compares addresses: the input keeps the caller's array and reads it at each UpdateFromKeys,
    // so the array has to outlive it.
    EXPECT_EQ(input.KeysOf(), keys);
    input.UpdateFromKeys();
    input.UpdateFromKeys();
    EXPECT_TRUE(input.IsButtonHeld(kButtonB));
    EXPECT_FALSE(input.IsButtonPressed(kButtonB));
    // Button indices wrap over three, so B plus or minus 3 is B again.
    EXPECT_TRUE(input.IsButtonHeld(kButtonB + 3));
    EXPECT_TRUE(input.IsButtonHeld(kButtonB - 3));
    EXPECT_FALSE(input.IsButtonHeld(kButtonA));
    EXPECT_EQ(input.CountOf(kDirUp + 4), input.CountOf(kDirUp));
    // Directions wrap over four, so -1 lands on the last one, right.
    EXPECT_EQ(input.CountOf(-1), input.CountOf(kDirRight));

    CPlayerInput unplugged;
    // Without a key array the update counts nothing.
    unplugged.UpdateFromKeys();
    EXPECT_EQ(unplugged.CountOf(kDirDown), 0);
}

struct StreamCase {
    const char* name;
    std::vector<std::pair<const char*, int>> frames;  // token, frame count
    std::vector<StoredRun> runs;
};

class RunLengthStream : public ::testing::TestWithParam<StreamCase> {};

// Records the frames of a case and compares the stored runs. For 300 idle frames at the start the
// first run takes 254 frames as byte 254 and the second the other 46 as byte 45. In the middle of
// a stream byte 254 already covers 255 frames, which leaves 45 as byte 44.
TEST_P(RunLengthStream, StoresRunsWithTheLongerFirstRun) {
    const StreamCase& c = GetParam();
    CReplay replay;
    replay.recording = true;
    replay.StartStream();
    for (const auto& part : c.frames) RecordFrames(replay, part.first, part.second);
    EndRecording(replay);
    const std::vector<StoredRun> runs = RunsOf(replay);
    // Stops here on a mismatch, as the loop indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].value, c.runs[i].value) << "run " << i;
        EXPECT_EQ(runs[i].lengthByte, c.runs[i].lengthByte) << "run " << i;
    }
}

// Values: bit 0 up, 1 down, 2 left, 3 right, 4 A, 5 B, 6 C.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengthStream,
    ::testing::Values(
        StreamCase{"three_then_two", {{"L", 3}, {"A", 2}}, {{4, 3}, {16, 1}}},
        StreamCase{"300_idle_frames_at_the_start", {{".", 300}, {"D", 1}}, {{0, 254}, {0, 45}, {2, 0}}},
        StreamCase{"300_idle_frames_in_the_middle",
                   {{"R", 2}, {".", 300}, {"UDLRAB", 1}},
                   {{8, 2}, {0, 254}, {0, 44}, {63, 0}}},
        StreamCase{"one_frame_first_run", {{"B", 1}}, {{32, 1}}},
        // The end-of-game frame (127) only closes the last real run; a last
        // run of the same value therefore stays unstored.
        StreamCase{"last_run_equal_to_the_end_frame", {{"A", 4}, {"UDLRABC", 2}}, {{16, 4}}}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST(RunLengthStream, IgnoresHigherBitsOfTheFlags) {
    CReplay replay;
    replay.recording = true;
    replay.StartStream();
    const int odd[kInputCount] = {2, 3, 0, 0, 0, 0, 0};  // up has only bit 1, down bit 0
    replay.Record(odd);
    EndRecording(replay);
    ASSERT_EQ(replay.runIndex, 1);
    // Only bit 0 of a flag counts: up is 2 and reads as released, down is 3 and reads as held,
    // which gives value 2. Testing for nonzero would give 3.
    EXPECT_EQ(replay.data[kReplayRunOffset], 2);
}

TEST(RunLengthStream, StopsSilentlyWhenTheRunAreaIsFull) {
    CReplay replay;
    replay.recording = true;
    replay.StartStream();
    // The value changes on every frame, so each frame closes the run before it and the area fills
    // with runs of one frame, B at even indices and A at odd ones.
    for (int i = 0; i < kReplayMaxRuns + 50; ++i) RecordFrames(replay, (i % 2) ? "A" : "B", 1);
    EXPECT_EQ(replay.runIndex, kReplayMaxRuns);
    // Nothing was written past the record.
    EXPECT_EQ(replay.data[kReplayBytes - 2], (((kReplayMaxRuns - 1) % 2) ? 16 : 32));
}

TEST(ReplayPlayback, ReproducesTheRecordedCountersFromTheFirstFrame) {
    // A random stream with long holds and quick taps, longer than several runs.
    std::mt19937 rng(1234);
    std::vector<std::array<int, kInputCount>> frames;
    std::array<int, kInputCount> held{};
    for (int f = 0; f < 5000; ++f) {
        if (rng() % 7 == 0) {
            // New flags are drawn on about one frame in seven, each set with a chance of one in
            // four; the fixed seed repeats the same stream on every run.
            for (int& flag : held) flag = (rng() % 4) == 0;
        }
        // At most 255 frames fit in a run, so 600 idle frames need at least three runs in a row
        // with the same value.
        if (f >= 2000 && f < 2600) held = {};  // 600 idle frames in the middle
        frames.push_back(held);
    }

    CReplay replay;
    CPlayerInput recorded;
    replay.recording = true;
    replay.StartStream();
    std::vector<std::array<int, kInputCount>> counters;
    for (const auto& flags : frames) {
        recorded.Update(flags.data());
        replay.Record(flags.data());
        counters.push_back({});
        // Keeps the counters as they stood after each frame, to be compared with those rebuilt
        // from the replay.
        for (int i = 0; i < kInputCount; ++i) counters.back()[i] = recorded.counters[i];
    }
    EndRecording(replay);

    CPlayerInput played;
    replay.playing = true;
    // Starts again at the first run, now for reading.
    replay.StartStream();
    played.Update(replay.Play());  // the one call before the first game frame
    for (size_t f = 0; f < frames.size(); ++f) {
        played.Update(replay.Play());
        for (int i = 0; i < kInputCount; ++i) {
            // Counters build on the frame before, so one wrong frame would spoil those after it;
            // the test stops at the first.
            ASSERT_EQ(played.counters[i], counters[f][i]) << "frame " << f << " flag " << i;
        }
    }
}

TEST(ReplayPlayback, ReturnsNoKeysPastTheRunAreaAndRepeatsWhileStopped) {
    CReplay replay;
    // Fills the whole run area by hand with runs of length byte 0, each of which lasts a single
    // Play call.
    for (int i = 0; i < kReplayMaxRuns; ++i) {
        replay.data[kReplayRunOffset + 2 * i] = 16;  // A
        replay.data[kReplayRunOffset + 2 * i + 1] = 0;
    }
    replay.playing = true;
    replay.StartStream();
    for (int i = 0; i < kReplayMaxRuns + 1; ++i) replay.Play();
    EXPECT_EQ(replay.runIndex, kReplayMaxRuns);
    const int* out = replay.Play();
    for (int i = 0; i < kInputCount; ++i) EXPECT_EQ(out[i], 0);
    // Further calls must leave runIndex at the limit, or Play would go on to read beyond the run
    // area.
    for (int i = 0; i < 100; ++i) replay.Play();
    EXPECT_EQ(replay.runIndex, kReplayMaxRuns);

    replay.playOutput[kInputA] = 1;
    replay.playing = false;
    EXPECT_EQ(replay.Play()[kInputA], 1);  // not playing: previous output
}
