// The background painter: ten pictures, either stills from one bitmap sheet or
// looping JPEG movies, with the change-over fade and the darkened panels behind
// the play fields.
#pragma once

#include <cstdint>

#include "graphics/IGraphicsBG.h"

struct SDL_Surface;

namespace SDL_Stub {

constexpr int kBgWidth = 320;
constexpr int kBgHeight = 240;
constexpr int kBgPictureCount = 10;
constexpr int kBgMovieFrames = 64;        // 32 full pictures, upper and lower halves
constexpr int kBgMovieHalfHeight = 120;
constexpr int kBgFadeSteps = 12;
constexpr int kBgFadeLevelPerStep = 21;   // darkness added by each fade step
constexpr int kBgRestartFade = 7;         // SetLayout and SetPicture appear out of darkness
constexpr int kBgSoftEdgePixels = 24;

// Finds an archive entry by name: its data and size in bytes, or null when absent.
using BgEntryLookup = const uint8_t* (*)(const char* name, uint32_t* sizeBytes);

// The lookup the game uses: the resource archive (null for everything when the
// archive reader is not part of the build).
const uint8_t* ArchiveEntryLookup(const char* name, uint32_t* sizeBytes);

// Whether the resource archive is still being inflated (false without one).
bool ArchiveStillLoading();

// Darkens a width x height rectangle of a 16-bit RGB565 surface by level
// (0..255, 255 nearly black); with softEdges the left and right 24 columns
// ramp up from and down to no darkening. Clipped to the surface.
void DarkenRect(int x, int y, int width, int height, SDL_Surface* surface, int level, bool softEdges);

class CBackGround : public Stub::IGraphicsBG {
public:
    CBackGround();
    ~CBackGround() override;
    CBackGround(const CBackGround&) = delete;
    CBackGround& operator=(const CBackGround&) = delete;

    // Fixes the mode: with a sheet (ten 320 x 240 pictures stacked) bitmap mode,
    // with null movie mode. Call once, after target is set. The sheet is not owned.
    void Init(SDL_Surface* sheet);

    // Start-up as the shell does it: target, Init with BMP_BG_DATA (movie mode
    // when absent; the loaded sheet is then owned), brightness from the
    // bg_brightness setting. lookup null means the resource archive.
    void SetupFromArchive(SDL_Surface* frameSurface, int bgBrightnessSetting, BgEntryLookup lookup = nullptr);

    // Where movie frames come from; the archive unless a test feeds its own.
    void SetEntryLookup(BgEntryLookup lookup) { entryLookup = lookup; }

    void SetLayout(int layout) override;
    void Draw() override;
    void ChoosePicture(int picture) override;
    void SetPicture(int picture) override;
    void SetBrightness(int level) override;
    void DarkenWhole() override;
    Stub::BackgroundMoment Moment() const override;
    void SetMoment(const Stub::BackgroundMoment& moment) override;
    void AdvanceUndrawn() override;

    bool IsMovieMode() const { return pictureSheet == nullptr; }
    // A change-over is under way: fading, or a new picture asked for.
    bool IsChanging() const { return fade > 0 || requestedPicture != currentPicture; }

    // Fields in the order the rest of the game knows them.
    SDL_Surface* target;
    SDL_Surface* pictureSheet;        // BMP_BG_DATA, or null in movie mode
    SDL_Surface* bg_primary;          // bitmap mode: the composed current picture
    SDL_Surface* bg_secondary;        // bitmap mode: the ten pictures, panels darkened
    SDL_Surface* movieSurfaces[4];    // movie mode: 320 x 120 halves, 16-bit RGB565
    int currentPicture;
    int requestedPicture;
    int fade;                         // 0..12 darkness step of the change-over
    int movieFrame;                   // 0..63
    int brightness;                   // panel darkening, 15..239
    int layout;
    BgEntryLookup entryLookup;

private:
    bool ownsSheet;
    // Movie mode: the picture and movie frame each half surface is to hold and
    // has not decoded yet, or -1 (only while the archive is still being loaded).
    int pendingMovieFrame[4];
    int pendingMoviePicture[4];

    void AdvanceFade();
    void Compose();
    void PaintComposed(int shown);
    void DarkenLayout(SDL_Surface* surface, int yOffset, bool withBottomRow) const;
    void ClearMovieSurfaces();
    void DecodePendingHalf(int half);
    void FreeSurfaces();
    void DrawMovie();
};

}  // namespace SDL_Stub
