// The movie recorder: the start-up of the AVI file and its streams, the per-frame picture
// conversion and sound cycle, the status lines and the completion of the file.
#include "movie/MovieRecorder.h"

#include <SDL.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/IFontDraw.h"
#include "movie/AviFile.h"
#include "movie/MovieSink.h"
#include "movie/MovieSound.h"

// Everything that lives from a successful start to the stop.
struct CMovieRecorder::Session {
    bool writing;  // cleared by the first failed write
    int frameRate;
    int frameScale;
    BITMAPINFOHEADER videoFormat;
    WAVEFORMATEX audioFormat;
    PAVIFILE file;
    PAVISTREAM videoStream;
    PAVISTREAM compressedStream;
    PAVISTREAM audioStream;
    AVICOMPRESSOPTIONS options;
    LONG frameIndex;      // next video frame
    LONG samplePosition;  // next audio sample
    IMovieSink* sink;     // set: everything goes there instead of the AVI file
};

namespace {

constexpr int kVideoFormatBytes = 40;
constexpr int kAudioFormatBytes = 18;
constexpr int kSampleBytes = 2;
constexpr int kChunkBytes = kMovieSamplesPerFrame * kSampleBytes;  // 1470

// Status lines, font 1: position, colour row and text.
constexpr int kStatusTitleY = 0;
constexpr int kStatusStateY = 8;
constexpr int kStatusKeyY = 16;
constexpr int kStatusColourPlain = 0;
constexpr int kStatusColourWriting = 1;
constexpr int kStatusColourPause = 4;

bool IsRegularFile(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
}

}  // namespace

std::string KeepPreviousMovie(const char* path) {
    if (!IsRegularFile(path)) return "";
    for (int n = 0; n < 10000; ++n) {
        std::string aside = std::string(path) + ".old";
        if (n > 0) aside += std::to_string(n);
        struct stat st;
        if (::stat(aside.c_str(), &st) == 0) continue;
        return std::rename(path, aside.c_str()) == 0 ? aside : std::string();
    }
    return "";
}

namespace {

// A 24-bit uncompressed bitmap is stored bottom row first: picture row y goes to
// frame row kMovieHeight - 1 - y, each pixel through toBgr.
template <typename Pixel, typename ToBgr>
void ConvertRowsBottomUp(const uint8_t* rows, int pitchBytes, uint8_t* frame, ToBgr toBgr) {
    for (int y = 0; y < kMovieHeight; ++y) {
        const uint8_t* row = rows + static_cast<size_t>(y) * pitchBytes;
        uint8_t* out = frame + static_cast<size_t>(kMovieHeight - 1 - y) * kMovieRowBytes;
        for (int x = 0; x < kMovieWidth; ++x) {
            Pixel p;
            std::memcpy(&p, row + sizeof p * x, sizeof p);
            toBgr(p, out + 3 * x);
        }
    }
}

}  // namespace

void ConvertMovieFrame(const void* pixels, int bitsPerPixel, int pitchBytes, uint8_t* frame) {
    const auto* rows = static_cast<const uint8_t*>(pixels);
    if (pixels && bitsPerPixel == 16) {
        ConvertRowsBottomUp<uint16_t>(rows, pitchBytes, frame, [](uint16_t p, uint8_t* out) {
            out[0] = static_cast<uint8_t>((p << 3) & 0xFF);
            out[1] = static_cast<uint8_t>((p >> 3) & 0xFC);
            out[2] = static_cast<uint8_t>((p >> 8) & 0xF8);
        });
        return;
    }
    if (pixels && bitsPerPixel == 32) {
        ConvertRowsBottomUp<uint32_t>(rows, pitchBytes, frame, [](uint32_t p, uint8_t* out) {
            out[0] = static_cast<uint8_t>(p & 0xFF);
            out[1] = static_cast<uint8_t>((p >> 8) & 0xFF);
            out[2] = static_cast<uint8_t>((p >> 16) & 0xFF);
        });
        return;
    }
    // No picture to convert: the frame as it stands is turned bottom row first.
    uint8_t swap[kMovieRowBytes];
    for (int i = 0; i < kMovieHeight / 2; ++i) {
        uint8_t* top = frame + static_cast<size_t>(i) * kMovieRowBytes;
        uint8_t* bottom = frame + static_cast<size_t>(kMovieHeight - 1 - i) * kMovieRowBytes;
        std::memcpy(swap, top, kMovieRowBytes);
        std::memcpy(top, bottom, kMovieRowBytes);
        std::memcpy(bottom, swap, kMovieRowBytes);
    }
}

CMovieRecorder::CMovieRecorder(IMovieSound* sound, IFontDraw* font)
    : sound(sound),
      font(font),
      frameBuffer(kMovieFrameBytes, 0),
      soundBuffer(kMovieSoundBufferSamples, 0),
      carry{},
      soundPhase(0),
      recording(false) {}

CMovieRecorder::~CMovieRecorder() { StopMovie(); }

bool CMovieRecorder::StartMovie() { return StartRecording(kMovieFileName, true); }

bool CMovieRecorder::StartMovieAt(const char* path) { return StartRecording(path, false); }

