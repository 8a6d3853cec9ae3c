// CMovieRecorder: records the game's picture and sound into "movie.avi" through the AVI
// file functions: one 320 x 240 24-bit frame and 735 samples of 44100 Hz mono sound per
// movie frame, so the movie keeps the game's 60 frames per second however fast it ran.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IFontDraw;
class IMovieSink;
class IMovieSound;
struct SDL_Surface;

constexpr int kMovieWidth = 320;
constexpr int kMovieHeight = 240;
constexpr int kMovieFrameRate = 60;
constexpr int kMovieBytesPerPixel = 3;  // blue, green, red
constexpr int kMovieRowBytes = kMovieWidth * kMovieBytesPerPixel;
constexpr int kMovieFrameBytes = kMovieRowBytes * kMovieHeight;  // 230400
constexpr int kMovieSampleRate = 44100;
constexpr int kMovieSamplesPerFrame = kMovieSampleRate / kMovieFrameRate;  // 735
constexpr int kMovieLeadInFrames = 3;  // silence before the first frame's sound: 50 ms
// The mixer makes 736, 736, 736 and 732 samples over a cycle of four frames (2940 in
// all, four times 735); the one to three samples beyond 735 carry to the next frame.
constexpr int kMovieSoundCycleFrames = 4;
constexpr int kMovieRenderSamples[kMovieSoundCycleFrames] = {736, 736, 736, 732};
static_assert(sizeof kMovieRenderSamples / sizeof kMovieRenderSamples[0] == kMovieSoundCycleFrames,
              "one render length per frame of the sound cycle");
static_assert(kMovieRenderSamples[0] + kMovieRenderSamples[1] + kMovieRenderSamples[2] + kMovieRenderSamples[3] ==
                  kMovieSoundCycleFrames * kMovieSamplesPerFrame,
              "the sound cycle neither loses nor repeats a sample");
constexpr int kMovieSoundBufferSamples = 744;  // three carried samples and one render
constexpr int kMovieCarrySamples = 3;

constexpr const char* kMovieFileName = "movie.avi";

// Fills frame (230400 bytes) from a 320 x 240 picture of 16 bits (5-6-5) or 32 bits
// (x-8-8-8) per pixel, rows pitchBytes apart, then turns it upside down, bottom row
// first, as a 24-bit uncompressed bitmap is stored. Any other depth leaves the pixels
// as they were (and still turns them over).
void ConvertMovieFrame(const void* pixels, int bitsPerPixel, int pitchBytes, uint8_t* frame);

// Moves the regular file at path aside to path.old (or path.old1, .old2, ... when taken)
// and returns the new name; "" when there is no such file or it cannot be moved.
std::string KeepPreviousMovie(const char* path);

class CMovieRecorder {
public:
    // sound supplies the movie's samples and silences the live output; font (font 1)
    // draws the status lines and may be null.
    CMovieRecorder(IMovieSound* sound, IFontDraw* font);
    // Stops a running recording, completing the file.
    ~CMovieRecorder();
    CMovieRecorder(const CMovieRecorder&) = delete;
    CMovieRecorder& operator=(const CMovieRecorder&) = delete;

    // Starts recording into "movie.avi" after the compressor choice. A "movie.avi"
    // already there is first moved aside (KeepPreviousMovie). False, with no recording
    // and no message, when the file, the library or a stream fails or the choice is
    // cancelled.
    bool StartMovie();
    // The same into another file, which is replaced (the replay renderer writes its own).
    bool StartMovieAt(const char* path);
    // The same frames and sound into sink (not owned, outliving the recording) instead of
    // an AVI file; the AVI file functions are not used.
    bool StartMovieInto(IMovieSink* sink);
    // Writes the drawn off-screen picture and one frame of sound. Only while recording.
    void CaptureMovieFrame(SDL_Surface* offscreen);
    // One frame of sound and no picture, for a movie whose pictures are made elsewhere:
    // the frame is counted as written all the same.
    void CaptureMovieSound();
    // While discarding, captured frames and their sound are made but not written: the
    // mixer runs on, so that a part of a game starts with the sound it has there.
    void SetDiscarding(bool discard) { discarding = discard; }
    // Draws "AVI FILE MODE", "WRITIING" or "PAUSE" and the stop key with font 1.
    void DrawMovieStatus(bool movieFrame);
    // Ends the recording and completes the file; nothing when not recording.
    void StopMovie();

    bool IsRecording() const { return recording; }
    // False once a write has failed: the recording goes on but adds nothing.
    bool IsWriting() const;
    int FramesWritten() const;
    int SamplesWritten() const;
    // The last captured frame as written: 24-bit, bottom row first.
    const uint8_t* FrameBuffer() const { return frameBuffer.data(); }

    // The frame loop's movie steps, in the order it calls them:
    // after the system keys: F5 (hold count 1) starts a recording in a window
    // (screenType 0) when none runs; F4 (hold count 1) stops a running one.
    void HandleMovieKeys(int f5Hold, int f4Hold, int screenType);
    // after Draw (and the frame-rate line): the capture of a movie frame, then the
    // status lines, so that they appear on screen but never in the movie.
    void AfterFrameDrawn(SDL_Surface* offscreen, bool movieFrame);
    // While recording every frame is drawn and presented, skipped or not.
    bool MustDrawEveryFrame() const { return recording; }
    // While movie frames are written the loop runs on without waiting for the timer.
    bool SkipsFrameWait(bool movieFrame) const { return recording && movieFrame; }

private:
    struct Session;  // the file, its streams and positions; exists while recording

    bool StartRecording(const char* path, bool keepPrevious);
    void BeginRecording();
    void WriteSound(const int16_t* samples);
    void CaptureSound();  // the mixer's next frame of sound, written with the carry
    void ReleaseSession();

    IMovieSound* sound;
    IFontDraw* font;
    std::unique_ptr<Session> session;
    std::vector<uint8_t> frameBuffer;   // kMovieFrameBytes
    std::vector<int16_t> soundBuffer;   // kMovieSoundBufferSamples
    int16_t carry[kMovieCarrySamples];
    int soundPhase;                     // 0..3, the frame's place in the sound cycle
    bool recording;
    bool discarding = false;
};
