"""The background pictures and the credits of the built archive, read independently: the
JPEG structure the game's baseline decoder handles, and the end-roll text layout."""

import os
import tempfile
import unittest

import formats_env as env
from dravik_bmp import Bitmap, inflate_blob
from dravik_endroll import load_slots, parse
from dravik_jpeg import Jpeg, decode_rgb


class BackgroundPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.archive = env.real_archive()
        cls.names = [e.name for e in cls.archive.entries if e.name.startswith("JPG_")]
        if not cls.names:
            raise unittest.SkipTest("the archive has no JPEG pictures")

    def test_every_picture_is_a_baseline_frame_the_decoder_takes(self):
        for name in self.names:
            with self.subTest(name):
                jpeg = Jpeg(self.archive.data_of(name))
                self.assertEqual(jpeg.frame_marker, 0xC0, "baseline frame")
                self.assertEqual(jpeg.precision, 8)
                self.assertEqual((jpeg.width, jpeg.height), (320, 120))
                self.assertEqual(len(jpeg.components), 3, "grey pictures do not come out grey")
                hmax = max(c[1] for c in jpeg.components)
                vmax = max(c[2] for c in jpeg.components)
                self.assertLessEqual(hmax * vmax, 16)
                for cid, h, v, q in jpeg.components:
                    self.assertTrue(1 <= h <= 4 and 1 <= v <= 4)
                    self.assertIn(q, jpeg.quant)
                    self.assertLessEqual(q, 2)
                self.assertEqual(set(jpeg.quant.values()), {0}, "16-bit tables lose their low byte")
                # One interleaved scan over all three components, the Y plane first.
                self.assertEqual([s[0] for s in jpeg.scan], [c[0] for c in jpeg.components])
                self.assertEqual(jpeg.scan[0][0], jpeg.components[0][0])
                for _, dc, ac in jpeg.scan:
                    self.assertIn((0, dc), jpeg.huffman)
                    self.assertIn((1, ac), jpeg.huffman)
                    self.assertLessEqual(max(dc, ac), 2)
                self.assertEqual(jpeg.spectral, (0, 63, 0))

    def test_the_scans_decode_with_valid_codes_up_to_the_end_marker(self):
        # Three frames of each of the ten movies, Huffman code by code.
        for picture in range(10):
            for frame in (0, 1, 63):
                name = "JPG_M%c00_%.2d" % (48 + picture, frame)
                data = self.archive.data_of(name)
                if data is None:
                    continue
                with self.subTest(name):
                    end = Jpeg(data).walk_scan()
                    self.assertEqual(end + 2, len(data))

    def test_the_game_decoder_gives_the_pixels_computed_here(self):
        # Red and blue are fixed; green may be either documented row, but one row for all.
        probe = env.need(env.PROBE, "formats-probe")
        directory = os.path.dirname(env.real_archive_path())
        greens = set()
        with tempfile.TemporaryDirectory() as tmp:
            for name in ("JPG_M000_00", "JPG_M000_01", "JPG_M500_32", "JPG_M900_63"):
                if self.archive.data_of(name) is None:
                    continue
                out = os.path.join(tmp, name + ".rgb")
                _, line, _ = env.run([probe, "jpeg", "dravik.dat", name, out], cwd=directory)
                with self.subTest(name):
                    self.assertEqual(line.split(), ["1", "320", "120", "same"])
                    with open(out, "rb") as f:
                        game = f.read()
                    jpeg = Jpeg(self.archive.data_of(name))
                    mine = decode_rgb(jpeg, green="program")
                    self.assertEqual(len(game), len(mine))
                    self.assertEqual(game[0::3], mine[0::3], "red")
                    self.assertEqual(game[2::3], mine[2::3], "blue")
                    if game[1::3] == mine[1::3]:
                        greens.add("program")
                    else:
                        self.assertEqual(game[1::3], decode_rgb(jpeg, green="t871")[1::3], "green")
                        greens.add("t871")
        self.assertLessEqual(len(greens), 1, "one green row for every picture")


class Credits(unittest.TestCase):
    def test_the_credits_fill_the_slots_as_the_roll_reads_them(self):
        archive = env.real_archive()
        slots = parse(archive.data_of("ETC_ENDROLL"))
        lines = [s for s in slots if s is not None]
        self.assertGreater(len(lines), 0)
        self.assertIsNone(slots[-1], "the roll text ends with '@' inside the 128 slots")
        self.assertEqual(slots.index(None), len(lines), "no credit line after the '@'")
        font = Bitmap(inflate_blob(archive.data_of("BMP_FONT1")))
        pixels = font.pixels()
        for colour, text in lines:
            with self.subTest(text=text):
                self.assertLess(colour, 6, "font 1 has six colour rows")
                for ch in set(text) - {" "}:
                    x0 = (ord(ch) - 32) * 6
                    cell = [v for y in range(colour * 6, colour * 6 + 6)
                            for v in pixels[y][x0:x0 + 6]]
                    self.assertTrue(any(cell), "no glyph for %r in colour %d" % (ch, colour))


def roll_slots_of_game(text):
    probe = env.need(env.BITMAP_PROBE, "formats-bitmap-probe")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "roll.txt")
        with open(path, "wb") as f:
            f.write(text)
        _, out, _ = env.run([probe, "roll", path])
    slots = []
    for line in out.split("\n")[:-1]:
        colour, body = line.split("|", 1)
        slots.append((int(colour), body))
    return slots


class CreditsLoadedByTheGame(unittest.TestCase):
    def test_the_roll_loads_the_slots_computed_here(self):
        many = b"".join(b"%d LINE %03d\r\n" % (i % 6, i) for i in range(130))
        cases = {
            "built archive": env.real_archive().data_of("ETC_ENDROLL"),
            "ends at the third line": b"1 A\r\n2 B\r\n@\r\n0 HIDDEN\r\n",
            "colour, separator, text": b"3 STAFF\r\n5:NAME\r0 \r\r\n\n\n4 FOURTEEN CHARS\r@",
            "more than 128 lines": many,
        }
        for label, text in cases.items():
            with self.subTest(label):
                self.assertEqual(roll_slots_of_game(text), load_slots(text))
        slots = load_slots(cases["ends at the third line"])
        self.assertEqual(slots[:3], [(1, "A"), (2, "B"), (0, "")])
        self.assertEqual(load_slots(many)[127], (1, "LINE 127"))


if __name__ == "__main__":
    env.main()
