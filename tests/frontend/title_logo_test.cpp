// The title screen's glowing logo against what the play fields draw under it: in the
// layout the title opens with and in the one with the section panel, no pixel of the
// logo or its glow lies on a text, the well frame or the score column of side 1.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "graphics/DrawGfx.h"
#include "graphics/IGraphicsBG.h"
#include "tests/frontend/FrontendHarness.h"

using namespace FrontendTest;

namespace {

constexpr int kTitleTop = 104;  // the first frame row the logo sheet brightens

std::vector<uint16_t> Pixels(SDL_Surface* s) {
    std::vector<uint16_t> v(size_t(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&v[size_t(y) * s->w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, size_t(s->w) * 2);
    return v;
}

TEST(TitleLogo, CoversNoneOfWhatSideOneDrawsInEitherOneSideLayout) {
    ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath();
    const struct {
        int layout;
        int fieldX;  // where the front end draws side 1 in that layout
    } layouts[] = {{0, 88}, {1, 8}};
    for (const auto& l : layouts) {
        SCOPED_TRACE("layout " + std::to_string(l.layout));
        Harness h("title-logo");
        for (int i = 0; i < l.layout; ++i) h.TapSystem(8);
        ASSERT_EQ(h.Main().Layout(), l.layout);
        auto* sprites = dynamic_cast<SDL_Stub::CDrawGfx*>(h.Main().sprites);
        ASSERT_NE(sprites, nullptr);
        SDL_Surface* logo = sprites->titleSheet;
        ASSERT_NE(logo, nullptr);
        ASSERT_EQ(logo->format->BytesPerPixel, 1);

        // What side 1 draws: every pixel its drawing changes over the bare background,
        // gathered over a second of the title (its texts may blink).
        SDL_Surface* frame = h.Surface();
        std::vector<bool> drawn(size_t(frame->w) * frame->h, false);
        for (int sample = 0; sample < 6; ++sample) {
            h.Frames(10);
            h.Main().background->Draw();
            const std::vector<uint16_t> bare = Pixels(frame);
            h.Main().players[0].Draw(l.fieldX, 32);
            const std::vector<uint16_t> withSide = Pixels(frame);
            for (size_t i = 0; i < bare.size(); ++i) drawn[i] = drawn[i] || bare[i] != withSide[i];
        }

        int drawnUnderLogoRows = 0, covered = 0, firstX = -1, firstY = -1;
        for (int i = 0; i < logo->h && kTitleTop + i < frame->h; ++i) {
            const uint8_t* row = static_cast<const uint8_t*>(logo->pixels) + i * logo->pitch;
            for (int x = 0; x < logo->w && x < frame->w; ++x) {
                const bool sideDrew = drawn[size_t(kTitleTop + i) * frame->w + x];
                drawnUnderLogoRows += sideDrew;
                if (sideDrew && row[x] != 0 && covered++ == 0) {
                    firstX = x;
                    firstY = kTitleTop + i;
                }
            }
        }
        EXPECT_GT(drawnUnderLogoRows, 500) << "side 1's texts and well lie in the logo's rows";
        EXPECT_EQ(covered, 0) << "the logo lies on " << covered << " pixels side 1 draws, the first at (" << firstX
                              << ", " << firstY << ")";
    }
}

}  // namespace
