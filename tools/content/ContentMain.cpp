// dravik-content: makes the game's data files.
//   dravik-content build STAGEDIR RUNDIR --pack PACKER [--with-bg-data] [--espeak PATH]
//     writes every entry and a manifest into STAGEDIR, packs RUNDIR/dravik.dat with
//     the packer, and writes RUNDIR/dravik.bmp, RUNDIR/dravik.ini and the window icon
//     RUNDIR/dravik-icon.bmp.
//   dravik-content icons OUTDIR SIZE...
//     the desktop's icons, OUTDIR/dravik-SIZE.png for every size given (8..1024).
//   dravik-content stage STAGEDIR [--with-bg-data] [--espeak PATH]
//     the entries and the manifest only.
//   dravik-content preview OUTDIR [--espeak PATH]
//     contact sheets (PNG) of every picture and a WAV file of every sound.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound/Adpcm.h"
#include "tools/content/Backgrounds.h"
#include "tools/content/Catalog.h"
#include "tools/content/Glyphs.h"
#include "tools/content/Icon.h"
#include "tools/content/Sheets.h"
#include "tools/content/Sounds.h"

using namespace Content;

namespace {

// Returns 2, which callers pass straight on as the exit status, so a wrong command line can be
// told apart from a failed write or a failed packer, which end with 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: dravik-content build STAGEDIR RUNDIR --pack PACKER [--with-bg-data] [--espeak PATH]\n"
                 "       dravik-content stage STAGEDIR [--with-bg-data] [--espeak PATH]\n"
                 "       dravik-content icons OUTDIR SIZE...\n"
                 "       dravik-content preview OUTDIR [--espeak PATH]\n");
    return 2;
}

// A directory that already exists counts as success, so a run can be repeated into the same place.
// mkdir makes just the last component of the path: the parents must exist already.
bool MakeDir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

// The first path that exists and may be executed wins. An empty result is the agreed value for
// having no speech engine, and the voices are then synthesized.
std::string FindEspeak() {
    for (const char* p : {"/usr/bin/espeak-ng", "/usr/local/bin/espeak-ng"})
        if (access(p, X_OK) == 0) return p;
    return "";
}

// Makes one shell word of s for the command line that main hands to std::system. Within single
// quotes the shell takes every character literally except the quote itself, so each one closes the
// word, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. An empty string becomes ''
// and still counts as an argument.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Each entry becomes a file of its own name, and the manifest is gathered on the way but written
// last, after every entry file has succeeded. A failure returns at once and leaves the files
// written so far in place, so a manifest from an earlier run can still lie beside them.
bool Stage(const std::string& dir, const CatalogOptions& options) {
    if (!MakeDir(dir)) {
        std::fprintf(stderr, "dravik-content: cannot create %s\n", dir.c_str());
        return false;
    }
    const std::vector<Entry> entries = BuildCatalog(options);
    std::string manifest = "# NAME SOURCE LOOPSTART LOOPMODE, written by dravik-content\n";
    for (const Entry& e : entries) {
        if (!WriteFile(dir + "/" + e.name, e.data)) {
            std::fprintf(stderr, "dravik-content: cannot write %s/%s\n", dir.c_str(), e.name.c_str());
            return false;
        }
        // The name appears twice because the entry and its source file are called the same; the
        // first background half gives "JPG_M000_00 JPG_M000_00 0 0". The lines keep the order of
        // the catalog.
        manifest += e.name + " " + e.name + " " + std::to_string(e.loopStart) + " " + std::to_string(e.loopMode) + "\n";
    }
    const std::vector<uint8_t> bytes(manifest.begin(), manifest.end());
    if (!WriteFile(dir + "/manifest.txt", bytes)) {
        std::fprintf(stderr, "dravik-content: cannot write the manifest\n");
        return false;
    }
    return true;
}

// Writes a label in the small capitals at (x, y), every design pixel 2 x 2.
void Label(CImage& img, int x, int y, const std::string& text) {
    for (char ch : text) {
        // The cast keeps bytes above 127 from turning negative where char is signed; codes outside
        // the table's range are drawn with its first glyph.
        const int code = static_cast<unsigned char>(ch);
        const char* const* g = kSmallGlyphs[(code < kFirstGlyph || code > 127) ? 0 : code - kFirstGlyph];
        for (int r = 0; r < kSmallGlyphRows; ++r)
            for (int c = 0; c < kGlyphColumns; ++c)
                if (g[r][c] == '#') img.Fill(x + 2 * c, y + 2 * r, 2, 2, Opaque(230, 230, 240));
        x += 12;
    }
}

