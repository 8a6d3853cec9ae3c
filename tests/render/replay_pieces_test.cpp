// The parts a long movie is made of: a piece's pictures, started at its first frame by
// the re-simulation, are straight playback's pictures from there on (also over the end
// of the record, where the screen blinks by the program-wide frame counter); the sound
// made without drawing is the recorder's sound sample for sample; and the pieces'
// starts cover the part as asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "game/rules/SinglePlay.h"
#include "movie/MovieRecorder.h"
#include "movie/MovieSink.h"
#include "render/ReplayMovie.h"
#include "render/ReplayPieces.h"
#include "render/ReplayPlayback.h"
#include "tests/movie/AviReader.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/render/RecordedGameTest.h"
#include "tests/render/ReplayTestSupport.h"

namespace {

using namespace ReplayTest;

uint64_t Hash(const uint8_t* bytes, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

class SoundKept : public IMovieSink {
public:
    bool WritePicture(const uint8_t*) override { return true; }
    bool WriteSound(const int16_t* s, int count) override {
        samples.insert(samples.end(), s, s + count);
        return true;
    }
    std::vector<int16_t> samples;
};

class ReplayPieces : public RecordedGameTest {
protected:
    // The pictures' hashes of frames from .. to of a playback of its own: a run of its
    // own, as every worker's is.
    std::vector<uint64_t> Pictures(long from, long to) {
        CReplayPlayback playback;
        EXPECT_TRUE(playback.Build(savePath.c_str(), 0, "", stderr));
        std::vector<uint64_t> hashes;
        const long taken = PlayPictures(playback, from, to, [&](const uint8_t* picture) {
            hashes.push_back(Hash(picture, kMovieFrameBytes));
            return true;
        });
        EXPECT_EQ(taken, long(hashes.size()));
        return hashes;
    }
};

TEST_F(ReplayPieces, APieceStartedAtItsFrameHasTheStraightPictures) {
    const std::vector<uint64_t> straight = Pictures(0, -1);
    CReplayPlayback probe;
    ASSERT_TRUE(probe.Build(savePath.c_str(), 0, "", stderr));
    const long end = probe.RecordEnd();
    ASSERT_GT(end, 400);
    ASSERT_EQ(long(straight.size()), end + Game::kGameOverFrames + Game::kIdleMovieFrames);
    // In the countdown, in play, at the record's last frames; the piece from the last one
    // plays the GAME OVER screen and the blinking press start to the movie's end.
    for (long from : {1L, 2L, 150L, end / 2, end - 1, end}) {
        SCOPED_TRACE(from);
        const long to = from == end ? -1 : from + 200;
        const std::vector<uint64_t> piece = Pictures(from, to);
        ASSERT_EQ(long(piece.size()), (to < 0 ? long(straight.size()) : to) - from);
        for (size_t i = 0; i < piece.size(); ++i) {
            EXPECT_EQ(piece[i], straight[size_t(from) + i]) << "frame " << from + long(i);
            if (piece[i] != straight[size_t(from) + i]) break;
        }
    }
    // No piece starts past the record's last frame.
    CReplayPlayback late;
    ASSERT_TRUE(late.Build(savePath.c_str(), 0, "", stderr));
    EXPECT_EQ(PlayPictures(late, end + 1, -1, [](const uint8_t*) { return true; }), -1);
}

TEST_F(ReplayPieces, TheSoundMadeWithoutDrawingIsTheRecordersSound) {
    struct Part {
        long from, to;
    };
    for (const Part part : {Part{0, -1}, Part{200, 900}}) {
        SCOPED_TRACE(part.from);
        ReplayMovieOptions options;
        options.fromFrame = part.from;
        options.toFrame = part.to;
        const std::string avi = dir.Path() + "/part.avi";
        ReplayMovieStats stats;
        ASSERT_EQ(RenderReplayMovie(savePath.c_str(), 0, avi.c_str(), stderr, &stats, options), 0);
        AviContents movie;
        std::string error;
        ASSERT_TRUE(ReadAvi(avi, movie, error)) << error;

        CReplayPlayback playback;
        ASSERT_TRUE(playback.Build(savePath.c_str(), 0, "", stderr));
        SoundKept sound;
        long frames = 0;
        ASSERT_TRUE(PlaySound(playback, part.from, part.to, sound, frames));
        EXPECT_EQ(frames, stats.frames);
        EXPECT_TRUE(sound.samples == movie.Samples()) << sound.samples.size() << " samples, the AVI "
                                                      << movie.Samples().size();
    }
}

TEST(PieceStarts, CoverThePartInPiecesLongEnoughToMatter) {
    struct Case {
        long from, to, lastStart;
        int pieces;
        std::vector<long> starts;
    };
    const Case cases[] = {
        {0, 3000, 5000, 4, {0, 750, 1500, 2250}},
        {100, 3100, 5000, 3, {100, 1100, 2100}},
        {0, 3000, 5000, 1, {0}},
        {0, 500, 5000, 4, {0}},            // too short for two pieces
        {0, 1000, 5000, 8, {0, 333, 666}},  // as many as are long enough
        {0, 3000, 1600, 4, {0, 750, 1500}},  // none past the record's last frame
        {0, 3000, 1000, 4, {0, 750}},
        {2000, 3000, 1000, 4, {}},           // the part starts past it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PieceStarts(c.from, c.to, c.lastStart, c.pieces), c.starts)
            << c.from << ".." << c.to << " last " << c.lastStart << " in " << c.pieces;
    }
}

}  // namespace
