"""Independent reader of the image blobs of the archive: u32 inflated size, u32 compressed
size, a zlib stream of a Windows BMP file (uncompressed or bit-field pixels)."""

import struct
import zlib


class BmpError(Exception):
    pass


def inflate_blob(blob):
    if len(blob) < 8:
        raise BmpError("blob shorter than its header")
    inflated_size, compressed_size = struct.unpack_from("<II", blob, 0)
    if 8 + compressed_size > len(blob):
        raise BmpError("compressed size %d beyond the entry" % compressed_size)
    inflater = zlib.decompressobj()
    try:
        out = inflater.decompress(blob[8:8 + compressed_size])
    except zlib.error as exc:
        raise BmpError("uncompress failed: %s" % exc)
    if not inflater.eof:
        raise BmpError("zlib stream incomplete")
    if len(out) != inflated_size:
        raise BmpError("inflates to %d bytes, header says %d" % (len(out), inflated_size))
    return out


class Bitmap:
    def __init__(self, data):
        if len(data) < 26 or data[0:2] != b"BM":
            raise BmpError("no BM signature")
        file_size, _, self.pixel_offset = struct.unpack_from("<IIL", data, 2)
        self.file_size_field = file_size
        (self.header_size,) = struct.unpack_from("<I", data, 14)
        if self.header_size < 40:
            raise BmpError("info header of %d bytes" % self.header_size)
        (self.width, self.height, planes, self.bpp, self.compression, _, _, _,
         colours_used, _) = struct.unpack_from("<iiHHIIiiII", data, 18)
        if planes != 1:
            raise BmpError("planes %d" % planes)
        if self.bpp not in (1, 4, 8, 16, 24, 32):
            raise BmpError("%d bits per pixel" % self.bpp)
        if self.compression not in (0, 3):
            raise BmpError("compression %d (only plain and bit-field pixels load)" % self.compression)
        self.bottom_up = self.height > 0
        self.height = abs(self.height)
        self.palette = []
        if self.bpp <= 8:
            count = colours_used or (1 << self.bpp)
            start = 14 + self.header_size
            if start + 4 * count > self.pixel_offset:
                raise BmpError("palette overlaps the pixels")
            for i in range(count):
                b, g, r, _ = data[start + 4 * i:start + 4 * i + 4]
                self.palette.append((r, g, b))
        self.stride = ((self.width * self.bpp + 31) // 32) * 4
        end = self.pixel_offset + self.stride * self.height
        if self.width <= 0 or self.height == 0 or end > len(data):
            raise BmpError("pixels end at %d, file has %d bytes" % (end, len(data)))
        self.data = data

    def row_bytes(self, y):
        """The stored bytes of picture row y (0 = top), without the row padding."""
        stored = self.height - 1 - y if self.bottom_up else y
        start = self.pixel_offset + stored * self.stride
        return self.data[start:start + (self.width * self.bpp + 7) // 8]

    def row(self, y):
        """Raw pixel values of picture row y (0 = top)."""
        raw = self.row_bytes(y)
        if self.bpp == 8:
            return list(raw[:self.width])
        if self.bpp in (1, 4):
            per = 8 // self.bpp
            mask = (1 << self.bpp) - 1
            return [(raw[x // per] >> (8 - self.bpp * (x % per + 1))) & mask
                    for x in range(self.width)]
        size = self.bpp // 8
        return [int.from_bytes(raw[x * size:(x + 1) * size], "little") for x in range(self.width)]

    def pixels(self):
        return [self.row(y) for y in range(self.height)]


def write_bmp(width, height, bpp, rows, palette=None):
    """A bottom-up BI_RGB file; rows are lists of raw pixel values, top row first."""
    if bpp not in (8, 24):
        raise BmpError("writer handles 8 and 24 bits per pixel")
    palette = palette or []
    stride = ((width * bpp + 31) // 32) * 4
    pixels = b""
    for row in reversed(rows):
        if bpp == 8:
            raw = bytes(row)
        else:
            raw = b"".join(v.to_bytes(3, "little") for v in row)
        pixels += raw + b"\x00" * (stride - len(raw))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, len(pixels), 2835, 2835,
                       len(palette), 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels


def make_blob(bmp, stated_size=None):
    stream = zlib.compress(bmp, 9)
    size = len(bmp) if stated_size is None else stated_size
    return struct.pack("<II", size, len(stream)) + stream
