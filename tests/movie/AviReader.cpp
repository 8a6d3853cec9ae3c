// Test support: a strict reader of the RIFF layouts that the stand-in writes.
#include "tests/movie/AviReader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Loads an AVI file whole and checks its structure while copying the contents out. ReadAvi walks
// the RIFF parts and passes the hdrl list to Parser::HeaderList, which calls StreamList for a
// strl, and movi lists to Parser::Movi. Parser gathers index tables on the way, and
// CheckExtendedIndexes compares them with the chunks at the end, since super indexes in the header
// point at data later in the file. The first failed check sets the error text, and false passes
// straight up. The little-endian readers do no bounds check, so callers test the sizes first.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint64_t Get64(const std::vector<uint8_t>& b, size_t at) { return Get32(b, at) | uint64_t(Get32(b, at + 4)) << 32; }

std::string Tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// One part's line in an 'indx' super index: the file offset of an 'ixNN' chunk's header, that
// chunk's size with its header, and the number of pictures or samples the part holds for the
// stream.
struct SuperIndexEntry {
    uint64_t offset;
    uint32_t bytes;
    uint32_t duration;
};

// One 'ixNN' chunk: the data chunks of one stream in one part.
struct StandardIndex {
    std::string chunkId;
    uint64_t baseOffset = 0;
    std::vector<std::pair<uint32_t, uint32_t>> entries;  // data offset from the base, size and key-frame bit
    uint32_t bytes = 0;                                  // the chunk with its header
};

// Working state of one ReadAvi call. It refers to the caller's bytes and error string, so both
// must outlive it. superIndexIds and superIndex run parallel to AviContents::streams,
// chunkDataOffsets to AviContents::chunks.
struct Parser {
    const std::vector<uint8_t>& b;
    std::string& error;
    std::vector<std::string> superIndexIds;                // per stream
    std::vector<std::vector<SuperIndexEntry>> superIndex;  // per stream
    std::map<uint64_t, StandardIndex> standardIndexes;     // by file offset
    std::vector<uint64_t> chunkDataOffsets;                // file offset of each data chunk's data

    // Returns false so that a check can report and leave in one statement.
    bool Fail(const std::string& why) {
        error = why;
        return false;
    }

    // Subtracts instead of adding, so a huge size cannot wrap round: with at 100 and end 120, 20
    // bytes fit and 21 do not.
    bool Fits(size_t at, size_t bytes, size_t end) { return at <= end && bytes <= end - at; }

    bool SuperIndex(size_t at, uint32_t size, AviStreamInfo& s) {
        // One little-endian word holds three fields: 4 words to an entry in the low half, then a
        // zero subtype and a zero type, which marks an index of indexes.
        if (size < 24 || Get32(b, at) != (4u | 0u << 16 | 0u << 24)) return Fail("indx is not an index of indexes");
        const uint32_t inUse = Get32(b, at + 4);
        // The count is widened to 64 bits so that the product cannot overflow. Spare room is
        // accepted: 2 entries need 56 bytes, and reserved space after them is ignored.
        if (24 + uint64_t(inUse) * 16 > size) return Fail("indx holds fewer entries than it uses");
        superIndexIds.push_back(Tag(b, at + 8));
        superIndex.emplace_back();
        for (uint32_t i = 0; i < inUse; ++i) {
            const size_t e = at + 24 + 16 * size_t(i);
            superIndex.back().push_back(SuperIndexEntry{Get64(b, e), Get32(b, e + 8), Get32(b, e + 12)});
            s.superIndexDuration += Get32(b, e + 12);
        }
        s.superIndexEntries = inUse;
        return true;
    }