bool CMovieRecorder::StartMovieInto(IMovieSink* sink) {
    if (recording || !sink) return false;
    session.reset(new Session());
    session->sink = sink;
    session->writing = true;
    BeginRecording();
    return true;
}

void CMovieRecorder::BeginRecording() {
    soundPhase = 0;
    discarding = false;
    recording = true;
    if (sound) sound->SetLiveSoundSilenced(true);
    // The sound of each frame lies three frames behind its picture in the movie.
    std::memset(soundBuffer.data(), 0, soundBuffer.size() * sizeof soundBuffer[0]);
    for (int i = 0; i < kMovieLeadInFrames; ++i) WriteSound(soundBuffer.data());
}

bool CMovieRecorder::StartRecording(const char* path, bool keepPrevious) {
    if (recording || !path) return false;
    session.reset(new Session());
    Session& s = *session;
    std::memset(&s.options, 0, sizeof s.options);
    AVIFileInit();

    s.frameRate = kMovieFrameRate;
    s.frameScale = 1;
    std::memset(&s.videoFormat, 0, sizeof s.videoFormat);
    s.videoFormat.biSize = kVideoFormatBytes;
    s.videoFormat.biWidth = kMovieWidth;
    s.videoFormat.biHeight = kMovieHeight;
    s.videoFormat.biPlanes = 1;
    s.videoFormat.biBitCount = 24;
    s.videoFormat.biCompression = BI_RGB;
    s.videoFormat.biSizeImage = kMovieFrameBytes;
    std::memset(&s.audioFormat, 0, sizeof s.audioFormat);
    s.audioFormat.wFormatTag = WAVE_FORMAT_PCM;
    s.audioFormat.nChannels = 1;
    s.audioFormat.nSamplesPerSec = kMovieSampleRate;
    s.audioFormat.nAvgBytesPerSec = kMovieSampleRate * kSampleBytes;
    s.audioFormat.nBlockAlign = kSampleBytes;
    s.audioFormat.wBitsPerSample = 16;
    s.audioFormat.cbSize = 0;

    bool ok = true;
    // The file is created (or truncated) before the compressor is chosen, so a movie
    // already there is first moved aside: a cancelled choice must not cost it.
    if (keepPrevious && IsRegularFile(path) && KeepPreviousMovie(path).empty()) ok = false;
    // The C library must be able to create the file, or the AVI library is not asked.
    if (!ok) {
    } else if (FILE* probe = std::fopen(path, "wb")) {
        std::fclose(probe);
    } else {
        ok = false;
    }
    ok = ok && AVIFileOpenA(&s.file, path, OF_WRITE | OF_CREATE, nullptr) >= 0;

    if (ok) {
        AVISTREAMINFOA video;
        std::memset(&video, 0, sizeof video);
        video.fccType = streamtypeVIDEO;
        video.dwScale = static_cast<DWORD>(s.frameScale);
        video.dwRate = static_cast<DWORD>(s.frameRate);
        video.dwSuggestedBufferSize = kMovieFrameBytes;
        ok = AVIFileCreateStreamA(s.file, &s.videoStream, &video) >= 0;
    }
    if (ok) {
        std::memset(&s.options, 0, sizeof s.options);
        LPAVICOMPRESSOPTIONS chosen[1] = {&s.options};
        ok = AVISaveOptions(nullptr, 0, 1, &s.videoStream, chosen) != 0;
    }
    ok = ok && AVIMakeCompressedStream(&s.compressedStream, s.videoStream, &s.options, nullptr) >= 0;
    ok = ok && AVIStreamSetFormat(s.compressedStream, 0, &s.videoFormat, kVideoFormatBytes) >= 0;
    if (ok) {
        AVISTREAMINFOA audio;
        std::memset(&audio, 0, sizeof audio);
        audio.fccType = streamtypeAUDIO;
        audio.dwScale = s.audioFormat.nBlockAlign;
        audio.dwRate = s.audioFormat.nAvgBytesPerSec;
        audio.dwQuality = static_cast<DWORD>(-1);
        audio.dwSampleSize = kSampleBytes;
        audio.dwInitialFrames = 1;
        ok = AVIFileCreateStreamA(s.file, &s.audioStream, &audio) >= 0;
    }
    ok = ok && AVIStreamSetFormat(s.audioStream, 0, &s.audioFormat, kAudioFormatBytes) >= 0;

    s.frameIndex = 0;
    s.samplePosition = 0;
    s.writing = true;
    if (!ok) {
        // A failed start leaves nothing behind: also the library's use ends here, as a
        // stop would end it, so repeated attempts do not pile up.
        s.writing = false;
        ReleaseSession();
        return false;
    }

    BeginRecording();
    return true;
}

