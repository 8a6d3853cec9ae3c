// The Linux stand-in for the AVI file functions the movie recorder calls: the same names
// and calling shapes, writing an uncompressed AVI with the C library: plain (RIFF, hdrl,
// movi, idx1; at most 4 GiB) or, when asked for, in the extended AVI 2.0 layout that goes
// on past 4 GiB. Only what the recorder uses exists; the compressor "dialog" picks
// uncompressed.
#pragma once

#include <cstdint>

// Integer and handle types under the names the recorder's calls use.
using HRESULT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using UINT = unsigned int;
using INT_PTR = intptr_t;
using LPCSTR = const char*;
using LPVOID = void*;
using HWND = void*;
using FOURCC = uint32_t;

struct CLSID {
    uint32_t data[4];
};

struct AviStandInFile;
struct AviStandInStream;
using PAVIFILE = AviStandInFile*;
using PAVISTREAM = AviStandInStream*;

constexpr FOURCC MakeFourCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<uint8_t>(a)) | static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8 |
           static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16 | static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24;
}

constexpr FOURCC streamtypeVIDEO = MakeFourCC('v', 'i', 'd', 's');
constexpr FOURCC streamtypeAUDIO = MakeFourCC('a', 'u', 'd', 's');

constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_CREATE = 0x1000;
constexpr DWORD AVIIF_KEYFRAME = 0x10;
constexpr DWORD BI_RGB = 0;
constexpr WORD WAVE_FORMAT_PCM = 1;

// Failure results are negative, as the recorder tests them.
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_BADPARAM = -1;
constexpr HRESULT AVIERR_FILEOPEN = -2;
constexpr HRESULT AVIERR_FILEWRITE = -3;
constexpr HRESULT AVIERR_READONLY = -4;

// The picture format of a video stream: a 40-byte bitmap header.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: the bottom row is stored first
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the video format is written as 40 bytes");

// The sound format of an audio stream: 18 bytes in the file (the struct may be padded
// after the last field; the fields themselves lie at their file offsets).
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
static_assert(sizeof(WAVEFORMATEX) >= 18, "the audio format is written as 18 bytes");

// A stream's header as the recorder fills it; the stand-in writes it into strh.
struct AVISTREAMINFOA {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;  // dwRate / dwScale units per second
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
};

// What the compressor choice leaves for AVIMakeCompressedStream.
struct AVICOMPRESSOPTIONS {
    DWORD fccType;
    DWORD fccHandler;  // the stand-in's only compressor: "DIB ", uncompressed
    DWORD dwFlags;
};
using LPAVICOMPRESSOPTIONS = AVICOMPRESSOPTIONS*;

void AVIFileInit();
void AVIFileExit();
// Creates or truncates the file (mode must include OF_WRITE); handler must be null.
HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, CLSID* handler);
// Adds a stream, numbered in creation order. Streams can be added until the first write.
HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info);
// The compressor choice: TRUE with uncompressed options, or FALSE when the answer was set
// to "cancel" (AviStandIn::SetCompressorDialogAnswer).
INT_PTR AVISaveOptions(HWND owner, UINT flags, int streamCount, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options);
// A handle that writes into source; only uncompressed options are accepted.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                CLSID* handler);
// Stores the stream's format (the strf chunk); only position 0, before the first write.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG formatBytes);
// Appends one chunk of samples (frames for video) starting at start, which must be the
// stream's current length. A chunk that cannot be written, or that would take a plain
// file past 4 GiB (or the file past SetFileLimitBytes), fails with AVIERR_FILEWRITE.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bytes, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten);
// A stream handle belongs to its file: releasing it ends its use, the file frees it.
ULONG AVIStreamRelease(PAVISTREAM stream);
// Completes the file (headers with the final lengths, the index), closes and frees it.
ULONG AVIFileRelease(PAVIFILE file);

// The writer's choices, and controls and counters for tests. The choices and controls
// hold for the calling thread's files (movies written side by side on threads each make
// their own); the counters count the whole process.
namespace AviStandIn {

// The layout of the files opened from now on: plain (false, the default), byte for byte
// the AVI the recorder has always written and at most 4 GiB; or extended (true), the
// AVI 2.0 layout with a super index per stream and RIFF parts of SetRiffPartBytes, for a
// movie that may pass 4 GiB. A caller that knows its movie's length chooses.
void SetExtendedLayout(bool extended);
// The largest RIFF part of an extended file (0: the default, about 1 GiB; at most 4 GiB
// less one byte). Small parts let tests check the layout on small files.
void SetRiffPartBytes(uint64_t bytes);

// What the compressor choice answers from now on: true chooses, false cancels.
void SetCompressorDialogAnswer(bool choose);
// After this many more successful AVIStreamWrite calls every further one fails; -1 never.
void FailStreamWritesAfter(int writes);
// The largest file a movie may grow to; a write that would pass it fails (UINT64_MAX, the
// default: no limit). A plain file stops at 4 GiB less one byte in any case, all that
// its headers can describe.
void SetFileLimitBytes(uint64_t bytes);
// AVIFileInit calls not yet matched by AVIFileExit.
int LibraryUsers();
// Files and stream handles opened and not yet released.
int OpenHandles();

}  // namespace AviStandIn
