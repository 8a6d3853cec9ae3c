// Test pictures for the JPEG decoder, encoded and decoded by libjpeg-turbo.
#include "tests/graphics/jpeg_corpus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace jpegtest {

// Positions are scaled to 0..1 before any colour is chosen, so every size shows the same
// gradients, disc and bar, only sampled more or less finely.
std::vector<uint8_t> MakePattern(int width, int height, int components)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A picture one pixel wide or high would divide by zero here, so its coordinate is
            // fixed at 0; a 1 x 1 picture is the single colour 40, 30, 128.
            const double u = width > 1 ? double(x) / (width - 1) : 0.0;
            const double v = height > 1 ? double(y) / (height - 1) : 0.0;
            // The ranges are chosen to fit a byte without clamping: red 40..220, green 30..200,
            // blue within 38..218.
            int r = int(40 + 180 * u);
            int g = int(30 + 170 * v);
            int b = int(128 + 90 * std::sin(6.0 * u + 4.0 * v));
            // A disc and a bar give edges for the chroma to cross.
            const double dx = u - 0.35, dy = v - 0.5;
            // 0.04 is the radius 0.2 squared, so the disc spans u from 0.15 to 0.55 and stays
            // clear of the bar.
            if (dx * dx + dy * dy < 0.04) {
                r = 230, g = 200, b = 40;
            }
            if (u > 0.7 && u < 0.8) {
                r = 30, g = 60, b = 200;
            }
            uint8_t* p = &out[(static_cast<size_t>(y) * width + x) * components];
            if (components == 1) {
                // The weights add up to 10, so the grey stays within a byte: the disc gives (690 +
                // 1000 + 80) / 10 = 177.
                p[0] = uint8_t((r * 3 + g * 5 + b * 2) / 10);
            } else {
                p[0] = uint8_t(r);
                p[1] = uint8_t(g);
                p[2] = uint8_t(b);
                if (components == 4) {
                    p[3] = 0;
                }
            }
        }
    }
    return out;
}

std::vector<uint8_t> MakeFlat(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < out.size(); i += 3) {
        out[i] = r;
        out[i + 1] = g;
        out[i + 2] = b;
    }
    return out;
}

// Rows are read tightly packed, so pixels must hold at least width x height x components bytes.
// The standard error handler ends the process on a fatal libjpeg error, so a refused option does
// not come back as an empty result.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& pixels, const EncodeOptions& o)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = o.width;
    c.image_height = o.height;
    c.input_components = o.components;
    c.in_color_space = o.components == 1 ? JCS_GRAYSCALE : (o.components == 4 ? JCS_CMYK : JCS_RGB);
    // The defaults depend on the input colour space, which must be set first, and they overwrite
    // sampling factors, restart interval and coding mode, which must therefore be set afterwards.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, o.quality, TRUE);
    // Four-component pictures match neither branch and keep the 1 x 1 factors that the defaults
    // give CMYK.
    if (o.components == 3) {
        c.comp_info[0].h_samp_factor = o.lumaH;
        c.comp_info[0].v_samp_factor = o.lumaV;
        c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
        c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
    } else if (o.components == 1) {
        // A lone component is coded one block per MCU whatever its factors.
        c.comp_info[0].h_samp_factor = o.lumaH;
        c.comp_info[0].v_samp_factor = o.lumaV;
    }
    c.restart_interval = o.restartMcus;
    c.arith_code = o.arithmetic ? TRUE : FALSE;
    if (o.progressive) {
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    // libjpeg accepts extra markers only between the start of compression and the first scanline.
    // The size written includes the string's closing zero.
    if (o.appSegment) {
        const char app[] = "dravik test APP1 payload";
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app), sizeof(app));
    }
    for (const std::string& text : o.comments) {
        jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(text.data()), unsigned(text.size()));
    }
    const int stride = o.width * o.components;
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[static_cast<size_t>(c.next_scanline) * stride]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The library allocates the buffer and may replace it as it grows, so pointer and size are
    // final only after finishing. Destroying the compressor does not release it, hence the copy
    // and the free.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> EncodePattern(const EncodeOptions& o)
{
    return Encode(MakePattern(o.width, o.height, o.components), o);
}