    // at is the first chunk after the 'strl' tag. Chunks with other ids are stepped over, and an
    // absent strh or strf leaves the defaults in s.
    bool StreamList(size_t at, size_t end, AviStreamInfo& s) {
        while (at < end) {
            if (!Fits(at, 8, end)) return Fail("truncated chunk in strl");
            const std::string id = Tag(b, at);
            const uint32_t size = Get32(b, at + 4);
            if (!Fits(at + 8, size, end)) return Fail("strl chunk " + id + " overruns");
            if (id == "strh") {
                // The last field read is the 4-byte sample size at offset 44, hence 48.
                if (size < 48) return Fail("short strh");
                s.type = Tag(b, at + 8);
                s.handler = Tag(b, at + 12);
                s.scale = Get32(b, at + 8 + 20);
                s.rate = Get32(b, at + 8 + 24);
                s.length = Get32(b, at + 8 + 32);
                s.sampleSize = Get32(b, at + 8 + 44);
            } else if (id == "strf") {
                s.format.assign(b.begin() + at + 8, b.begin() + at + 8 + size);
            } else if (id == "indx") {
                if (!SuperIndex(at + 8, size, s)) return false;
            }
            // Chunks are padded to an even length and the size leaves out the pad byte: 5 data
            // bytes take 8 + 5 + 1 = 14.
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
                if (size < 40) return Fail("short avih");
                out.microsPerFrame = Get32(b, at + 8);
                out.totalFrames = Get32(b, at + 8 + 16);
                out.width = Get32(b, at + 8 + 32);
                out.height = Get32(b, at + 8 + 36);
            } else if (id == "LIST" && size >= 4 && Tag(b, at + 8) == "strl") {
                out.streams.emplace_back();
                if (!StreamList(at + 12, at + 8 + size, out.streams.back())) return false;
                // A stream without indx gets empty placeholders, or the entries of the next stream
                // would sit under the wrong number.
                if (superIndex.size() < out.streams.size()) {
                    superIndexIds.emplace_back();
                    superIndex.emplace_back();
                }
            } else if (id == "LIST" && size >= 16 && Tag(b, at + 8) == "odml" && Tag(b, at + 12) == "dmlh") {
                // The frame count is the first word of dmlh's data, at + 20. The chunk's own size
                // must cover that word and stay inside the list.
                if (Get32(b, at + 16) < 4 || !Fits(at + 20, Get32(b, at + 16), at + 8 + size)) return Fail("short dmlh");
                out.extended = true;
                out.extendedFrames = Get32(b, at + 20);
            }
            at += 8 + size + (size & 1);
        }
        return true;
    }

    // Unlike SuperIndex, this takes the offset of the chunk header, so the data fields lie 8 bytes
    // further on.
    bool StandardIndexChunk(size_t at, uint32_t size) {
        // The same three packed fields: 2 words to an entry, subtype 0, and type 1 for an index of
        // chunks.
        if (size < 24 || Get32(b, at + 8) != (2u | 0u << 16 | 1u << 24)) return Fail(Tag(b, at) + " is not an index of chunks");
        StandardIndex ix;
        const uint32_t inUse = Get32(b, at + 12);
        if (24 + uint64_t(inUse) * 8 > size) return Fail(Tag(b, at) + " holds fewer entries than it uses");
        ix.chunkId = Tag(b, at + 16);
        ix.baseOffset = Get64(b, at + 20);
        ix.bytes = 8 + size;
        for (uint32_t i = 0; i < inUse; ++i)
            ix.entries.emplace_back(Get32(b, at + 32 + 8 * size_t(i)), Get32(b, at + 36 + 8 * size_t(i)));
        // Filed under the header's file offset, which is what a super index entry stores.
        standardIndexes[at] = ix;
        return true;
    }

    // Splits one movi list into chunks. Index chunks go to standardIndexes; for the others, four
    // parallel lists get one element each, so that one number finds a chunk's data, offsets and
    // part.
    bool Movi(size_t tagAt, size_t end, size_t part, AviContents& out) {
        size_t at = tagAt + 4;
        while (at < end) {
            if (!Fits(at, 8, end)) return Fail("truncated chunk in movi");
            const uint32_t size = Get32(b, at + 4);
            if (!Fits(at + 8, size, end)) return Fail("movi chunk overruns");
            if (Tag(b, at).compare(0, 2, "ix") == 0) {
                if (!StandardIndexChunk(at, size)) return false;
            } else {
                out.chunks.push_back(
                    AviChunk{Tag(b, at), std::vector<uint8_t>(b.begin() + at + 8, b.begin() + at + 8 + size)});
                // Counted from the 'movi' tag, so the first chunk of a list is at 4, not 0.
                out.chunkOffsets.push_back(static_cast<uint32_t>(at - tagAt));
                out.chunkParts.push_back(part);
                chunkDataOffsets.push_back(at + 8);
            }
            at += 8 + size + (size & 1);
        }
        return true;
    }

    // Each stream's super index lists one standard index per part, in order, and those
    // list every data chunk of the stream, in order, with its size; the parts' durations
    // add up to the stream's length.
    bool CheckExtendedIndexes(const AviContents& out) {
        for (size_t n = 0; n < out.streams.size(); ++n) {
            const AviStreamInfo& s = out.streams[n];
            // own holds the positions of this stream's chunks in out.chunks, in file order, and
            // next walks through it across the parts. A stream without a super index has an empty
            // id, so it matches no chunk and passes just with length 0.
            std::vector<size_t> own;
            for (size_t c = 0; c < out.chunks.size(); ++c)
                if (out.chunks[c].id == superIndexIds[n]) own.push_back(c);
            size_t next = 0;
            uint64_t units = 0;
            for (const SuperIndexEntry& e : superIndex[n]) {
                const auto found = standardIndexes.find(e.offset);
                if (found == standardIndexes.end()) return Fail("a super index entry points at no standard index");
                const StandardIndex& ix = found->second;
                if (ix.chunkId != superIndexIds[n] || ix.bytes != e.bytes) return Fail("a standard index does not match its entry");
                uint64_t partUnits = 0;
                for (const auto& entry : ix.entries) {
                    if (next >= own.size()) return Fail("a standard index lists more chunks than the stream has");
                    const size_t c = own[next++];
                    // The top bit is the key-frame flag, not part of the size.
                    const uint32_t bytes = entry.second & 0x7FFFFFFFu;
                    if (ix.baseOffset + entry.first != chunkDataOffsets[c] || bytes != out.chunks[c].data.size())
                        return Fail("a standard index entry does not point at its chunk");
                    // Sound counts samples and pictures count chunks: 1470 bytes at sample size 2
                    // are 735 units, while sample size 0 makes a chunk 1 unit.
                    partUnits += s.sampleSize ? bytes / s.sampleSize : 1;
                }
                if (partUnits != e.duration) return Fail("a part's duration is not what its chunks hold");
                units += partUnits;
            }
            // Catches chunks left over once the indexes are used up; the check inside the loop
            // covers the opposite case.
            if (next != own.size()) return Fail("chunks of stream " + std::to_string(n) + " are missing from its indexes");
            if (units != s.length) return Fail("the indexed length of stream " + std::to_string(n) + " is not its length");
        }
        return true;
    }
};

}  // namespace

