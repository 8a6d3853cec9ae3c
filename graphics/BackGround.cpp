// The background painter: bitmap stills or JPEG movies, the change-over fade and
// the darkened panels behind the play fields.
#include "graphics/BackGround.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/Jpeg.h"

#if defined(DRAVIK_HAVE_ARCHIVE)
#include "resources/ResourceArchive.h"
#endif
#if defined(DRAVIK_HAVE_ARCHIVE_BITMAP)
#include "resources/ArchiveBitmap.h"
#endif

namespace SDL_Stub {

namespace {

// Panels darkened behind the play fields, per layout (x, y, width, height in
// pixels from the picture's top-left corner). Soft edges ramp over 24 columns
// on the left and right of the narrow label panels.
struct BgRegion {
    int layout;
    int x, y, width, height;
    bool softEdges;
};
constexpr BgRegion kLayoutRegions[] = {
    {2, 96, 8, 72, 24, true},   {2, 96, 40, 80, 160, false},  {2, 72, 212, 144, 24, true},
    {3, 16, 8, 72, 24, true},   {3, 16, 40, 80, 160, false},  {3, -8, 212, 144, 24, true},
    {4, 16, 8, 72, 24, true},   {4, 176, 8, 72, 24, true},    {4, 16, 40, 80, 160, false},
    {4, 176, 40, 80, 160, false}, {4, -8, 212, 144, 24, true}, {4, 152, 212, 144, 24, true},
    {5, 112, 8, 48, 24, true},  {5, 164, 8, 48, 24, true},    {5, 104, 40, 112, 160, false},
    {5, 88, 212, 144, 24, true},
};
static_assert(sizeof(kLayoutRegions) / sizeof(kLayoutRegions[0]) == 16, "3 + 3 + 6 + 4 panels of layouts 2..5");
constexpr int kBottomPanelY = 212;   // the movie backgrounds leave these panels bright

bool LayoutHasPanels(int layout)
{
    return layout >= 2 && layout <= 5;
}

// 65025 = 255 x 255: a level of 255 scaled by 256 would pass it, so the factor
// is held at zero there instead of turning negative.
constexpr int kDarkenFull = 65025;

// Darkening of a run of pixels by one factor f (0..65025): each component c
// becomes c f / 65025. The components are looked up; on SSE2 the division is a
// 16-bit multiply-high by a multiplier that is checked, once per span, to give
// that very quotient for every component value (else the lookup does it all).
class DarkenSpan {
public:
    explicit DarkenSpan(int factor) : unchanged(factor == kDarkenFull)
    {
        for (int c = 0; c < 64; ++c) {
            const int v = c * factor / kDarkenFull;
            if (c < 32) {
                red[c] = static_cast<uint16_t>(v << 11);
                blue[c] = static_cast<uint16_t>(v);
            }
            green[c] = static_cast<uint16_t>(v << 5);
        }
#if defined(__SSE2__)
        multiplier = static_cast<int>((int64_t{factor} * 65536 + kDarkenFull - 1) / kDarkenFull);
        exact = !unchanged;
        for (int c = 0; c < 64 && exact; ++c) {
            exact = ((c * multiplier) >> 16) == c * factor / kDarkenFull;
        }
#endif
    }

    void Apply(uint16_t* line, int count) const
    {
        if (unchanged) {
            return;
        }
        int i = 0;
#if defined(__SSE2__)
        if (exact) {
            const __m128i k = _mm_set1_epi16(static_cast<short>(multiplier));
            const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
            for (; i + 8 <= count; i += 8) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
                const __m128i r = _mm_mulhi_epu16(_mm_srli_epi16(p, 11), k);
                const __m128i g = _mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi16(p, 5), low6), k);
                const __m128i b = _mm_mulhi_epu16(_mm_and_si128(p, low5), k);
                const __m128i v = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), v);
            }
        }
#endif
        for (; i < count; ++i) {
            const uint16_t p = line[i];
            line[i] = static_cast<uint16_t>(red[p >> 11] | green[(p >> 5) & 63] | blue[p & 31]);
        }
    }

private:
    bool unchanged;
    uint16_t red[32], green[64], blue[32];
#if defined(__SSE2__)
    int multiplier = 0;
    bool exact = false;
#endif
};

// The movie halves are decoded in the game's frame format (RGB565: the top
// bits of each decoded R, G, B byte, as SDL's blit of a 24-bit half would keep
// them), so that showing one is a plain copy of its rows.
SDL_Surface* CreateMovieSurface()
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, kBgWidth, kBgMovieHalfHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
}

