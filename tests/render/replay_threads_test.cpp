// Renders side by side in one process: every render is a run of its own (its own
// front end, counters, random stream and mixer), so two replays rendered at once on
// threads give the very movies each gives alone. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "movie/MovieRecorder.h"
#include "render/FfmpegOutput.h"
#include "render/ParallelRender.h"
#include "render/ReplayMovie.h"
#include "render/ReplayPieces.h"
#include "tests/movie/AviReader.h"
#include "tests/render/RecordedGameTest.h"
#include "tests/render/ReplayTestSupport.h"

namespace {

using ReplayThreads = RecordedGameTest;

// A movie's pictures and sound, as the tests' reader reads them.
struct Movie {
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<int16_t> samples;
};

Movie Read(const std::string& path) {
    AviContents avi;
    std::string error;
    EXPECT_TRUE(ReadAvi(path, avi, error)) << path << ": " << error;
    Movie movie;
    for (const AviChunk* c : avi.ChunksOf("db")) movie.pictures.push_back(c->data);
    movie.samples = avi.Samples();
    return movie;
}

TEST_F(ReplayThreads, TwoReplaysRenderedAtOnceGiveTheMoviesEachGivesAlone) {
    const std::string planned = dir.Path() + "/planned.sav";
    ASSERT_TRUE(ReplayTest::RecordPlannedGame(planned, 1));
    // A stretch of each: the scripted game from its first picture, the planned one from
    // a frame its render reaches by the re-simulation.
    struct Job {
        std::string save;
        long from, to;
        std::string alone, together;
        int status = -1;
    };
    std::vector<Job> jobs = {{savePath, 0, 90, dir.Path() + "/a-alone.avi", dir.Path() + "/a-together.avi"},
                             {planned, 200, 290, dir.Path() + "/b-alone.avi", dir.Path() + "/b-together.avi"}};
    auto render = [](const Job& job, const std::string& out) {
        ReplayMovieOptions options;
        options.fromFrame = job.from;
        options.toFrame = job.to;
        return RenderReplayMovie(job.save.c_str(), 0, out.c_str(), stderr, nullptr, options);
    };
    for (Job& job : jobs) ASSERT_EQ(render(job, job.alone), 0) << job.save;

    std::vector<std::thread> threads;
    for (Job& job : jobs) threads.emplace_back([&job, &render] { job.status = render(job, job.together); });
    for (std::thread& t : threads) t.join();

    for (const Job& job : jobs) {
        SCOPED_TRACE(job.save);
        ASSERT_EQ(job.status, 0);
        const Movie alone = Read(job.alone), together = Read(job.together);
        ASSERT_EQ(alone.pictures.size(), size_t(job.to - job.from));
        ASSERT_EQ(together.pictures.size(), alone.pictures.size());
        for (size_t i = 0; i < alone.pictures.size(); ++i)
            ASSERT_TRUE(together.pictures[i] == alone.pictures[i]) << "picture " << i;
        EXPECT_EQ(together.samples, alone.samples);
    }
    // And the two are different movies.
    EXPECT_FALSE(Read(jobs[0].alone).pictures == Read(jobs[1].alone).pictures);
}

// A long part cut into pieces: each piece's pictures made on a thread of its own by a
// playback of its own, the sound on another, all in this process.
TEST_F(ReplayThreads, APartMadeInPiecesOnThreadsHoldsEveryFrameAndItsSound) {
    if (FindFfmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string planned = dir.Path() + "/planned.sav";
    ASSERT_TRUE(ReplayTest::RecordPlannedGame(planned, 1));
    const std::string out = dir.Path() + "/pieces.mkv";
    ReplayMovieOptions options;
    options.toFrame = 2 * kMinPieceFrames;
    options.jobs = 2;
    ReplayMovieStats stats;
    ASSERT_EQ(RenderReplayInPieces(planned.c_str(), 0, out.c_str(), stderr, &stats, options), 0);
    EXPECT_EQ(stats.frames, 2 * kMinPieceFrames);
    EXPECT_EQ(stats.samples, (stats.frames + kMovieLeadInFrames) * kMovieSamplesPerFrame);
    EXPECT_GT(std::filesystem::file_size(out), 0u);
}

}  // namespace