// One contact sheet of every picture entry at twice its size: wide sheets (the
// fonts) are cut into strips of 768 pixels, each sheet under its name.
CImage ContactSheet(const std::vector<SheetPicture>& sheets) {
    constexpr int kStrip = 768, kScale = 2, kGap = 8, kLabel = 14;
    // The first pass only measures, because the picture needs its size before anything is drawn.
    // Its sums must match the steps of y in the drawing loop below, including the skipped
    // BMP_BG_DATA, or the sheets would run past the bottom edge.
    int height = kGap, width = 0;
    for (const SheetPicture& s : sheets) {
        if (s.name == "BMP_BG_DATA") continue;
        // Rounds up, so a partial strip counts: a sheet 1000 pixels wide gives 1767 / 768 = 2
        // strips, of 768 and 232 pixels.
        const int strips = (s.picture.Width() + kStrip - 1) / kStrip;
        height += kLabel + strips * (s.picture.Height() * kScale + 2) + kGap;
        width = std::max(width, std::min(s.picture.Width(), kStrip) * kScale + 2 * kGap);
    }
    CImage sheet(width, height, Opaque(56, 56, 64));
    int y = kGap;
    for (const SheetPicture& s : sheets) {
        if (s.name == "BMP_BG_DATA") continue;
        Label(sheet, kGap, y, s.name);
        y += kLabel;
        for (int x0 = 0; x0 < s.picture.Width(); x0 += kStrip) {
            const int w = std::min(kStrip, s.picture.Width() - x0);
            CImage part(w, s.picture.Height());
            for (int py = 0; py < part.Height(); ++py)
                for (int px = 0; px < w; ++px) part.Set(px, py, s.picture.At(x0 + px, py));
            // Transparent pixels show as a darker checkerboard.
            const CImage big = part.Scaled(kScale);
            for (int py = 0; py < big.Height(); ++py)
                for (int px = 0; px < big.Width(); ++px) {
                    const Rgb c = big.At(px, py);
                    // The squares are 4 x 4 pixels of the enlarged picture and alternate with the
                    // parity of their column plus row.
                    const int v = ((px / 4 + py / 4) & 1) ? 36 : 24;
                    sheet.Set(kGap + px, y + py, c.a ? c : Opaque(v, v, v));
                }
            y += big.Height() + 2;
        }
        y += kGap;
    }
    return sheet;
}

