// The replay renderer: a game played here with scripted keys is stored, rendered to a
// movie, and the movie compared with the same replay played from the demo-file menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "movie/AviStandIn.h"
#include "render/ReplayMovie.h"
#include "tests/movie/AviReader.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/render/RecordedGameTest.h"
#include "tests/render/ReplayTestSupport.h"

namespace {

using namespace ReplayTest;

using ReplayMovie = RecordedGameTest;

TEST_F(ReplayMovie, RendersEveryMovieFrameWithItsSoundAndEqualsTheMenuPlayback) {
    const std::string out = dir.Path() + "/replay.avi";
    ReplayMovieStats stats;
    ASSERT_EQ(RenderReplayMovie(savePath.c_str(), 0, out.c_str(), stderr, &stats), 0);
    ASSERT_GT(stats.frames, 60);
    EXPECT_EQ(stats.samples, 2205 + 735 * stats.frames);

    AviContents movie;
    std::string error;
    ASSERT_TRUE(ReadAvi(out, movie, error)) << error;
    const std::vector<const AviChunk*> pictures = movie.ChunksOf("db");
    ASSERT_EQ(pictures.size(), static_cast<size_t>(stats.frames));
    EXPECT_EQ(movie.Samples().size(), static_cast<size_t>(stats.samples));

    // The same replay from the demo-file menu: F6, then A on the first line.
    GameRun menu(savePath);
    for (int i = 0; i < 10; ++i) menu.Frame();
    menu.keys->systemDown[kSysF6] = true;
    menu.Frame();
    menu.keys->systemDown[kSysF6] = false;
    for (int i = 0; i < 10; ++i) menu.Frame();
    menu.keys->down[kButtonA] = true;
    menu.Frame();
    menu.keys->down[kButtonA] = false;
    Game::CMain& main = *menu.assembly->Main();
    ASSERT_EQ(main.State(), Game::kMainSinglePlay) << "the menu did not start the replay";
    // The frame on which the menu starts the replay is the movie's first; the first
    // frame of single play then sets the screen layout afresh, and from there the
    // replay's picture is the game's, pixel for pixel. (Later ones are not compared: the
    // animated background has run on through the menu's frames.)
    ASSERT_TRUE(main.IsMovieFrame());
    menu.Frame();
    ASSERT_TRUE(main.IsMovieFrame());
    EXPECT_TRUE(pictures[1]->data == ExpectedMovieFrame(menu.surface));
    // And the movie ends where the game stops counting movie frames.
    int movieFrames = 2;
    while (movieFrames < 2 * stats.frames) {
        menu.Frame();
        if (!main.IsMovieFrame()) break;
        ++movieFrames;
    }
    EXPECT_EQ(movieFrames, stats.frames);
}

// A record's movie does not depend on what the process drew before it: every render
// is a run of its own, whose screen blinks from a fresh count.
TEST_F(ReplayMovie, RenderingTheSameRecordAgainGivesTheSameMovie) {
    const std::string first = dir.Path() + "/first.avi", second = dir.Path() + "/second.avi";
    ASSERT_EQ(RenderReplayMovie(savePath.c_str(), 0, first.c_str(), stderr, nullptr), 0);
    ASSERT_EQ(RenderReplayMovie(savePath.c_str(), 0, second.c_str(), stderr, nullptr), 0);
    AviContents a, b;
    std::string error;
    ASSERT_TRUE(ReadAvi(first, a, error)) << error;
    ASSERT_TRUE(ReadAvi(second, b, error)) << error;
    const std::vector<const AviChunk*> picturesA = a.ChunksOf("db"), picturesB = b.ChunksOf("db");
    ASSERT_EQ(picturesA.size(), picturesB.size());
    for (size_t i = 0; i < picturesA.size(); ++i) ASSERT_TRUE(picturesA[i]->data == picturesB[i]->data) << "frame " << i;
    EXPECT_EQ(a.Samples(), b.Samples());
}

// A render asked for the extended layout (as a movie past 4 GiB is) holds every picture
// and sample over its RIFF parts; the next render is plain again.
TEST_F(ReplayMovie, AnExtendedRenderHoldsTheWholeMovieAndTheNextIsPlain) {
    const std::string extendedPath = dir.Path() + "/extended.avi", plainPath = dir.Path() + "/plain.avi";
    ReplayMovieOptions extended;
    extended.extendedAvi = true;
    AviStandIn::SetRiffPartBytes(4 * 1000 * 1000);
    ReplayMovieStats stats;
    const int status = RenderReplayMovie(savePath.c_str(), 0, extendedPath.c_str(), stderr, &stats, extended);
    AviStandIn::SetRiffPartBytes(0);
    ASSERT_EQ(status, 0);
    AviContents inParts;
    std::string error;
    ASSERT_TRUE(ReadAvi(extendedPath, inParts, error)) << error;
    EXPECT_TRUE(inParts.extended);
    EXPECT_GT(inParts.partBytes.size(), 2u);
    EXPECT_EQ(inParts.extendedFrames, static_cast<uint32_t>(stats.frames));
    EXPECT_EQ(inParts.ChunksOf("db").size(), static_cast<size_t>(stats.frames));
    EXPECT_EQ(inParts.Samples().size(), static_cast<size_t>(stats.samples));

    ReplayMovieStats plainStats;
    ASSERT_EQ(RenderReplayMovie(savePath.c_str(), 0, plainPath.c_str(), stderr, &plainStats), 0);
    AviContents plain;
    ASSERT_TRUE(ReadAvi(plainPath, plain, error)) << error;
    EXPECT_FALSE(plain.extended);
    EXPECT_EQ(plain.partBytes.size(), 1u);
    EXPECT_EQ(plain.ChunksOf("db").size(), static_cast<size_t>(plainStats.frames));
}

TEST_F(ReplayMovie, ABadRecordOrAnUnwritableFileIsRefusedWithAMessage) {
    ReplayMovieStats stats;
    EXPECT_EQ(RenderReplayMovie(savePath.c_str(), 5, (dir.Path() + "/x.avi").c_str(), stderr, &stats), 2);
    EXPECT_EQ(RenderReplayMovie(savePath.c_str(), 0, "/no-such-folder/x.avi", stderr, &stats), 2);
    EXPECT_EQ(RenderReplayMovie((dir.Path() + "/none.sav").c_str(), 0, (dir.Path() + "/x.avi").c_str(), stderr, &stats),
              2);
}

}  // namespace
