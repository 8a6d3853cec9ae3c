"""The BMP_ entries of the built archive decoded by an independent BMP reader: each blob's
header, the picture sizes the drawing code indexes and the colour keys it sets."""

import os
import tempfile
import unittest
import zlib

import formats_env as env
from dravik_archive import build_bytes
from dravik_bmp import Bitmap, inflate_blob, make_blob, write_bmp

# name: (colour key, bits per pixel required or None, minimum width, minimum height, exact)
# The sizes follow the sheet layouts: 96 glyph codes per font row, digits and separator of
# the number sheet, 44 tile rows of blocks, four frame looks of two strips each, the fixed
# sizes of the medal and grade copies, the 20 ready-go frames.
SHEETS = {
    "BMP_FONT1": (0, None, 96 * 6, 6 * 6, False),
    "BMP_FONT5": (0, None, 96 * 16, 2 * 16, False),
    "BMP_FONT6": (0, None, 96 * 16, 2 * 16, False),
    "BMP_FONT01": (0, None, 96 * 16, 2 * 16, False),
    "BMP_FONT7": (0, None, 96 * 16, 2 * 16, False),
    "BMP_NUMBER": (0, None, 168, 16, False),
    "BMP_MEDAL": (0, None, 96, 48, True),
    "BMP_M": (0, None, 40, 960, True),
    "BMP_KEYPAD": (255, 8, 8, 8, False),
    "BMP_FRAME_V": (255, 8, 64, 176, False),
    "BMP_FRAME_H": (255, 8, 112, 64, False),
    "BMP_BAR": (0, None, 72, 6, False),
    "BMP_BLOCK": (0, None, 72, 352, False),
    "BMP_TITLE": (0, 8, 4, 1, False),
    "BMP_READYGO": (0, None, 154, 193, False),
}
# Sheets whose drawing relies on see-through pixels of the key value.
NEEDS_TRANSPARENCY = {"BMP_FONT1", "BMP_FONT5", "BMP_FONT6", "BMP_FONT01", "BMP_FONT7",
                      "BMP_NUMBER", "BMP_MEDAL", "BMP_M", "BMP_KEYPAD", "BMP_BLOCK",
                      "BMP_READYGO"}


class ArchiveImages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        archive = env.real_archive()
        cls.bitmaps = {}
        cls.raw = {}
        for e in archive.entries:
            if e.name.startswith("BMP_"):
                cls.raw[e.name] = inflate_blob(archive.data_of(e.name))
                cls.bitmaps[e.name] = Bitmap(cls.raw[e.name])

    def test_every_blob_inflates_to_its_stated_size_and_is_a_loadable_bmp(self):
        self.assertTrue(self.bitmaps)
        for name, raw in self.raw.items():
            with self.subTest(name):
                self.assertEqual(self.bitmaps[name].file_size_field, len(raw))

    def test_sheets_are_as_large_as_their_layouts_and_keyed_as_drawn(self):
        for name, (key, bpp, width, height, exact) in SHEETS.items():
            bmp = self.bitmaps.get(name)
            if bmp is None:
                continue
            with self.subTest(name):
                if exact:
                    self.assertEqual((bmp.width, bmp.height), (width, height))
                else:
                    self.assertGreaterEqual(bmp.width, width)
                    self.assertGreaterEqual(bmp.height, height)
                if bpp is not None:
                    self.assertEqual(bmp.bpp, bpp)
                if key == 255:
                    self.assertGreaterEqual(len(bmp.palette), 256, "key 255 is a palette index")
                if name in NEEDS_TRANSPARENCY:
                    self.assertTrue(any(key in row for row in bmp.pixels()),
                                    "no pixel of the key value %d" % key)

    def test_the_title_glow_is_read_as_plain_bytes_inside_the_screen(self):
        title = self.bitmaps["BMP_TITLE"]
        self.assertEqual(title.width % 4, 0, "rows are read back to back")
        self.assertLessEqual(title.width, 320)
        self.assertLessEqual(104 + title.height, 240)

    def test_glyph_rows_hold_every_character_of_the_font(self):
        # Each font row must draw something for the printable codes that texts use.
        for name, cell, rows in (("BMP_FONT1", 6, 6), ("BMP_FONT5", 16, 2), ("BMP_FONT01", 16, 2)):
            bmp = self.bitmaps.get(name)
            if bmp is None:
                continue
            pixels = bmp.pixels()
            for ch in "09AZ":
                x0 = (ord(ch) - 32) * cell
                cell_pixels = [v for y in range(cell) for v in pixels[y][x0:x0 + cell]]
                with self.subTest(font=name, ch=ch):
                    self.assertTrue(any(cell_pixels), "glyph %r is empty" % ch)

    def test_the_game_loader_sees_the_same_pictures(self):
        path = env.real_archive_path()
        seen, _ = load_with_game(os.path.dirname(path))
        for name, bmp in self.bitmaps.items():
            with self.subTest(name):
                self.assertEqual(seen.get(name), summary(bmp))


def load_with_game(directory):
    """Every BMP_ entry of directory/dravik.dat through the game's image loader."""
    probe = env.need(env.BITMAP_PROBE, "formats-bitmap-probe")
    _, out, err = env.run([probe, "dravik.dat"], cwd=directory)
    seen = {}
    for line in out.splitlines():
        f = line.split()
        seen[f[0]] = tuple(f[1:])
    return seen, err


def summary(bmp):
    crc = 0
    for y in range(bmp.height):
        crc = zlib.crc32(bmp.row_bytes(y), crc)
    return (str(bmp.width), str(bmp.height), str(bmp.bpp), "%08x" % crc)


class BlobsWrittenHere(unittest.TestCase):
    def test_the_game_loader_takes_good_blobs_and_refuses_broken_ones(self):
        grey = [(i, i, i) for i in range(256)]
        odd8 = write_bmp(13, 7, 8, [[(x * 7 + y * 3) % 256 for x in range(13)] for y in range(7)],
                         grey)
        rgb24 = write_bmp(5, 3, 24, [[0x010203 * (x + 1) + 0x100000 * y for x in range(5)]
                                     for y in range(3)])
        good = make_blob(odd8)
        broken = bytearray(good)
        broken[20] ^= 0x55
        items = {
            "BMP_ODD8": make_blob(odd8),
            "BMP_RGB24": make_blob(rgb24),
            "BMP_ROOMY": make_blob(odd8, stated_size=len(odd8) + 100),
            "BMP_SHORT": make_blob(odd8, stated_size=len(odd8) - 1),
            "BMP_BROKEN": bytes(broken),
            "BMP_NOTBMP": make_blob(b"this is no picture at all" * 4),
        }
        with tempfile.TemporaryDirectory() as directory:
            with open(os.path.join(directory, "dravik.dat"), "wb") as f:
                f.write(build_bytes([(n, b, 0, 0) for n, b in items.items()], "dravik.dat"))
            seen, err = load_with_game(directory)
        self.assertEqual(seen["BMP_ODD8"], summary(Bitmap(odd8)))
        self.assertEqual(seen["BMP_RGB24"], summary(Bitmap(rgb24)))
        # A stated size above the stream's is room to spare: the bytes produced are loaded.
        self.assertEqual(seen["BMP_ROOMY"], summary(Bitmap(odd8)))
        for name in ("BMP_SHORT", "BMP_BROKEN", "BMP_NOTBMP"):
            self.assertEqual(seen[name], ("null",), name)
        self.assertEqual(err.count("uncompress failed."), 2)


if __name__ == "__main__":
    env.main()
