// The stand-in AVI writer: streams its chunks into movi as they come, keeps the index in
// memory, and on release writes idx1 and rewrites the headers with the final lengths.
//
// Plain layout (at most 4 GiB):
//   RIFF 'AVI '
//     LIST 'hdrl'  avih (56 bytes), then per stream LIST 'strl' { strh (56), strf (format) }
//     LIST 'movi'  'NNdb' picture chunks, 'NNwb' sound chunks (NN = stream number)
//     idx1         16 bytes per chunk: id, flags, offset from the 'movi' tag, size
//
// Extended layout (AVI 2.0, for movies that may pass 4 GiB), in RIFF parts of at most
// SetRiffPartBytes each:
//   RIFF 'AVI '
//     LIST 'hdrl'  avih (frames of this first part), per stream LIST 'strl' { strh,
//                  strf, indx (the super index: one entry per part) }, LIST 'odml' {
//                  dmlh (the frames of all parts) }
//     LIST 'movi'  data chunks, then per stream its standard index 'ixNN' of this part
//     idx1         the chunks of this first part, for readers of plain files
//   RIFF 'AVIX'    (as many as needed)
//     LIST 'movi'  data chunks, then per stream 'ixNN'
#include "movie/AviStandIn.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "movie/AviBytes.h"
#include "movie/AviExtendedIndex.h"

using AviExtendedIndex::PartChunk;
using AviExtendedIndex::SuperIndexEntry;

namespace {

// A movie's file passes 2 GiB after a few minutes: its offsets take 64 bits on every
// system (a long holds 32 on Windows).
using FileOffset = int64_t;

FileOffset Tell(FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return ::ftello(file);
#endif
}

bool SeekTo(FILE* file, FileOffset at, int from = SEEK_SET) {
#ifdef _WIN32
    return _fseeki64(file, at, from) == 0;
#else
    return ::fseeko(file, at, from) == 0;
#endif
}

bool SeekToEnd(FILE* file) { return SeekTo(file, 0, SEEK_END); }

}  // namespace

struct AviStandInStream {
    AviStandInFile* file;
    AviStandInStream* target;  // a compressed handle writes into its source; else this
    int number;                // position in the file's stream list
    AVISTREAMINFOA info;
    std::vector<uint8_t> format;
    uint32_t length;            // samples (frames) written so far
    uint32_t largestChunkBytes;
    bool released;
    // The extended layout's indexes: this stream's chunks in the RIFF part being
    // written, its length when the part began, and its finished parts.
    std::vector<PartChunk> partChunks;
    uint32_t partStartLength;
    std::vector<SuperIndexEntry> superIndex;
};

namespace {

struct IndexEntry {
    FOURCC id;
    DWORD flags;
    uint32_t offset;  // from the 'movi' tag
    uint32_t bytes;
};

constexpr FOURCC kUncompressed = MakeFourCC('D', 'I', 'B', ' ');
constexpr uint32_t kAviHasIndex = 0x10;
constexpr uint32_t kMainHeaderBytes = 56;
constexpr uint32_t kStreamHeaderBytes = 56;

// The library's users and open handles, counted over every thread of the process.
std::atomic<int> g_libraryUsers{0};
std::atomic<int> g_openHandles{0};
// What the next files opened on this thread are written as: renders side by side on
// threads each set their own before they open their movie.
thread_local bool g_dialogChooses = true;
thread_local int g_writesBeforeFailure = -1;
// The plain AVI headers hold 32-bit sizes: the RIFF size counts the whole file less 8.
constexpr uint64_t kPlainAviMaxBytes = 0xFFFFFFFFull;
thread_local uint64_t g_fileLimitBytes = UINT64_MAX;
thread_local bool g_extendedLayout = false;
// About 1 GiB a RIFF part, well inside the 2 GiB that readers with signed sizes take.
constexpr uint64_t kDefaultRiffPartBytes = 1ull << 30;
thread_local uint64_t g_riffPartBytes = kDefaultRiffPartBytes;

}  // namespace