// Puts a decoded half picture onto the frame at row y: row copies when the frame
// has the halves' format, SDL's blit for any other.
void ShowMovieHalf(SDL_Surface* half, SDL_Surface* target, int y)
{
    if (half == nullptr) {
        return;
    }
    const SDL_PixelFormat* from = half->format;
    const SDL_PixelFormat* to = target->format;
    const bool same = from->BytesPerPixel == to->BytesPerPixel && from->Rmask == to->Rmask &&
                      from->Gmask == to->Gmask && from->Bmask == to->Bmask && !SDL_MUSTLOCK(target);
    if (!same) {
        SDL_Rect place = {0, static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(half, nullptr, target, &place);
        return;
    }
    const size_t rowBytes = static_cast<size_t>(half->w < target->w ? half->w : target->w) * from->BytesPerPixel;
    for (int row = 0; row < half->h && y + row < target->h; ++row) {
        if (y + row < 0) {
            continue;
        }
        std::memcpy(static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(y + row) * target->pitch,
                    static_cast<const uint8_t*>(half->pixels) + static_cast<size_t>(row) * half->pitch, rowBytes);
    }
}

}  // namespace

bool ArchiveStillLoading()
{
#if defined(DRAVIK_HAVE_ARCHIVE)
    return ResourceArchive::StillLoading();
#else
    return false;
#endif
}

const uint8_t* ArchiveEntryLookup(const char* name, uint32_t* sizeBytes)
{
#if defined(DRAVIK_HAVE_ARCHIVE)
    const uint8_t* data = ResourceArchive::DataOf(name);
    if (sizeBytes != nullptr) {
        *sizeBytes = data != nullptr ? ResourceArchive::SizeOf(name) : 0;
    }
    return data;
#else
    (void)name;
    if (sizeBytes != nullptr) {
        *sizeBytes = 0;
    }
    return nullptr;
#endif
}

void DarkenRect(int x, int y, int width, int height, SDL_Surface* surface, int level, bool softEdges)
{
    if (surface == nullptr || surface->format == nullptr || surface->format->BytesPerPixel != 2 || width <= 0 ||
        height <= 0) {
        return;
    }
    // The rectangle is clipped to the surface; the soft-edge ramp still counts
    // columns from the rectangle's own left edge, so a clipped panel keeps its look.
    const int left = x < 0 ? 0 : x;
    const int right = x + width > surface->w ? surface->w : x + width;
    const int top = y < 0 ? 0 : y;
    const int bottom = y + height > surface->h ? surface->h : y + height;
    if (left >= right || top >= bottom) {
        return;
    }
    const int full = level * 256;
    auto factorAt = [&](int i) {
        int l = full;
        if (softEdges && i < kBgSoftEdgePixels) {
            l = full * i / kBgSoftEdgePixels;
        } else if (softEdges && i > width - kBgSoftEdgePixels) {
            l = full * (width - i) / kBgSoftEdgePixels;
        }
        const int f = kDarkenFull - l;
        return f < 0 ? 0 : (f > kDarkenFull ? kDarkenFull : f);
    };
    // Columns between the ramps share the full factor: a row of them is one
    // span, the ramp columns on either side are done pixel by pixel.
    int spanStart = left, spanEnd = right;
    if (softEdges) {
        spanStart = x + kBgSoftEdgePixels > left ? x + kBgSoftEdgePixels : left;
        spanEnd = x + width - kBgSoftEdgePixels + 1 < right ? x + width - kBgSoftEdgePixels + 1 : right;
        if (spanEnd < spanStart) {
            spanEnd = spanStart;
        }
    }
    const DarkenSpan span(factorAt(spanStart - x));

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int row = top; row < bottom; ++row) {
        uint16_t* line = reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(row) * surface->pitch);
        for (int col = left; col < right; ++col) {
            if (col == spanStart && spanEnd > spanStart) {
                span.Apply(line + spanStart, spanEnd - spanStart);
                col = spanEnd - 1;
                continue;
            }
            const uint16_t p = line[col];
            const int f = factorAt(col - x);
            const int r = (p >> 11) * f / kDarkenFull;
            const int g = ((p >> 5) & 63) * f / kDarkenFull;
            const int b = (p & 31) * f / kDarkenFull;
            line[col] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
        }
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
}

CBackGround::CBackGround()
    : target(nullptr),
      pictureSheet(nullptr),
      bg_primary(nullptr),
      bg_secondary(nullptr),
      movieSurfaces{nullptr, nullptr, nullptr, nullptr},
      currentPicture(0),
      requestedPicture(-1),
      fade(0),
      movieFrame(0),
      brightness(15),
      layout(0),
      entryLookup(ArchiveEntryLookup),
      ownsSheet(false),
      pendingMovieFrame{-1, -1, -1, -1},
      pendingMoviePicture{-1, -1, -1, -1}
{
}

