// Background pictures painted from periodic fields. Every moving term has a whole
// number of periods per 32 frames, and every scroll moves a whole tile, so frame 32
// equals frame 0 and the loop has no seam. Values stay dark (the wells sit on top);
// the later sections are brighter, faster and more saturated.
#include "tools/content/Backgrounds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace Content {

namespace {

constexpr double kTau = 6.283185307179586;

double Hash(int x, int y, int salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

struct Col {
    double r, g, b;
};
Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Col operator*(Col a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Col Lerp(Col a, Col b, double t) { return a * (1 - t) + b * t; }

Rgb ToRgb(Col c) {
    auto q = [](double v) { return int(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
    return Opaque(q(c.r), q(c.g), q(c.b));
}

// Star of a cell grid: a point per cell at a hashed place, twinkling by phase.
double Stars(double x, double y, int cell, int salt, double phase, double density) {
    const int cx = int(std::floor(x / cell)), cy = int(std::floor(y / cell));
    if (Hash(cx, cy, salt) > density) return 0.0;
    const double sx = cx * cell + Hash(cx, cy, salt + 1) * (cell - 2) + 1;
    const double sy = cy * cell + Hash(cx, cy, salt + 2) * (cell - 2) + 1;
    const double d2 = (x - sx) * (x - sx) + (y - sy) * (y - sy);
    if (d2 > 2.5) return 0.0;
    const double tw = 0.55 + 0.45 * std::sin(phase + Hash(cx, cy, salt + 3) * kTau);
    return tw * (d2 < 0.5 ? 1.0 : 0.35);
}

// t in 0..1 over the loop: every use below takes whole multiples of kTau * t.
Col Picture(int k, double x, double y, double t) {
    const double a = kTau * t;
    const double u = x / kScreenW, v = y / kScreenH;
    switch (k) {
    case 0: {  // still night sea: stars twinkling over slow swells
        Col c = Lerp({6, 10, 28}, {10, 24, 52}, v);
        c = c + Col{150, 170, 220} * Stars(x, y, 16, 7, a, 0.18);
        if (v > 0.62) {
            const double w = std::sin(x * 0.05 + 3 * std::sin(v * 20) - a) * 0.5 + 0.5;
            c = c + Col{10, 24, 40} * (w * (v - 0.62) * 2.5);
        }
        return c;
    }
    case 1: {  // dusk: violet bands breathing, a soft moon
        const double band = std::sin(v * 14 + std::sin(u * 6 + a) * 0.8) * 0.5 + 0.5;
        Col c = Lerp({30, 12, 44}, {12, 8, 30}, v) + Col{26, 10, 30} * band;
        const double dm = std::hypot(x - 236, y - 64);
        if (dm < 22) c = c + Col{70, 60, 80} * (1 - dm / 22);
        return c + Col{120, 110, 160} * Stars(x, y, 20, 11, a, 0.12);
    }
    case 2: {  // shallow water: caustic ripples drifting
        const double p = std::sin(x * 0.09 + std::sin(y * 0.07 + a) * 1.6 + a) +
                         std::sin(y * 0.11 + std::sin(x * 0.05 - a) * 1.4 - a);
        const double caustic = std::pow(std::fabs(std::sin(p * 1.3)), 6.0);
        return Lerp({4, 30, 44}, {2, 14, 30}, v) + Col{20, 70, 80} * caustic;
    }
    case 3: {  // forest night: green haze and fireflies on their loops
        Col c = Lerp({6, 20, 14}, {2, 10, 8}, v);
        c = c + Col{10, 26, 12} * (std::sin(u * 9 + a) * std::sin(v * 7 - a) * 0.5 + 0.5);
        for (int i = 0; i < 24; ++i) {
            const double fx = 20 + Hash(i, 0, 31) * 280 + 14 * std::sin(a + i);
            const double fy = 30 + Hash(i, 1, 31) * 190 + 10 * std::sin(2 * a + i * 1.7);
            const double d2 = (x - fx) * (x - fx) + (y - fy) * (y - fy);
            const double glow = (0.6 + 0.4 * std::sin(a * 2 + i)) * std::exp(-d2 / 18.0);
            c = c + Col{150, 200, 60} * glow;
        }
        return c;
    }
    case 4: {  // desert dusk: dunes under a shimmering amber sky
        const double dune = 150 + 22 * std::sin(x * 0.021 + 1.0) + 12 * std::sin(x * 0.047);
        if (y > dune) {
            const double ridge = std::sin((y - dune) * 0.25 - a) * 0.5 + 0.5;
            return Lerp({48, 26, 12}, {20, 10, 6}, (y - dune) / 90) + Col{10, 6, 2} * ridge;
        }
        const double shimmer = std::sin(y * 0.3 + std::sin(x * 0.04 + a) * 2 + 2 * a) * 0.5 + 0.5;
        return Lerp({20, 10, 30}, {70, 34, 18}, v / 0.62) + Col{10, 6, 0} * shimmer;
    }
    case 5: {  // rain over city lights: streaks fall one 240-pixel pattern per loop
        const int col = int(x / 5);
        const double yy = y - 240 * t + Hash(col, 0, 4) * 48 + 480;
        const int cell = int(std::floor(yy / 48)) % 5;
        const double ly = yy - std::floor(yy / 48) * 48;
        const double streak = (Hash(col, cell, 5) < 0.22 && ly < 14) ? (ly / 14) : 0;
        Col c = Lerp({10, 12, 30}, {18, 14, 40}, v) + Col{50, 60, 110} * (streak * 0.6);
        if (v > 0.7) {
            const int wx = int(x / 6), wy = int(y / 6);
            if (Hash(wx, wy, 9) < 0.16) c = c + Col{90, 70, 30} * (0.6 + 0.4 * std::sin(a + wx));
        }
        return c;
    }
    case 6: {  // data grid: a perspective floor scrolling, cyan lines on magenta haze
        Col c = Lerp({24, 6, 36}, {6, 4, 18}, v);
        if (v > 0.45) {
            const double depth = (v - 0.45) / 0.55;
            const double z = 1.0 / (depth + 0.02);
            const double gz = std::fabs(std::sin(kTau / 2 * (z * 2 + 2 * t)));  // two lines per loop
            const double gx = std::fabs(std::sin((u - 0.5) * z * 10));
            const double line = std::pow(1 - std::fmin(gz, gx), 12.0) * depth;
            c = c + Col{20, 160, 200} * line;
        } else {
            c = c + Col{120, 120, 180} * Stars(x, y, 18, 17, 2 * a, 0.2);
        }
        return c;
    }
    case 7: {  // lava: glowing veins flowing under a dark crust
        const double f = std::sin(x * 0.04 + std::sin(y * 0.05 - a) * 2.2 + a) +
                         std::sin(y * 0.06 + std::sin(x * 0.03 + 2 * a) * 1.8 - 2 * a) +
                         0.5 * std::sin((x + y) * 0.08 + 3 * a);
        const double vein = std::pow(1 - std::fmin(1.0, std::fabs(f) / 0.6), 3.0);
        return Col{22, 6, 4} + Col{200, 70, 12} * vein + Col{40, 8, 0} * (1 - v);
    }
    case 8: {  // storm: violet plasma churning fast
        const double p = std::sin(x * 0.05 + 3 * a) + std::sin(y * 0.07 - 2 * a) +
                         std::sin((x + y) * 0.04 + a) + std::sin(std::hypot(x - 160, y - 120) * 0.08 - 4 * a);
        const double q = std::sin(p * 2.2) * 0.5 + 0.5;
        return Lerp({18, 6, 40}, {90, 30, 150}, q * q) + Col{60, 60, 90} * std::pow(q, 12.0);
    }
    default: {  // vortex: rainbow spiral arms racing round the centre
        const double dx = x - 160, dy = y - 120;
        const double r = std::hypot(dx, dy) + 1;
        const double ang = std::atan2(dy, dx);
        const double arms = std::sin(ang * 5 + std::log(r) * 6 - 2 * a) * 0.5 + 0.5;
        const double rings = std::sin(r * 0.12 - 4 * a) * 0.5 + 0.5;
        const double hue = ang / kTau + t;
        const Col tint = {110 + 90 * std::sin(kTau * hue), 110 + 90 * std::sin(kTau * hue + 2.1),
                          110 + 90 * std::sin(kTau * hue + 4.2)};
        const double fall = std::fmin(1.0, r / 40);
        return Col{10, 4, 20} + tint * (std::pow(arms, 3.0) * 0.75 * fall + rings * 0.08);
    }
    }
}

}  // namespace

CImage RenderBackground(int picture, int frame) {
    CImage img(kScreenW, kScreenH);
    const double t = double(((frame % kLoopFrames) + kLoopFrames) % kLoopFrames) / kLoopFrames;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) img.Set(x, y, ToRgb(Picture(picture, x + 0.5, y + 0.5, t)));
    return img;
}

std::vector<uint8_t> EncodeJpeg(const CImage& img, int y0, int h) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(img.Width());
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 82, TRUE);
    // Plain baseline with the standard tables: the game's decoder needs nothing more.
    cinfo.optimize_coding = FALSE;
    cinfo.restart_interval = 0;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(img.Width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = y0 + int(cinfo.next_scanline);
        for (int x = 0; x < img.Width(); ++x) {
            const Rgb c = img.At(x, y);
            row[size_t(3 * x)] = c.r;
            row[size_t(3 * x + 1)] = c.g;
            row[size_t(3 * x + 2)] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

}  // namespace Content