void CMovieRecorder::WriteSound(const int16_t* samples) {
    Session& s = *session;
    if (!s.writing || discarding) return;
    if (s.sink) {
        if (s.sink->WriteSound(samples, kMovieSamplesPerFrame))
            s.samplePosition += kMovieSamplesPerFrame;
        else
            s.writing = false;
        return;
    }
    void* chunk = const_cast<int16_t*>(samples);
    // Some AVI libraries keep a sound stream's length in chunks rather than samples and
    // refuse every write after the first at its sample position; they accept the same
    // chunk as an append (position -1), which lands at the same place in the stream.
    if (AVIStreamWrite(s.audioStream, s.samplePosition, kMovieSamplesPerFrame, chunk, kChunkBytes, 0, nullptr,
                       nullptr) >= 0 ||
        (s.samplePosition > 0 &&
         AVIStreamWrite(s.audioStream, -1, kMovieSamplesPerFrame, chunk, kChunkBytes, 0, nullptr, nullptr) >= 0)) {
        s.samplePosition += kMovieSamplesPerFrame;
    } else {
        s.writing = false;
    }
}

void CMovieRecorder::CaptureMovieFrame(SDL_Surface* offscreen) {
    if (!recording) return;
    Session& s = *session;

    // Only a whole 320 x 240 picture is read; anything else is treated like an unknown
    // depth rather than read past its end.
    if (offscreen && offscreen->w >= kMovieWidth && offscreen->h >= kMovieHeight && offscreen->format) {
        const bool locked = SDL_MUSTLOCK(offscreen) && SDL_LockSurface(offscreen) == 0;
        if (!SDL_MUSTLOCK(offscreen) || locked) {
            ConvertMovieFrame(offscreen->pixels, offscreen->format->BitsPerPixel, offscreen->pitch,
                              frameBuffer.data());
            if (locked) SDL_UnlockSurface(offscreen);
        }
    } else {
        ConvertMovieFrame(nullptr, 0, 0, frameBuffer.data());
    }

    if (s.writing && !discarding) {
        if (s.sink ? s.sink->WritePicture(frameBuffer.data())
                   : AVIStreamWrite(s.compressedStream, s.frameIndex, 1, frameBuffer.data(), kMovieFrameBytes,
                                    AVIIF_KEYFRAME, nullptr, nullptr) >= 0) {
            s.frameIndex += 1;
        } else {
            s.writing = false;
        }
    }
    CaptureSound();
}

void CMovieRecorder::CaptureMovieSound() {
    if (!recording) return;
    Session& s = *session;
    if (s.writing && !discarding) s.frameIndex += 1;
    CaptureSound();
}

void CMovieRecorder::CaptureSound() {
    // The whole buffer is cleared, not only one render's length: the mixer adds into it,
    // and a frame with two or three carried samples reaches past 736 samples.
    std::memset(soundBuffer.data(), 0, soundBuffer.size() * sizeof soundBuffer[0]);
    std::memcpy(soundBuffer.data(), carry, static_cast<size_t>(soundPhase) * sizeof carry[0]);
    if (sound) sound->RenderMovieSound(soundBuffer.data() + soundPhase, kMovieRenderSamples[soundPhase] * kSampleBytes);
    WriteSound(soundBuffer.data());

    soundPhase = (soundPhase + 1) % kMovieSoundCycleFrames;
    std::memcpy(carry, soundBuffer.data() + kMovieSamplesPerFrame, static_cast<size_t>(soundPhase) * sizeof carry[0]);
}

void CMovieRecorder::DrawMovieStatus(bool movieFrame) {
    if (!font) return;
    font->DrawText(0, kStatusTitleY, kStatusColourPlain, "AVI FILE MODE");
    if (movieFrame)
        font->DrawText(0, kStatusStateY, kStatusColourWriting, "WRITIING");
    else
        font->DrawText(0, kStatusStateY, kStatusColourPause, "PAUSE");
    font->DrawText(0, kStatusKeyY, kStatusColourPlain, "[F4] KEY : STOP");
}

void CMovieRecorder::StopMovie() {
    if (!recording) return;
    recording = false;
    if (sound) sound->SetLiveSoundSilenced(false);
    ReleaseSession();
}

void CMovieRecorder::ReleaseSession() {
    Session& s = *session;
    if (s.sink) {
        session.reset();
        return;
    }
    if (s.audioStream) AVIStreamRelease(s.audioStream);
    if (s.compressedStream) AVIStreamRelease(s.compressedStream);
    if (s.videoStream) AVIStreamRelease(s.videoStream);
    if (s.file) AVIFileRelease(s.file);
    session.reset();
    AVIFileExit();
}

bool CMovieRecorder::IsWriting() const { return session && session->writing; }
int CMovieRecorder::FramesWritten() const { return session ? static_cast<int>(session->frameIndex) : 0; }
int CMovieRecorder::SamplesWritten() const { return session ? static_cast<int>(session->samplePosition) : 0; }

void CMovieRecorder::HandleMovieKeys(int f5Hold, int f4Hold, int screenType) {
    if (f5Hold == 1 && screenType == 0 && !recording) StartMovie();
    if (f4Hold == 1 && recording) StopMovie();
}

void CMovieRecorder::AfterFrameDrawn(SDL_Surface* offscreen, bool movieFrame) {
    if (!recording) return;
    if (movieFrame) CaptureMovieFrame(offscreen);
    DrawMovieStatus(movieFrame);
}