CBackGround::~CBackGround()
{
    FreeSurfaces();
}

void CBackGround::FreeSurfaces()
{
    SDL_FreeSurface(bg_primary);
    SDL_FreeSurface(bg_secondary);
    bg_primary = bg_secondary = nullptr;
    for (SDL_Surface*& s : movieSurfaces) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (ownsSheet) {
        SDL_FreeSurface(pictureSheet);
    }
    pictureSheet = nullptr;
    ownsSheet = false;
}

void CBackGround::Init(SDL_Surface* sheet)
{
    FreeSurfaces();
    currentPicture = 0;
    requestedPicture = -1;
    fade = 0;
    if (sheet != nullptr) {
        bg_primary = SDL_CreateRGBSurface(SDL_SWSURFACE, kBgWidth, kBgHeight, 16, 0, 0, 0, 0);
        if (bg_primary == nullptr) {
            std::fprintf(stderr, "Can't create bg_primary\n");
        }
        bg_secondary = SDL_CreateRGBSurface(SDL_SWSURFACE, kBgWidth, kBgHeight * kBgPictureCount, 16, 0, 0, 0, 0);
        if (bg_secondary == nullptr) {
            std::fprintf(stderr, "Can't create bg_secondary\n");
        }
        pictureSheet = sheet;
    } else {
        for (SDL_Surface*& s : movieSurfaces) {
            s = CreateMovieSurface();
        }
        ClearMovieSurfaces();
    }
}

void CBackGround::SetupFromArchive(SDL_Surface* frameSurface, int bgBrightnessSetting, BgEntryLookup lookup)
{
    target = frameSurface;
    if (lookup != nullptr) {
        entryLookup = lookup;
    }
    SDL_Surface* sheet = nullptr;
#if defined(DRAVIK_HAVE_ARCHIVE_BITMAP)
    uint32_t sizeBytes = 0;
    const uint8_t* blob = entryLookup != nullptr ? entryLookup("BMP_BG_DATA", &sizeBytes) : nullptr;
    sheet = blob != nullptr ? LoadArchiveBitmapChecked(blob, sizeBytes) : nullptr;
    if (blob != nullptr && sheet == nullptr)
        std::fprintf(stderr, "The archive entry BMP_BG_DATA does not read (damaged): it is left out.\n");
#endif
    Init(sheet);
    ownsSheet = sheet != nullptr;
    SetBrightness(bgBrightnessSetting);
}

void CBackGround::ClearMovieSurfaces()
{
    for (int half = 0; half < 4; ++half) {
        pendingMovieFrame[half] = -1;
        if (movieSurfaces[half] != nullptr) {
            SDL_FillRect(movieSurfaces[half], nullptr, 0);
        }
    }
}

// Decodes the movie frame asked for into a half surface, if one is waiting.
void CBackGround::DecodePendingHalf(int half)
{
    if (pendingMovieFrame[half] < 0) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "JPG_M%c00_%.2d", '0' + pendingMoviePicture[half], pendingMovieFrame[half]);
    pendingMovieFrame[half] = -1;
    uint32_t sizeBytes = 0;
    const uint8_t* data = entryLookup(name, &sizeBytes);
    if (data != nullptr) {
        DecodeJpegInto(data, sizeBytes, movieSurfaces[half]);
    }
}

void CBackGround::AdvanceFade()
{
    if (requestedPicture != currentPicture) {
        if (fade < kBgFadeSteps) {
            ++fade;
        }
        if (fade == kBgFadeSteps) {
            currentPicture = requestedPicture;
            movieFrame = 0;
        }
    } else if (fade > 0) {
        --fade;
    }
}

void CBackGround::Compose()
{
    const int shown = currentPicture;
    AdvanceFade();
    PaintComposed(shown);
}

void CBackGround::PaintComposed(int shown)
{
    if (bg_primary == nullptr || bg_secondary == nullptr) {
        return;
    }
    SDL_FillRect(bg_primary, nullptr, 0);
    // A picture outside the ten has no rectangle on the sheet: black.
    if (shown < 0 || shown >= kBgPictureCount) {
        return;
    }
    SDL_SetAlpha(bg_secondary, SDL_SRCALPHA, static_cast<Uint8>(255 - kBgFadeLevelPerStep * fade));
    SDL_Rect source = {0, static_cast<Sint16>(kBgHeight * shown), kBgWidth, kBgHeight};
    SDL_BlitSurface(bg_secondary, &source, bg_primary, nullptr);
}

