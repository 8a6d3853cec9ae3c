// The title's first frames drawn while the archive is still being inflated (as the
// game starts: prefetched, opened on its directory) equal those drawn from the
// archive opened whole.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/ResourceArchive.h"
#include "tests/frontend/FrontendHarness.h"

using namespace FrontendTest;

namespace {

constexpr int kFrames = 6;   // past the first movie halves shown (frames 3 and 4)

std::vector<std::vector<uint8_t>> TitleFrames(Harness& h) {
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < kFrames; ++f) {
        h.Frame();
        SDL_Surface* s = h.Surface();
        const uint8_t* pixels = static_cast<const uint8_t*>(s->pixels);
        frames.emplace_back(pixels, pixels + size_t(s->pitch) * s->h);
    }
    return frames;
}

TEST(StreamedArchive, TheFirstTitleFramesEqualThoseOfTheWholeArchive) {
    ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath();
    std::vector<std::vector<uint8_t>> whole;
    {
        Harness h("streamed-title-whole");
        whole = TitleFrames(h);
    }
    // The archive is keyed for the bare name the game opens it under, in its folder.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string archive = GeneratedArchivePath();
    ASSERT_EQ(chdir(archive.substr(0, archive.rfind('/')).c_str()), 0);
    ResourceArchive::Prefetch("dravik.dat");
    const bool opened = ResourceArchive::Open("dravik.dat") != nullptr;
    ASSERT_EQ(chdir(here), 0);
    ASSERT_TRUE(opened);
    std::vector<std::vector<uint8_t>> streamed;
    {
        Harness h("streamed-title", Harness::Archive::kAlreadyOpen);
        streamed = TitleFrames(h);
    }
    EXPECT_TRUE(ResourceArchive::FinishLoading());
    ASSERT_EQ(streamed.size(), whole.size());
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_TRUE(streamed[size_t(f)] == whole[size_t(f)]) << "frame " << f + 1;
    }
}

}  // namespace
