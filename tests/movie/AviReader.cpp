// Test support: a strict reader of the RIFF layout that the stand-in writes.
#include "tests/movie/AviReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// ReadAvi loads the whole file into one buffer, checks the RIFF header and walks the top-level
// chunks, handing the hdrl and movi lists to Parser, which walks them the same way. A step is the
// 8-byte chunk header, the data and a pad byte after an odd size. Sizes are checked against the
// enclosing list before data is read, and the first failure ends the parse with its reason in
// error. ChunksOf and Samples then work on the chunks collected. Numbers are little-endian, put
// together byte by byte so that alignment does not matter.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Does no bounds check: the caller must know that four bytes are there.
std::string Tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// Holds references to the buffer and the error string, so both must outlive it; ReadAvi keeps it
// as a local.
struct Parser {
    const std::vector<uint8_t>& b;
    std::string& error;

    bool Fail(const std::string& why) {
        error = why;
        return false;
    }

    // Compares with end - at, after at <= end is known, because at + bytes could wrap. With at 12
    // and end 20, 8 bytes fit and 9 do not.
    bool Fits(size_t at, size_t bytes, size_t end) { return at <= end && bytes <= end - at; }

    bool StreamList(size_t at, size_t end, AviStreamInfo& s) {
        while (at < end) {
            if (!Fits(at, 8, end)) return Fail("truncated chunk in strl");
            const std::string id = Tag(b, at);
            const uint32_t size = Get32(b, at + 4);
            if (!Fits(at + 8, size, end)) return Fail("strl chunk " + id + " overruns");
            if (id == "strh") {
                // The last field read, sampleSize, takes bytes 44 to 47 of the data.
                if (size < 48) return Fail("short strh");
                s.type = Tag(b, at + 8);
                s.handler = Tag(b, at + 12);
                s.scale = Get32(b, at + 8 + 20);
                s.rate = Get32(b, at + 8 + 24);
                s.length = Get32(b, at + 8 + 32);
                s.sampleSize = Get32(b, at + 8 + 44);
            } else if (id == "strf") {
                s.format.assign(b.begin() + at + 8, b.begin() + at + 8 + size);
            }
            // A chunk of 5 bytes advances by 8 + 5 + 1 = 14. If the pad byte of the last chunk is
            // absent, at passes end and the loop still stops.
            at += 8 + size + (size & 1);
        }
        return true;
    }

    bool HeaderList(size_t at, size_t end, AviContents& out) {
        while (at < end) {
            if (!Fits(at, 8, end)) return Fail("truncated chunk in hdrl");
            const std::string id = Tag(b, at);
            const uint32_t size = Get32(b, at + 4);
            if (!Fits(at + 8, size, end)) return Fail("hdrl chunk " + id + " overruns");
            if (id == "avih") {
                // The height takes bytes 36 to 39, so 40 bytes are needed.
                if (size < 40) return Fail("short avih");
                out.microsPerFrame = Get32(b, at + 8);
                out.totalFrames = Get32(b, at + 8 + 16);
                out.width = Get32(b, at + 8 + 32);
                out.height = Get32(b, at + 8 + 36);
            } else if (id == "LIST" && size >= 4 && Tag(b, at + 8) == "strl") {
                out.streams.emplace_back();
                // The list's size counts from its tag, so its chunks start at at + 12 but end at
                // at + 8 + size. The entry is added before parsing, so a failure leaves it partly
                // filled.
                if (!StreamList(at + 12, at + 8 + size, out.streams.back())) return false;
            }
            at += 8 + size + (size & 1);
        }
        return true;
    }

    bool Movi(size_t tagAt, size_t end, AviContents& out) {
        size_t at = tagAt + 4;
        while (at < end) {
            if (!Fits(at, 8, end)) return Fail("truncated chunk in movi");
            const uint32_t size = Get32(b, at + 4);
            if (!Fits(at + 8, size, end)) return Fail("movi chunk overruns");
            out.chunks.push_back(AviChunk{Tag(b, at), std::vector<uint8_t>(b.begin() + at + 8, b.begin() + at + 8 + size)});
            // Offsets count from the tag, so the first chunk is at 4. After a picture of 230400
            // bytes the next is at 4 + 8 + 230400 = 230412.
            out.chunkOffsets.push_back(static_cast<uint32_t>(at - tagAt));
            at += 8 + size + (size & 1);
        }
        return true;
    }
};

}  // namespace

// Matches the last two characters of the four-character id. The pointers refer into chunks and
// last until that vector changes or goes away.
std::vector<const AviChunk*> AviContents::ChunksOf(const char* suffix) const {
    std::vector<const AviChunk*> found;
    for (const AviChunk& c : chunks)
        if (c.id.compare(2, 2, suffix) == 0) found.push_back(&c);
    return found;
}

// Joins the sound chunks in file order; a last odd byte in a chunk is dropped. Bytes FF FF become
// -1.
std::vector<int16_t> AviContents::Samples() const {
    std::vector<int16_t> samples;
    for (const AviChunk* c : ChunksOf("wb"))
        for (size_t i = 0; i + 1 < c->data.size(); i += 2)
            samples.push_back(static_cast<int16_t>(c->data[i] | c->data[i + 1] << 8));
    return samples;
}

bool ReadAvi(const std::string& path, AviContents& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Parser p{b, error};
    // The length test comes first: it keeps the tag reads inside the buffer and size() - 8 below
    // from wrapping.
    if (b.size() < 12 || Tag(b, 0) != "RIFF" || Tag(b, 8) != "AVI ") return p.Fail("not a RIFF AVI file");
    // The RIFF size leaves out its own 8-byte header: a file of 1000 bytes must say 992.
    if (Get32(b, 4) != b.size() - 8) return p.Fail("RIFF size does not match the file");
    // Earlier failures leave out untouched; later ones leave what was parsed so far.
    out = AviContents{};
    bool sawHeader = false, sawMovi = false, sawIndex = false;
    size_t at = 12;
    while (at < b.size()) {
        if (!p.Fits(at, 8, b.size())) return p.Fail("truncated top-level chunk");
        const std::string id = Tag(b, at);
        const uint32_t size = Get32(b, at + 4);
        if (!p.Fits(at + 8, size, b.size())) return p.Fail("top-level chunk " + id + " overruns");
        if (id == "LIST" && size >= 4 && Tag(b, at + 8) == "hdrl") {
            if (!p.HeaderList(at + 12, at + 8 + size, out)) return false;
            sawHeader = true;
        } else if (id == "LIST" && size >= 4 && Tag(b, at + 8) == "movi") {
            if (!p.Movi(at + 8, at + 8 + size, out)) return false;
            sawMovi = true;
        } else if (id == "idx1") {
            // Takes whole 16-byte entries: a chunk of 40 bytes gives two, and the last 8 are
            // ignored.
            for (size_t e = at + 8; e + 16 <= at + 8 + size; e += 16)
                out.index.push_back(AviIndexEntry{Tag(b, e), Get32(b, e + 4), Get32(b, e + 8), Get32(b, e + 12)});
            sawIndex = true;
        }
        at += 8 + size + (size & 1);
    }
    // Only presence is required; the order of the three parts is not checked.
    if (!sawHeader) return p.Fail("no hdrl list");
    if (!sawMovi) return p.Fail("no movi list");
    if (!sawIndex) return p.Fail("no idx1 chunk");
    return true;
}