// Compares from the third character on, past the two stream digits, so "wb" finds 01wb. The
// pointers lead into chunks and do not survive a change to that vector.
std::vector<const AviChunk*> AviContents::ChunksOf(const char* suffix) const {
    std::vector<const AviChunk*> found;
    for (const AviChunk& c : chunks)
        if (c.id.compare(2, 2, suffix) == 0) found.push_back(&c);
    return found;
}

// Joins the sound chunks and builds samples from little-endian byte pairs: 0x34, 0x12 becomes
// 0x1234. An odd last byte of a chunk is dropped.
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
    Parser p{b, error, {}, {}, {}, {}};
    if (b.size() < 12 || Tag(b, 0) != "RIFF" || Tag(b, 8) != "AVI ") return p.Fail("not a RIFF AVI file");
    // From here on out holds this file alone; a file that cannot be opened or is no AVI leaves the
    // caller's contents as they were.
    out = AviContents{};
    bool sawHeader = false, sawMovi = false, sawIndex = false;
    // RIFF parts follow one another to the file's end: 'AVI ' first, then 'AVIX' ones.
    // A writer may pad the file with zero bytes to its block size after the last part
    // (the Windows AVI library does); zeros to the end are no further part.
    for (size_t part = 0, partAt = 0; partAt < b.size(); ++part) {
        if (part > 0 && std::all_of(b.begin() + static_cast<std::ptrdiff_t>(partAt), b.end(),
                                    [](uint8_t v) { return v == 0; }))
            break;
        if (!p.Fits(partAt, 12, b.size()) || Tag(b, partAt) != "RIFF") return p.Fail("no RIFF part where one must begin");
        const uint32_t partSize = Get32(b, partAt + 4);
        if (!p.Fits(partAt + 8, partSize, b.size()) || partSize < 4) return p.Fail("RIFF size does not match the file");
        if (Tag(b, partAt + 8) != (part == 0 ? "AVI " : "AVIX")) return p.Fail("a RIFF part of the wrong form");
        // extended is set while the header in part 0 is read, so it is known before a second part
        // comes up.
        if (part > 0 && !out.extended) return p.Fail("a further RIFF part in a file without dmlh");
        const size_t end = partAt + 8 + partSize;
        size_t at = partAt + 12;
        while (at < end) {
            if (!p.Fits(at, 8, end)) return p.Fail("truncated top-level chunk");
            const std::string id = Tag(b, at);
            const uint32_t size = Get32(b, at + 4);
            if (!p.Fits(at + 8, size, end)) return p.Fail("top-level chunk " + id + " overruns");
            if (part == 0 && id == "LIST" && size >= 4 && Tag(b, at + 8) == "hdrl") {
                if (!p.HeaderList(at + 12, at + 8 + size, out)) return false;
                sawHeader = true;
            } else if (id == "LIST" && size >= 4 && Tag(b, at + 8) == "movi") {
                if (!p.Movi(at + 8, at + 8 + size, part, out)) return false;
                sawMovi = true;
            } else if (part == 0 && id == "idx1") {
                // Entries are 16 bytes long; a shorter remainder at the end is ignored.
                for (size_t e = at + 8; e + 16 <= at + 8 + size; e += 16)
                    out.index.push_back(AviIndexEntry{Tag(b, e), Get32(b, e + 4), Get32(b, e + 8), Get32(b, e + 12)});
                sawIndex = true;
            }
            at += 8 + size + (size & 1);
        }
        out.partBytes.push_back(8 + uint64_t(partSize));
        partAt = end + (partSize & 1);
    }
    if (!sawHeader) return p.Fail("no hdrl list");
    if (!sawMovi) return p.Fail("no movi list");
    if (!sawIndex) return p.Fail("no idx1 chunk");
    // Has to wait until the last part is read, as index entries may point into it.
    if (out.extended && !p.CheckExtendedIndexes(out)) return false;
    return true;
}