struct AviStandInFile {
    FILE* out;
    std::vector<AviStandInStream*> streams;  // the real streams, in creation order
    std::vector<AviStandInStream*> handles;  // every handle, owned here
    std::vector<IndexEntry> index;  // idx1: the chunks of the first RIFF part
    FileOffset moviTagOffset;  // file offset of the current part's 'movi' tag, once the header is written
    bool headerWritten;
    bool broken;          // a write failed: nothing more goes into the file
    // The extended layout, chosen when the file is opened.
    bool extended;
    FileOffset partOffset;      // file offset of the current part's 'RIFF' tag
    int parts;                  // RIFF parts begun
    uint32_t firstPartFrames;   // video frames in the first part, for avih
    uint32_t firstRiffBytes;    // the first part's RIFF and movi sizes, once it is closed
    uint32_t firstMoviBytes;
};

namespace {

using AviBytes::Put16;
using AviBytes::Put32;
using AviBytes::PutTag;
using AviBytes::Set32;

const AviStandInStream* FirstOfType(const AviStandInFile& f, FOURCC type) {
    for (const AviStandInStream* s : f.streams)
        if (s->info.fccType == type) return s;
    return nullptr;
}

// The chunk id of a stream's data: two digits of its number and "db" or "wb".
FOURCC ChunkId(const AviStandInStream& s) {
    const char tens = static_cast<char>('0' + (s.number / 10) % 10);
    const char ones = static_cast<char>('0' + s.number % 10);
    if (s.info.fccType == streamtypeAUDIO) return MakeFourCC(tens, ones, 'w', 'b');
    return MakeFourCC(tens, ones, 'd', 'b');
}

// hdrl and the opening of movi (tags and sizes up to and including 'movi'), with the
// lengths known now; the same number of bytes whenever it is built. In the extended
// layout avih counts the frames of the first part, dmlh and strh those of all parts.
std::vector<uint8_t> BuildHeader(const AviStandInFile& f, uint32_t riffBytes, uint32_t moviBytes) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, riffBytes);
    PutTag(b, "AVI ");
    PutTag(b, "LIST");
    const size_t hdrlSizeAt = b.size();
    Put32(b, 0);
    PutTag(b, "hdrl");

    const AviStandInStream* video = FirstOfType(f, streamtypeVIDEO);
    uint32_t width = 0, height = 0, microsPerFrame = 0, frames = 0;
    if (video) {
        if (video->info.dwRate)
            microsPerFrame = static_cast<uint32_t>(1000000ull * video->info.dwScale / video->info.dwRate);
        frames = video->length;
        if (video->format.size() >= 12) {
            BITMAPINFOHEADER bih;
            std::memcpy(&bih, video->format.data(), video->format.size() < sizeof bih ? video->format.size() : sizeof bih);
            width = static_cast<uint32_t>(bih.biWidth);
            height = static_cast<uint32_t>(bih.biHeight < 0 ? -bih.biHeight : bih.biHeight);
        }
    }
    uint32_t largest = 0, bytesPerSecond = 0;
    for (const AviStandInStream* s : f.streams) {
        if (s->largestChunkBytes > largest) largest = s->largestChunkBytes;
        // Units per second times bytes per unit (a whole chunk for a picture stream).
        const uint64_t unitBytes = s->info.dwSampleSize ? s->info.dwSampleSize : s->largestChunkBytes;
        bytesPerSecond += static_cast<uint32_t>(unitBytes * s->info.dwRate / s->info.dwScale);
    }

    PutTag(b, "avih");
    Put32(b, kMainHeaderBytes);
    Put32(b, microsPerFrame);
    Put32(b, bytesPerSecond);
    Put32(b, 0);  // padding granularity
    Put32(b, kAviHasIndex);
    Put32(b, f.extended ? f.firstPartFrames : frames);
    Put32(b, 0);  // initial frames
    Put32(b, static_cast<uint32_t>(f.streams.size()));
    Put32(b, largest);
    Put32(b, width);
    Put32(b, height);
    for (int i = 0; i < 4; ++i) Put32(b, 0);

    for (const AviStandInStream* s : f.streams) {
        PutTag(b, "LIST");
        Put32(b, 4 + 8 + kStreamHeaderBytes + 8 + static_cast<uint32_t>((s->format.size() + 1) & ~size_t{1}) +
                     (f.extended ? AviExtendedIndex::kSuperIndexChunkBytes : 0));
        PutTag(b, "strl");
        PutTag(b, "strh");
        Put32(b, kStreamHeaderBytes);
        Put32(b, s->info.fccType);
        Put32(b, s->info.fccHandler);
        Put32(b, s->info.dwFlags);
        Put16(b, s->info.wPriority);
        Put16(b, s->info.wLanguage);
        Put32(b, s->info.dwInitialFrames);
        Put32(b, s->info.dwScale);
        Put32(b, s->info.dwRate);
        Put32(b, s->info.dwStart);
        Put32(b, s->length);
        Put32(b, s->info.dwSuggestedBufferSize ? s->info.dwSuggestedBufferSize : s->largestChunkBytes);
        Put32(b, s->info.dwQuality);
        Put32(b, s->info.dwSampleSize);
        // The picture rectangle: left, top, right, bottom as 16-bit values.
        Put16(b, 0);
        Put16(b, 0);
        Put16(b, static_cast<uint16_t>(s == video ? width : 0));
        Put16(b, static_cast<uint16_t>(s == video ? height : 0));
        PutTag(b, "strf");
        Put32(b, static_cast<uint32_t>(s->format.size()));
        b.insert(b.end(), s->format.begin(), s->format.end());
        if (s->format.size() & 1) b.push_back(0);
        if (f.extended) AviExtendedIndex::PutSuperIndex(b, ChunkId(*s), s->superIndex);
    }
    if (f.extended) AviExtendedIndex::PutExtendedHeaderList(b, frames);
    Set32(b, hdrlSizeAt, static_cast<uint32_t>(b.size() - hdrlSizeAt - 4));

    PutTag(b, "LIST");
    Put32(b, moviBytes);
    PutTag(b, "movi");
    return b;
}

