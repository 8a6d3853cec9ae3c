// Assembles every entry: sheets as compressed BMP blobs, the tables, the sounds as
// ADPCM and the background movies as JPEG halves, in a fixed order so that the
// archive has the same bytes on every build.
#include "tools/content/Catalog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tools/content/Backgrounds.h"
#include "tools/content/Sheets.h"
#include "tools/content/Sounds.h"
#include "tools/content/Tables.h"

namespace Content {

namespace {

CImage TitlePicture() {
    const std::vector<uint8_t> v = MakeTitleIntensities();
    const std::vector<Rgb> tints = TitleTints();
    CImage img(kTitleWidth, kTitleHeight);
    for (int y = 0; y < kTitleHeight; ++y)
        for (int x = 0; x < kTitleWidth; ++x) {
            const uint8_t p = v[size_t(y) * kTitleWidth + size_t(x)];
            img.Set(x, y, p ? tints[p] : kClear);
        }
    return img;
}

// On a key-0 sheet an opaque pixel must not turn into the key: not in the file's
// own format, and not in the 16-bit copies made of the medal and grade sheets,
// where anything darker than one 5-6-5 step becomes 0. Such pixels get one step of blue.
CImage LiftBlack(CImage img) {
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const Rgb c = img.At(x, y);
            if (c.a && c.r < 8 && c.g < 4 && c.b < 8) img.Set(x, y, Opaque(c.r, c.g, 8));
        }
    return img;
}

CImage BgDataPicture() {
    CImage sheet(kScreenW, kScreenH * kPictures);
    for (int k = 0; k < kPictures; ++k) sheet.Paste(RenderBackground(k, 0), 0, kScreenH * k);
    return sheet;
}

// Runs job(i) for i in 0..count-1 on up to threads workers; results land by index.
template <typename Job>
void Parallel(int count, int threads, Job job) {
    std::vector<std::thread> workers;
    const int n = std::max(1, std::min(threads, count));
    for (int w = 0; w < n; ++w)
        workers.emplace_back([=] {
            for (int i = w; i < count; i += n) job(i);
        });
    for (std::thread& t : workers) t.join();
}

}  // namespace

std::vector<SheetPicture> SheetPictures(bool withBgData) {
    std::vector<SheetPicture> s = {
        {"BMP_FONT1", MakeSmallFont(), 0},
        {"BMP_FONT5", MakeFixedFont(), 0},
        {"BMP_FONT01", MakeProportionalFont(), 0},
        {"BMP_NUMBER", MakeNumberSheet(), 0},
        {"BMP_MEDAL", MakeMedalSheet(), 0},
        {"BMP_M", MakeGradeSheet(), 0},
        {"BMP_KEYPAD", MakeKeypadSheet(), 255},
        {"BMP_FRAME_V", MakeFrameVSheet(), 255},
        {"BMP_FRAME_H", MakeFrameHSheet(), 255},
        {"BMP_BAR", MakeBarSheet(), 0},
        {"BMP_BLOCK", MakeBlockSheet(), 0},
        {"BMP_TITLE", TitlePicture(), 0},
        {"BMP_READYGO", MakeReadyGoSheet(), 0},
    };
    if (withBgData) s.push_back({"BMP_BG_DATA", BgDataPicture(), -1});
    return s;
}

std::vector<Entry> BuildCatalog(const CatalogOptions& options) {
    std::vector<Entry> entries;
    for (SheetPicture sheet : SheetPictures(options.withBgData)) {
        if (sheet.keyIndex == 0) sheet.picture = LiftBlack(sheet.picture);
        std::vector<uint8_t> bmp;
        if (sheet.name == "BMP_TITLE") {
            // The title is read as raw 8-bit intensities; its palette gives their tint.
            bmp = WriteGreyBmp(kTitleWidth, kTitleHeight, MakeTitleIntensities(), TitleTints());
        } else if (sheet.keyIndex < 0) {
            bmp = WriteRgbBmp(sheet.picture);
        } else if (!WriteIndexedBmp(sheet.picture, sheet.keyIndex, bmp)) {
            // Too many shades for a palette: a key-0 sheet can be 24-bit instead,
            // where the key 0 is black (no opaque pixel is pure black).
            if (sheet.keyIndex != 0) {
                std::fprintf(stderr, "dravik-content: %s uses more than 255 colours\n", sheet.name.c_str());
                std::exit(1);
            }
            bmp = WriteRgbBmp(sheet.picture);
        }
        entries.push_back({sheet.name, CompressBlob(bmp), 0, 0});
    }
    entries.push_back({"ETC_DUST", MakeDustTable(), 0, 0});
    entries.push_back({"ETC_ENDROLL", MakeCreditsText(), 0, 0});

    std::vector<SoundClip> clips = MakeMusicClips();
    const std::vector<SoundClip> effects = MakeEffectClips(options.espeakPath, options.scratchDir);
    clips.insert(clips.end(), effects.begin(), effects.end());
    for (const SoundClip& c : clips)
        entries.push_back({c.name, EncodeClip(c.pcm), uint32_t(c.loopStart), uint32_t(c.loopMode)});

    // Background movies: frame f of picture k is stored as halves 2f (top) and 2f + 1.
    std::vector<std::vector<uint8_t>> halves(size_t(kPictures * kLoopFrames * 2));
    Parallel(kPictures * kLoopFrames, options.threads, [&](int job) {
        const int k = job / kLoopFrames, f = job % kLoopFrames;
        const CImage frame = RenderBackground(k, f);
        halves[size_t(2 * job)] = EncodeJpeg(frame, 0, kScreenH / 2);
        halves[size_t(2 * job + 1)] = EncodeJpeg(frame, kScreenH / 2, kScreenH / 2);
    });
    for (int k = 0; k < kPictures; ++k)
        for (int h = 0; h < 2 * kLoopFrames; ++h) {
            char name[32];
            std::snprintf(name, sizeof name, "JPG_M%c00_%.2d", '0' + k, h);
            entries.push_back({name, std::move(halves[size_t(k * 2 * kLoopFrames + h)]), 0, 0});
        }
    return entries;
}

std::string DefaultConfigText() {
    return "player1_name=NANASI\n"
           "player2_name=NANASI\n"
           "mode1=BEGINNER\n"
           "mode2=NORMAL\n"
           "mode3=GARBAGE\n"
           "mode4=GRADED\n"
           "mode5=20G\n"
           "mode6=DOUBLES\n"
           "player1_keyA=0\n"
           "player1_keyB=1\n"
           "player1_keyC=2\n"
           "player2_keyA=0\n"
           "player2_keyB=1\n"
           "player2_keyC=2\n"
           "key_type_pl1=1\n"
           "key_type_pl2=2\n"
           "width=960\n"
           "height=720\n"
           "type=0\n"
           "offset=0\n"
           "sound_buffer=256\n"
           "samplerate=22050\n"
           "master_gain=420\n"
           "race_best=0\n"
           "vsync=0\n"
           "bg_brightness=6\n"
           "data=\n"
           "volume=1\n"
           "hints=1\n"
           "block_style=0\n";
}

std::vector<uint8_t> SplashBmp() { return WriteRgbBmp(MakeSplash()); }

}  // namespace Content