void CBackGround::DarkenLayout(SDL_Surface* surface, int yOffset, bool withBottomRow) const
{
    if (!LayoutHasPanels(layout)) {
        DarkenRect(0, yOffset, kBgWidth, kBgHeight, surface, brightness / 4, false);
        return;
    }
    for (const BgRegion& r : kLayoutRegions) {
        if (r.layout != layout || (!withBottomRow && r.y == kBottomPanelY)) {
            continue;
        }
        DarkenRect(r.x, r.y + yOffset, r.width, r.height, surface, brightness, r.softEdges);
    }
}

void CBackGround::SetLayout(int newLayout)
{
    fade = kBgRestartFade;
    layout = newLayout;
    currentPicture = requestedPicture = 0;
    if (IsMovieMode()) {
        ClearMovieSurfaces();
        return;
    }
    if (bg_secondary != nullptr) {
        SDL_BlitSurface(pictureSheet, nullptr, bg_secondary, nullptr);
        for (int k = 0; k < kBgPictureCount; ++k) {
            DarkenLayout(bg_secondary, kBgHeight * k, true);
        }
    }
    Compose();
}

void CBackGround::SetPicture(int picture)
{
    currentPicture = requestedPicture = picture;
    fade = kBgRestartFade;
    if (IsMovieMode()) {
        ClearMovieSurfaces();
    } else {
        Compose();
    }
}

void CBackGround::ChoosePicture(int picture)
{
    if (picture != requestedPicture) {
        requestedPicture = picture;
    }
}

void CBackGround::SetBrightness(int level)
{
    brightness = (level & 7) * 32 + 15;
}

void CBackGround::DarkenWhole()
{
    if (target != nullptr) {
        DarkenRect(0, 0, target->w, target->h, target, brightness, false);
    }
}

Stub::BackgroundMoment CBackGround::Moment() const
{
    Stub::BackgroundMoment moment;
    moment.currentPicture = currentPicture;
    moment.requestedPicture = requestedPicture;
    moment.fade = fade;
    moment.movieFrame = movieFrame;
    return moment;
}

void CBackGround::SetMoment(const Stub::BackgroundMoment& moment)
{
    currentPicture = moment.currentPicture;
    requestedPicture = moment.requestedPicture;
    fade = moment.fade;
    movieFrame = ((moment.movieFrame % kBgMovieFrames) + kBgMovieFrames) % kBgMovieFrames;
    if (!IsMovieMode()) {
        // The composed picture follows: the current picture at the restored fade.
        PaintComposed(currentPicture);
    }
}

// A skipped movie frame decodes nothing: only the last frames before a picture
// is shown decide what the movie surfaces hold.
void CBackGround::AdvanceUndrawn()
{
    if (IsMovieMode()) {
        if (IsChanging()) {
            AdvanceFade();
        }
        movieFrame = (movieFrame + 1) % kBgMovieFrames;
        return;
    }
    if (IsChanging()) {
        Compose();
    }
}

void CBackGround::Draw()
{
    if (IsMovieMode()) {
        DrawMovie();
        return;
    }
    if (IsChanging()) {
        Compose();
    }
    if (bg_primary != nullptr && target != nullptr) {
        SDL_BlitSurface(bg_primary, nullptr, target, nullptr);
    }
}

// One movie frame: show the halves decoded two frames ago, fade, decode the
// next half into the surface the frame after next will show, darken the panels.
// In the first frames, while the archive is still being inflated, a half is
// decoded only when it is first shown, so no frame waits for a later entry.
void CBackGround::DrawMovie()
{
    if (target == nullptr) {
        return;
    }
    const bool firstPair = (movieFrame & 2) != 0;
    DecodePendingHalf(firstPair ? 0 : 2);
    DecodePendingHalf(firstPair ? 1 : 3);
    ShowMovieHalf(movieSurfaces[firstPair ? 0 : 2], target, 0);
    ShowMovieHalf(movieSurfaces[firstPair ? 1 : 3], target, kBgMovieHalfHeight);

    if (IsChanging()) {
        AdvanceFade();   // may switch the picture and restart its movie at frame 0
        DarkenRect(0, 0, kBgWidth, kBgHeight, target, fade * kBgFadeLevelPerStep, false);
    }

    if (currentPicture >= 0 && currentPicture < kBgPictureCount && entryLookup != nullptr) {
        pendingMoviePicture[movieFrame & 3] = currentPicture;
        pendingMovieFrame[movieFrame & 3] = movieFrame;
        // While the archive is still coming in, the half waits until it is shown.
        if (!ArchiveStillLoading()) {
            DecodePendingHalf(movieFrame & 3);
        }
    }
    movieFrame = (movieFrame + 1) % kBgMovieFrames;

    DarkenLayout(target, 0, false);
}

}  // namespace SDL_Stub