// A mock play screen from the sheets, to judge how they sit together: picture k
// of the backgrounds darkened behind the well as the game darkens it, the frame,
// a stack, a falling piece with its landing preview, and a few labels.
CImage MockScreen(const std::vector<SheetPicture>& sheets, int picture) {
    // Hands out a reference into sheets, so nothing is copied. An unknown name yields the first
    // sheet, which means that sheets must not be empty.
    auto find = [&sheets](const char* name) -> const CImage& {
        for (const SheetPicture& s : sheets)
            if (s.name == name) return s.picture;
        return sheets.front().picture;
    };
    CImage screen = RenderBackground(picture, 0);
    // x0 and y0 are the top left corner of the frame. The well inside starts 8 pixels further in
    // both ways and measures 80 x 160, that is 10 columns by 20 rows of tiles.
    const int level = 6 * 32 + 15, x0 = 88, y0 = 32;
    for (int y = 40; y < 200; ++y)
        for (int x = x0 + 8; x < x0 + 88; ++x) {
            const Rgb c = screen.At(x, y);
            // The share of the background that stays, out of 65025 = 255 * 255. Level 207 leaves
            // 65025 - 52992 = 12033, about 18 percent, so a channel of 255 drops to 47. A level of
            // 255 would make this negative; 254 is the highest that works.
            const int keep = 65025 - level * 256;
            screen.Set(x, y, Opaque(c.r * keep / 65025, c.g * keep / 65025, c.b * keep / 65025));
        }
    const CImage& block = find("BMP_BLOCK");
    // Copies sheet tile (col, row) to cell (cx, cy), counted from the frame's corner. Cell 0 is
    // the frame strip itself, so well columns run from 1 to 10 and well rows from 1 to 20.
    auto tile = [&](int col, int row, int cx, int cy) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) screen.Set(x0 + 8 * cx + x, y0 + 8 * cy + y, block.At(8 * col + x, 8 * row + y));
    };
    // Digit d picks column d - 1 of the block sheet, so '7' takes column 6, and a dot leaves the
    // background showing. Row 5 is the settled shade. The six lines fill cells 15 to 20, the
    // bottom of the well, and the landing preview at cell 14 rests directly on them.
    const char* stack[] = {"...2233...", "..122334..", "1112233445", "6.56643344", "6555644.77", "6655344777"};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c)
            if (stack[r][c] != '.') tile(stack[r][c] - '0' - 1 + 1 - 1, 5, 1 + c, 15 + r);
    for (int c : {4, 5, 6, 7}) tile(6, 1, 1 + c, 6);    // falling I piece
    for (int c : {4, 5, 6, 7}) tile(6, 33, 1 + c, 14);  // its landing preview
    const CImage &fv = find("BMP_FRAME_V"), &fh = find("BMP_FRAME_H");
    // The first two strips of each frame sheet are look 0: left and right here, top and bottom
    // below. The vertical strips have clear corner pixels and need the alpha test; the horizontal
    // ones are opaque throughout.
    for (int y = 0; y < 176; ++y)
        for (int x = 0; x < 8; ++x) {
            if (fv.At(x, y).a) screen.Set(x0 + x, y0 + y, fv.At(x, y));
            if (fv.At(8 + x, y).a) screen.Set(x0 + 88 + x, y0 + y, fv.At(8 + x, y));
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 80; ++x) {
            screen.Set(x0 + 8 + x, y0 + y, fh.At(x, y));
            screen.Set(x0 + 8 + x, y0 + 168 + y, fh.At(x, 8 + y));
        }
    const CImage& font1 = find("BMP_FONT1");
    const CImage& font3 = find("BMP_FONT01");
    // Glyphs lie in square cells side by side, starting with the space (code 32), so 'N' (78) in a
    // 6-pixel font starts at x = 46 * 6 = 276. The widths table is indexed by the full character
    // code instead; without one, each glyph advances by a whole cell. Text must not hold codes
    // below 32.
    auto text = [&](const CImage& font, int cell, const int8_t* widths, int x, int y, int row, const char* t) {
        for (; *t; ++t) {
            const int code = static_cast<unsigned char>(*t);
            const int w = widths ? widths[code] : cell;
            for (int gy = 0; gy < cell; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    const Rgb c = font.At((code - 32) * cell + gx, row * cell + gy);
                    if (c.a) screen.Set(x + gx, y + gy, c);
                }
            x += w;
        }
    };
    text(font1, 6, nullptr, x0, 24, 1, "NEXT");
    text(font1, 6, nullptr, x0 + 104, 168, 1, "LEVEL");
    text(font3, 16, kProportionalWidths, x0 + 104, 176, 0, "123");
    text(font3, 16, kProportionalWidths, x0 + 104, 192, 0, "200");
    text(font1, 6, nullptr, x0 + 104, 126, 1, "SCORE");
    text(font3, 16, kProportionalWidths, x0 + 96, 134, 0, " 12480");
    return screen;
}

int Preview(const std::string& dir, const CatalogOptions& options) {
    if (!MakeDir(dir)) return std::fprintf(stderr, "dravik-content: cannot create %s\n", dir.c_str()), 1;
    // Asks for the still backgrounds whatever the command line says, so --with-bg-data makes no
    // difference to a preview.
    const std::vector<SheetPicture> sheets = SheetPictures(true);
    for (const SheetPicture& s : sheets) {
        const int scale = s.name == "BMP_BG_DATA" ? 1 : (s.picture.Width() > 600 ? 2 : 3);
        if (!WriteFile(dir + "/" + s.name + ".png", WritePng(s.picture.Scaled(scale)))) return 1;
    }
    if (!WriteFile(dir + "/contact-sheet.png", WritePng(ContactSheet(sheets)))) return 1;
    for (int k : {0, 5, 9})
        if (!WriteFile(dir + "/mock-screen-" + std::to_string(k) + ".png", WritePng(MockScreen(sheets, k).Scaled(2))))
            return 1;
    // One contact sheet of the ten backgrounds at frames 0, 8, 16 and 24.
    CImage movie(4 * kScreenW / 2, kPictures * kScreenH / 2);
    // Takes every second pixel both ways, which gives 160 x 120 thumbnails: one row per picture,
    // one column per sampled frame.
    for (int k = 0; k < kPictures; ++k)
        for (int f = 0; f < 4; ++f) {
            const CImage frame = RenderBackground(k, 8 * f);
            for (int y = 0; y < kScreenH / 2; ++y)
                for (int x = 0; x < kScreenW / 2; ++x)
                    movie.Set(f * kScreenW / 2 + x, k * kScreenH / 2 + y, frame.At(2 * x, 2 * y));
        }
    if (!WriteFile(dir + "/backgrounds.png", WritePng(movie))) return 1;
    // Sounds as the game will hear them: through the ADPCM codec and back.
    std::vector<SoundClip> clips = MakeMusicClips();
    const std::vector<SoundClip> effects = MakeEffectClips(options.espeakPath, options.scratchDir);
    clips.insert(clips.end(), effects.begin(), effects.end());
    for (const SoundClip& c : clips) {
        const std::vector<uint8_t> codes = EncodeClip(c.pcm);
        std::vector<int16_t> decoded(c.pcm.size());
        // Declared inside the loop so that every clip is decoded from the codec's start state and
        // nothing carries over from the clip before.
        int p = kAdpcmStartPredictor, st = kAdpcmStartStep;
        AdpcmDecode(codes.data(), decoded.data(), int(decoded.size()), p, st);
        if (!WriteFile(dir + "/" + c.name + ".wav", WriteWav(decoded))) return 1;
        std::printf("%-20s %7.2f s  loop %s at %d\n", c.name.c_str(), double(c.pcm.size()) / 22050.0,
                    c.loopMode ? "yes" : "no", c.loopStart);
    }
    return 0;
}