bool WriteAll(FILE* out, const void* data, size_t bytes) {
    return bytes == 0 || std::fwrite(data, 1, bytes, out) == bytes;
}

AviStandInStream* NewHandle(AviStandInFile* file) {
    auto* s = new AviStandInStream{};
    s->file = file;
    s->target = s;
    file->handles.push_back(s);
    ++g_openHandles;
    return s;
}

}  // namespace

void AVIFileInit() { ++g_libraryUsers; }

void AVIFileExit() {
    if (g_libraryUsers > 0) --g_libraryUsers;
}

HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, CLSID* handler) {
    if (!file) return AVIERR_BADPARAM;
    *file = nullptr;
    if (!path || handler) return AVIERR_BADPARAM;
    if (!(mode & OF_WRITE)) return AVIERR_READONLY;
    FILE* out = std::fopen(path, "wb");
    if (!out) return AVIERR_FILEOPEN;
    auto* f = new AviStandInFile{};
    f->out = out;
    f->extended = g_extendedLayout;
    *file = f;
    ++g_openHandles;
    return AVIERR_OK;
}

HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info) {
    if (!stream) return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!file || !info || file->headerWritten || file->streams.size() >= 100) return AVIERR_BADPARAM;
    if (info->fccType != streamtypeVIDEO && info->fccType != streamtypeAUDIO) return AVIERR_BADPARAM;
    if (info->dwScale == 0 || info->dwRate == 0) return AVIERR_BADPARAM;
    AviStandInStream* s = NewHandle(file);
    s->number = static_cast<int>(file->streams.size());
    s->info = *info;
    if (s->info.fccType == streamtypeVIDEO) s->info.fccHandler = kUncompressed;
    file->streams.push_back(s);
    *stream = s;
    return AVIERR_OK;
}

INT_PTR AVISaveOptions(HWND, UINT, int streamCount, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options) {
    if (streamCount < 1 || !streams || !options || !options[0]) return 0;
    if (!g_dialogChooses) return 0;
    AVICOMPRESSOPTIONS* o = options[0];
    o->fccType = streamtypeVIDEO;
    o->fccHandler = kUncompressed;
    o->dwFlags = 0;
    return 1;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                CLSID* handler) {
    if (!compressed) return AVIERR_BADPARAM;
    *compressed = nullptr;
    if (!source || !options || handler || source->released) return AVIERR_BADPARAM;
    // Cleared options mean "no compressor" as well.
    if (options->fccHandler != kUncompressed && options->fccHandler != 0) return AVIERR_BADPARAM;
    AviStandInStream* s = NewHandle(source->file);
    s->target = source->target;
    *compressed = s;
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG formatBytes) {
    if (!stream || stream->released || position != 0 || !format || formatBytes <= 0) return AVIERR_BADPARAM;
    AviStandInStream* s = stream->target;
    if (s->file->headerWritten) return AVIERR_BADPARAM;
    const auto* bytes = static_cast<const uint8_t*>(format);
    s->format.assign(bytes, bytes + formatBytes);
    return AVIERR_OK;
}