std::vector<uint8_t> ReferenceDecodeRgb(const std::vector<uint8_t>& jpeg, int* width, int* height, bool fancyUpsampling)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), jpeg.size());
    if (jpeg_read_header(&d, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&d);
        throw std::runtime_error("reference decoder rejected the header");
    }
    // Reading the header resets these settings to defaults, and starting the decompressor fixes
    // them, so they must be set in between.
    d.out_color_space = JCS_RGB;
    d.do_fancy_upsampling = fancyUpsampling ? TRUE : FALSE;
    d.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&d);
    *width = int(d.output_width);
    *height = int(d.output_height);
    std::vector<uint8_t> out(static_cast<size_t>(*width) * *height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &out[static_cast<size_t>(d.output_scanline) * *width * 3];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // The negative result fails any sensible quality threshold, so a rejected (empty) decode
    // cannot pass as a match.
    if (a.size() != b.size() || a.empty()) {
        return -1.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    if (sum == 0.0) {
        return 1000.0;
    }
    // This is 255 squared over the mean squared error, in dB: if every byte is off by 1 the result
    // is about 48.1, and 36 corresponds to a root mean square error of about 4.
    return 10.0 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

// A plain byte search that does not follow segment lengths, so the same pair inside a payload
// counts too. The offset is that of the 0xFF, which puts a segment's first payload byte at offset
// + 4.
long FindMarker(const std::vector<uint8_t>& jpeg, uint8_t marker)
{
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) {
            return long(i);
        }
    }
    return -1;
}

// Walks the file segment by segment. The input tables must be 8-bit, as their precision bits are
// not examined.
std::vector<uint8_t> WidenQuantTables(const std::vector<uint8_t>& jpeg)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    // Copy segments up to the scan, rewriting each DQT; the rest is entropy data.
    while (i + 4 <= jpeg.size()) {
        if (jpeg[i] != 0xFF) {
            throw std::runtime_error("unexpected byte between segments");
        }
        const uint8_t marker = jpeg[i + 1];
        // The start-of-image marker has no length field, so it is copied before a length is read.
        if (marker == 0xD8) {
            out.insert(out.end(), jpeg.begin() + long(i), jpeg.begin() + long(i) + 2);
            i += 2;
            continue;
        }
        const size_t length = (size_t(jpeg[i + 2]) << 8) | jpeg[i + 3];
        if (marker == 0xDB) {
            std::vector<uint8_t> body;
            size_t p = i + 4;
            // One segment may hold several tables of 65 bytes each, a number byte and 64 values.
            // The length counts its own two bytes but not the marker, so the segment ends at i + 2
            // + length.
            while (p < i + 2 + length) {
                // The high four bits give the precision, 1 meaning 16-bit, and the low four keep
                // the table number: 0x01 becomes 0x11.
                body.push_back(uint8_t(0x10 | (jpeg[p] & 15)));
                for (int k = 0; k < 64; ++k) {
                    body.push_back(0);
                    body.push_back(jpeg[p + 1 + k]);
                }
                p += 65;
            }
            // A single table grows from length 67 to 129 + 2 = 131.
            const size_t newLength = body.size() + 2;
            out.push_back(0xFF);
            out.push_back(0xDB);
            out.push_back(uint8_t(newLength >> 8));
            out.push_back(uint8_t(newLength));
            out.insert(out.end(), body.begin(), body.end());
        } else if (marker == 0xDA) {
            // The quantiser values are unchanged, so the scan's coefficients remain valid and
            // everything from here on is copied as is.
            out.insert(out.end(), jpeg.begin() + long(i), jpeg.end());
            return out;
        } else {
            out.insert(out.end(), jpeg.begin() + long(i), jpeg.begin() + long(i + 2 + length));
        }
        i += 2 + length;
    }
    throw std::runtime_error("no scan found");
}

}  // namespace jpegtest
