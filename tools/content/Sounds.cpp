// Music rendering and mastering, WAV files and the ADPCM wrapper.
#include "tools/content/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "sound/Adpcm.h"
#include "tools/content/Music.h"
#include "tools/content/Image.h"
#include "tools/content/Score.h"

namespace Content {

// Renders each music piece on its own thread into a mastered, looping clip, packs 16-bit samples
// into ADPCM codes, and converts between sample vectors and WAV bytes. Each worker writes only the
// clip and error elements at its own index, and both vectors are sized before the first thread
// starts, so no lock is needed. Errors are read only after the joins, and the first in piece order
// ends the process with status 1.
std::vector<SoundClip> MakeMusicClips() {
    const std::vector<MusicPiece>& pieces = MusicPieces();
    std::vector<SoundClip> clips(pieces.size());
    std::vector<std::string> errors(pieces.size());
    std::vector<std::thread> workers;
    for (size_t i = 0; i < pieces.size(); ++i)
        workers.emplace_back([&, i] {
            RenderedMusic music;
            if (!RenderScore(pieces[i].score, music, errors[i])) return;
            clips[i].name = pieces[i].entryName;
            clips[i].pcm = Master(music.samples, kMusicMaster, true, music.loopStartSample);
            clips[i].loopStart = music.loopStartSample;
            clips[i].loopMode = 1;
        });
    for (std::thread& t : workers) t.join();
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!errors[i].empty()) {
            std::fprintf(stderr, "dravik-content: score %s: %s\n", pieces[i].entryName, errors[i].c_str());
            std::exit(1);
        }
    return clips;
}

std::vector<uint8_t> EncodeClip(const std::vector<int16_t>& pcm) {
    // Two 4-bit codes share a byte, so an odd count rounds up: 5 samples take 3 bytes.
    std::vector<uint8_t> codes((pcm.size() + 1) / 2, 0);
    int predictor = kAdpcmStartPredictor, step = kAdpcmStartStep;
    AdpcmEncode(pcm.data(), codes.data(), int(pcm.size()), predictor, step);
    return codes;
}

namespace {

// Little-endian: bytes 22 56 00 00 (hex) give 22050. Each byte is widened before its shift,
// because a top byte of 0x80 or more would not fit a signed int.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

std::vector<uint8_t> WriteWav(const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> out;
    const uint32_t bytes = uint32_t(pcm.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples. 100 samples give 236.
    Put32(out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 22050);
    Put32(out, 44100);
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, bytes);
    for (int16_t s : pcm) Put16(out, uint16_t(s));
    return out;
}

bool ReadWav(const std::vector<uint8_t>& f, std::vector<float>& samples, int& rate) {
    if (f.size() < 12 || std::string(f.begin(), f.begin() + 4) != "RIFF" || std::string(f.begin() + 8, f.begin() + 12) != "WAVE")
        return false;
    int channels = 0, bits = 0;
    rate = 0;
    // Walks the chunks and returns at the first data chunk. The format chunk must come before it,
    // since bits is 0 until then and the data check fails.
    for (size_t p = 12; p + 8 <= f.size();) {
        const std::string id(f.begin() + long(p), f.begin() + long(p) + 4);
        uint32_t len = Get32(&f[p + 4]);
        const size_t body = p + 8;
        // espeak-ng streams to a pipe-style file: its data length may be a placeholder.
        if (id == "data" && (len == 0 || len == 0xFFFFFFFFu || body + len > f.size())) len = uint32_t(f.size() - body);
        if (body + len > f.size()) return false;
        if (id == "fmt " && len >= 16) {
            if (Get16(&f[body]) != 1) return false;
            channels = Get16(&f[body + 2]);
            rate = int(Get32(&f[body + 4]));
            bits = Get16(&f[body + 14]);
        } else if (id == "data") {
            if (bits != 16 || channels < 1 || channels > 2 || rate <= 0) return false;
            samples.clear();
            const size_t frame = size_t(2 * channels);
            // A trailing partial frame is dropped.
            for (size_t i = body; i + frame <= body + len; i += frame) {
                double s = 0;
                for (int c = 0; c < channels; ++c) s += int16_t(Get16(&f[i + 2 * size_t(c)]));
                // Channels are averaged, not summed: 16384 left and 0 right give 0.25.
                samples.push_back(float(s / channels / 32768.0));
            }
            return true;
        }
        // Chunks are padded to even lengths, so a 5-byte body is stepped over as 6.
        p = body + len + (len & 1);
    }
    return false;
}

}  // namespace Content