namespace {

// The index entries of the first part as idx1 holds them.
void PutPlainIndex(std::vector<uint8_t>& b, const std::vector<IndexEntry>& index) {
    PutTag(b, "idx1");
    Put32(b, static_cast<uint32_t>(index.size() * 16));
    for (const IndexEntry& e : index) {
        Put32(b, e.id);
        Put32(b, e.flags);
        Put32(b, e.offset);
        Put32(b, e.bytes);
    }
}

// Writes the header with the lengths still zero; the first part begins with it.
bool WriteFirstHeader(AviStandInFile& f) {
    const std::vector<uint8_t> header = BuildHeader(f, 0, 0);
    if (!WriteAll(f.out, header.data(), header.size())) return false;
    f.moviTagOffset = static_cast<FileOffset>(header.size()) - 4;
    f.partOffset = 0;
    f.parts = 1;
    f.headerWritten = true;
    return true;
}

// A data chunk with its header and the pad byte that keeps the next one on an even offset.
uint64_t ChunkFileBytes(LONG bytes) { return 8 + ((uint64_t(bytes) + 1) & ~uint64_t{1}); }

constexpr uint64_t kPartHeaderBytes = 24;  // RIFF size 'AVIX' LIST size 'movi'
constexpr uint64_t kLoneChunkIndexBytes =
    AviExtendedIndex::kStandardIndexHeaderBytes + AviExtendedIndex::kStandardIndexEntryBytes;

// What the current part of an extended file still needs behind its data, with one more
// chunk of stream adding (none: null): each stream's standard index, in the first part idx1.
uint64_t PartTailBytes(const AviStandInFile& f, const AviStandInStream* adding) {
    uint64_t tail = 0;
    for (const AviStandInStream* s : f.streams) {
        const uint64_t chunks = s->partChunks.size() + (s == adding ? 1 : 0);
        if (chunks)
            tail += AviExtendedIndex::kStandardIndexHeaderBytes + AviExtendedIndex::kStandardIndexEntryBytes * chunks;
    }
    if (f.parts == 1) tail += 8 + 16 * (f.index.size() + (adding ? 1 : 0));
    return tail;
}

bool PartHasChunks(const AviStandInFile& f) {
    for (const AviStandInStream* s : f.streams)
        if (!s->partChunks.empty()) return true;
    return false;
}

bool Patch32(FILE* out, FileOffset at, uint32_t value) {
    std::vector<uint8_t> b;
    Put32(b, value);
    return SeekTo(out, at) && WriteAll(out, b.data(), b.size());
}

// Ends the current part of an extended file: each stream's standard index closes its
// movi and takes its entry in the super index; the first part then gets idx1, and its
// sizes go into the header written last; a later part's sizes are patched in place.
bool ClosePart(AviStandInFile& f) {
    const FileOffset dataEnd = Tell(f.out);
    if (dataEnd < 0) return false;
    std::vector<uint8_t> tail;
    for (AviStandInStream* s : f.streams) {
        if (s->partChunks.empty()) continue;
        const size_t at = tail.size();
        AviExtendedIndex::PutStandardIndex(tail, ChunkId(*s), static_cast<uint64_t>(f.moviTagOffset), s->partChunks);
        s->superIndex.push_back(SuperIndexEntry{static_cast<uint64_t>(dataEnd) + at,
                                                static_cast<uint32_t>(tail.size() - at), s->length - s->partStartLength});
        s->partChunks.clear();
        s->partStartLength = s->length;
    }
    const uint32_t moviBytes = static_cast<uint32_t>(dataEnd + static_cast<FileOffset>(tail.size()) - f.moviTagOffset);
    if (f.parts == 1) {
        PutPlainIndex(tail, f.index);
        const AviStandInStream* video = FirstOfType(f, streamtypeVIDEO);
        f.firstPartFrames = video ? video->length : 0;
    }
    if (!WriteAll(f.out, tail.data(), tail.size())) return false;
    const FileOffset partEnd = Tell(f.out);
    if (partEnd < 0) return false;
    const uint32_t riffBytes = static_cast<uint32_t>(partEnd - f.partOffset - 8);
    if (f.parts == 1) {
        f.firstRiffBytes = riffBytes;
        f.firstMoviBytes = moviBytes;
        return true;
    }
    return Patch32(f.out, f.partOffset + 4, riffBytes) && Patch32(f.out, f.moviTagOffset - 4, moviBytes) &&
           SeekToEnd(f.out);
}

// Begins the next part of an extended file: RIFF 'AVIX' holding LIST 'movi', sizes to come.
bool OpenPart(AviStandInFile& f) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);
    PutTag(b, "AVIX");
    PutTag(b, "LIST");
    Put32(b, 0);
    PutTag(b, "movi");
    const FileOffset at = Tell(f.out);
    if (at < 0 || !WriteAll(f.out, b.data(), b.size())) return false;
    f.partOffset = at;
    f.moviTagOffset = at + static_cast<FileOffset>(b.size()) - 4;
    ++f.parts;
    return true;
}

}  // namespace

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bytes, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten) {
    if (samplesWritten) *samplesWritten = 0;
    if (bytesWritten) *bytesWritten = 0;
    if (!stream || stream->released || samples <= 0 || bytes < 0 || (bytes > 0 && !buffer)) return AVIERR_BADPARAM;
    AviStandInStream* s = stream->target;
    AviStandInFile* f = s->file;
    if (s->format.empty() || static_cast<uint32_t>(start) != s->length || start < 0) return AVIERR_BADPARAM;
    if (g_writesBeforeFailure == 0 || f->broken) return AVIERR_FILEWRITE;
    if (!f->headerWritten && !WriteFirstHeader(*f)) {
        f->broken = true;
        return AVIERR_FILEWRITE;
    }
    FileOffset at = Tell(f->out);
    const uint64_t chunkBytes = ChunkFileBytes(bytes);
    // A chunk that would carry the file, with its index and the index entries still to
    // come, past what the 32-bit sizes can say (a plain file) or past the file limit is
    // refused: the movie stays a valid file of the chunks before it, never one whose
    // sizes have wrapped. In the extended layout a chunk that would carry its part past
    // the part size begins the next part.
    const uint64_t partBytesAfter = uint64_t(at) + chunkBytes + PartTailBytes(*f, s) - uint64_t(f->partOffset);
    const bool newPart = f->extended && partBytesAfter > g_riffPartBytes;
    uint64_t after = 0;
    if (!f->extended)
        after = uint64_t(at) + chunkBytes + 8 + 16 * (f->index.size() + 1);
    else if (!newPart)
        after = uint64_t(at) + chunkBytes + PartTailBytes(*f, s);
    else
        after = uint64_t(at) + PartTailBytes(*f, nullptr) + kPartHeaderBytes + chunkBytes + kLoneChunkIndexBytes;
    const uint64_t fileLimit = f->extended || g_fileLimitBytes < kPlainAviMaxBytes ? g_fileLimitBytes : kPlainAviMaxBytes;
    if (after > fileLimit) {
        return AVIERR_FILEWRITE;
    }
    if (newPart) {
        // A chunk too large for any part, or a part more than the super index can list.
        if (!PartHasChunks(*f) || kPartHeaderBytes + chunkBytes + kLoneChunkIndexBytes > g_riffPartBytes ||
            f->parts >= static_cast<int>(AviExtendedIndex::kSuperIndexEntries))
            return AVIERR_FILEWRITE;
        if (!ClosePart(*f) || !OpenPart(*f)) {
            f->broken = true;
            return AVIERR_FILEWRITE;
        }
        at = Tell(f->out);
    }
    std::vector<uint8_t> chunkHeader;
    Put32(chunkHeader, ChunkId(*s));
    Put32(chunkHeader, static_cast<uint32_t>(bytes));
    const uint8_t pad = 0;
    // Flushed per chunk, so that a full disk fails the write that meets it.
    if (at < 0 || !WriteAll(f->out, chunkHeader.data(), chunkHeader.size()) ||
        !WriteAll(f->out, buffer, static_cast<size_t>(bytes)) || ((bytes & 1) && !WriteAll(f->out, &pad, 1)) ||
        std::fflush(f->out) != 0) {
        f->broken = true;
        return AVIERR_FILEWRITE;
    }
    // Sound chunks are each complete in themselves: every one is a key frame.
    const DWORD indexFlags = s->info.fccType == streamtypeAUDIO ? AVIIF_KEYFRAME : (flags & AVIIF_KEYFRAME);
    const uint32_t offset = static_cast<uint32_t>(at - f->moviTagOffset);
    if (f->parts == 1) f->index.push_back(IndexEntry{ChunkId(*s), indexFlags, offset, static_cast<uint32_t>(bytes)});
    if (f->extended)
        s->partChunks.push_back(PartChunk{offset + 8, static_cast<uint32_t>(bytes), (indexFlags & AVIIF_KEYFRAME) != 0});
    s->length += static_cast<uint32_t>(samples);
    if (static_cast<uint32_t>(bytes) > s->largestChunkBytes) s->largestChunkBytes = static_cast<uint32_t>(bytes);
    if (g_writesBeforeFailure > 0) --g_writesBeforeFailure;
    if (samplesWritten) *samplesWritten = samples;
    if (bytesWritten) *bytesWritten = bytes;
    return AVIERR_OK;
}