int Icons(const std::string& dir, const std::vector<std::string>& sizes) {
    if (!MakeDir(dir)) return std::fprintf(stderr, "dravik-content: cannot create %s\n", dir.c_str()), 1;
    for (const std::string& text : sizes) {
        const int size = std::atoi(text.c_str());
        // Comparing the number's text with the argument refuses what atoi lets through, such as
        // "16px", "+16" or "016". Sizes are checked one at a time, so icons before a bad size have
        // already been written.
        if (size < 8 || size > 1024 || std::to_string(size) != text) return Usage();
        const std::string path = dir + "/dravik-" + text + ".png";
        if (!WriteFile(path, WritePngWithAlpha(MakeIcon(size)))) {
            std::fprintf(stderr, "dravik-content: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    std::vector<std::string> positional;
    std::string packer;
    CatalogOptions options;
    options.espeakPath = FindEspeak();
    // Options may stand before, between or after the directories. One that lacks its value, such
    // as a final --pack, misses its own branch and falls to the test for a leading "--", which
    // ends in the usage text.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--with-bg-data") options.withBgData = true;
        else if (a == "--pack" && i + 1 < argc) packer = argv[++i];
        else if (a == "--espeak" && i + 1 < argc) options.espeakPath = argv[++i];
        else if (a.rfind("--", 0) == 0) return Usage();
        else positional.push_back(a);
    }
    // An engine that cannot be executed is dropped without a message and the voices are
    // synthesized. Passing --espeak with an empty string has the same effect.
    if (!options.espeakPath.empty() && access(options.espeakPath.c_str(), X_OK) != 0) options.espeakPath.clear();
    options.scratchDir = positional[0];

    if (command == "preview" && positional.size() == 1) return Preview(positional[0], options);
    if (command == "icons" && positional.size() >= 2)
        return Icons(positional[0], std::vector<std::string>(positional.begin() + 1, positional.end()));
    if (command == "stage" && positional.size() == 1) return Stage(positional[0], options) ? 0 : 1;
    // Also catches the commands above when their number of directories was wrong, since they fall
    // through to here.
    if (command != "build" || positional.size() != 2 || packer.empty()) return Usage();

    const std::string stage = positional[0], run = positional[1];
    // The stage comes first because the packer reads the manifest it writes.
    if (!Stage(stage, options) || !MakeDir(run)) return 1;
    const std::string cmd = Quote(packer) + " build " + Quote(run + "/dravik.dat") + " " + Quote(stage + "/manifest.txt") + " >/dev/null";
    // Any status but 0 counts as failure, including the shell not finding the packer. Only its
    // normal output is discarded; its error messages still reach the user.
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "dravik-content: the packer failed: %s\n", cmd.c_str());
        return 1;
    }
    const std::string ini = DefaultConfigText();
    if (!WriteFile(run + "/dravik.bmp", SplashBmp()) || !WriteFile(run + "/dravik-icon.bmp", WindowIconBmp()) ||
        !WriteFile(run + "/dravik.ini", std::vector<uint8_t>(ini.begin(), ini.end()))) {
        std::fprintf(stderr, "dravik-content: cannot write into %s\n", run.c_str());
        return 1;
    }
    return 0;
}