ULONG AVIStreamRelease(PAVISTREAM stream) {
    if (!stream || stream->released) return 0;
    stream->released = true;
    --g_openHandles;
    return 0;
}

namespace {

// Ends movi, appends idx1 and rewrites the header with the final lengths; an extended
// file first closes its last part, whose indexes end it.
void Complete(AviStandInFile& f) {
    if (f.broken) return;
    if (!f.headerWritten && !WriteFirstHeader(f)) return;
    if (f.extended) {
        if (!ClosePart(f)) return;
        const std::vector<uint8_t> header = BuildHeader(f, f.firstRiffBytes, f.firstMoviBytes);
        if (!SeekTo(f.out, 0)) return;
        WriteAll(f.out, header.data(), header.size());
        return;
    }
    const FileOffset moviEnd = Tell(f.out);
    if (moviEnd < 0) return;
    std::vector<uint8_t> idx;
    PutPlainIndex(idx, f.index);
    if (!WriteAll(f.out, idx.data(), idx.size())) return;
    const FileOffset fileEnd = Tell(f.out);
    const uint32_t moviBytes = static_cast<uint32_t>(moviEnd - f.moviTagOffset);
    const std::vector<uint8_t> header = BuildHeader(f, static_cast<uint32_t>(fileEnd - 8), moviBytes);
    if (!SeekTo(f.out, 0)) return;
    WriteAll(f.out, header.data(), header.size());
}

}  // namespace

ULONG AVIFileRelease(PAVIFILE file) {
    if (!file) return 0;
    Complete(*file);
    std::fclose(file->out);
    for (AviStandInStream* s : file->handles) {
        if (!s->released) --g_openHandles;
        delete s;
    }
    --g_openHandles;
    delete file;
    return 0;
}

namespace AviStandIn {

void SetCompressorDialogAnswer(bool choose) { g_dialogChooses = choose; }
void FailStreamWritesAfter(int writes) { g_writesBeforeFailure = writes < 0 ? -1 : writes; }
void SetFileLimitBytes(uint64_t bytes) { g_fileLimitBytes = bytes; }
void SetExtendedLayout(bool extended) { g_extendedLayout = extended; }
void SetRiffPartBytes(uint64_t bytes) {
    g_riffPartBytes = bytes == 0 ? kDefaultRiffPartBytes : bytes < kPlainAviMaxBytes ? bytes : kPlainAviMaxBytes;
}
int LibraryUsers() { return g_libraryUsers; }
int OpenHandles() { return g_openHandles; }

}  // namespace AviStandIn
