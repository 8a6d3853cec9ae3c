"""The resource archive read and written independently: cipher and digest vectors, the built
dravik.dat against dravik-pack and the game's reader, and archives of our own making."""

import os
import struct
import tempfile
import unittest
import zlib

import formats_env as env
from dravik_archive import ArchiveError, build_bytes, build_image, open_bytes, open_file
from dravik_crypto import Blowfish, ripemd160


class CipherAndDigestVectors(unittest.TestCase):
    def test_blowfish_matches_the_published_vectors(self):
        # (key, plaintext, ciphertext), big-endian as published.
        cases = [
            ("0000000000000000", "0000000000000000", "4ef997456198dd78"),
            ("ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"),
            ("3000000000000000", "1000000000000001", "7d856f9a613063f2"),
            ("1111111111111111", "1111111111111111", "2466dd878b963c9d"),
            ("0123456789abcdef", "1111111111111111", "61f9c3802281b096"),
        ]
        for key, plain, cipher in cases:
            with self.subTest(key=key):
                bf = Blowfish(bytes.fromhex(key))
                left, right = struct.unpack(">II", bytes.fromhex(plain))
                out = struct.pack(">II", *bf.encrypt_words(left, right))
                self.assertEqual(out.hex(), cipher)
                self.assertEqual(bf.decrypt_words(*struct.unpack(">II", out)), (left, right))

    def test_little_endian_blocks_take_the_lower_word_as_the_left_half(self):
        bf = Blowfish(bytes(8))
        block = bf.encrypt_ecb_le(bytes(8))
        self.assertEqual(struct.unpack("<II", block), (0x4EF99745, 0x6198DD78))
        self.assertEqual(bf.decrypt_ecb_le(block * 3), bytes(24))

    def test_ripemd160_matches_the_published_vectors(self):
        cases = [
            (b"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"),
            (b"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"),
            (b"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"),
            (b"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"),
            (b"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
             "12a053384a9c0c88e405a06c27dcf49ada62eb2b"),
            (b"1234567890" * 8, "9b752e45573d4b39f4dbd3323cab82bf63326bfb"),
        ]
        for message, digest in cases:
            with self.subTest(length=len(message)):
                self.assertEqual(ripemd160(message).hex(), digest)


def pack_rows(archive_path, key=None):
    args = [env.need(env.PACK, "dravik-pack"), "list", archive_path]
    if key is not None:
        args += ["--key", key]
    _, out, _ = env.run(args)
    rows = []
    for line in out.splitlines():
        fields = line.split()
        if fields:
            rows.append((fields[1], int(fields[2]), int(fields[3]), int(fields[4]), int(fields[5])))
    return rows


def probe_rows(directory, name):
    """Entries as the game's Open sees them, opened under the bare file name from its folder."""
    code, out, err = env.run([env.need(env.PROBE, "formats-probe"), "archive", name],
                             cwd=directory, check=False)
    if code != 0:
        return None, err
    rows = []
    for line in out.splitlines()[1:-1]:
        f = line.split()
        rows.append((f[1], int(f[2]), int(f[3]), int(f[4]), int(f[5]), int(f[6], 16)))
    return rows, out.splitlines()[-1]


class BuiltArchive(unittest.TestCase):
    """The dravik.dat that the build makes, read by the independent reader."""

    @classmethod
    def setUpClass(cls):
        cls.path = env.real_archive_path()
        cls.archive = env.real_archive()

    def test_directory_matches_dravik_pack_list(self):
        mine = [e.as_row() for e in self.archive.entries]
        self.assertGreater(len(mine), 0)
        self.assertEqual(mine, pack_rows(self.path))

    def test_every_entry_extracts_to_the_bytes_the_reader_finds(self):
        with tempfile.TemporaryDirectory() as out:
            env.run([env.need(env.PACK, "dravik-pack"), "extract", self.path, out])
            for entry in self.archive.entries:
                with self.subTest(entry=entry.name):
                    with open(os.path.join(out, entry.name), "rb") as f:
                        self.assertEqual(f.read(), self.archive.data_of(entry.name))

    def test_the_game_reader_finds_the_same_entries_and_bytes(self):
        rows, _ = probe_rows(os.path.dirname(self.path), "dravik.dat")
        self.assertIsNotNone(rows)
        mine = [e.as_row() + (zlib.crc32(self.archive.data_of(e.name)),)
                for e in self.archive.entries]
        self.assertEqual(mine, rows)

    def test_the_layers_are_as_the_format_describes(self):
        # The plain header's U is the inflated length; the directory sits before the data.
        self.assertEqual(self.archive.inflated_size, len(self.archive.image))
        with open(self.path, "rb") as f:
            size = len(f.read())
        self.assertEqual(size % 8, 0)
        self.assertEqual(size, -(-(8 + self.archive.compressed_size) // 8) * 8)
        names = [e.name for e in self.archive.entries]
        self.assertEqual(len(names), len(set(names)), "duplicate names hide later entries")
        for e in self.archive.entries:
            self.assertTrue(e.name[:4] in ("BMP_", "JPG_", "SND_", "ETC_"), e.name)
            if e.name.startswith("SND_"):
                self.assertIn(e.loop_mode, (0, 1), e.name)
                self.assertEqual(e.loop_start % 2, 0, e.name)
                self.assertLess(e.loop_start, 2 * e.size, e.name)

    def test_the_names_the_game_looks_up_are_present(self):
        required = ["BMP_BAR", "BMP_BLOCK", "BMP_FONT1", "BMP_NUMBER", "BMP_KEYPAD",
                    "BMP_FRAME_H", "BMP_FRAME_V", "BMP_TITLE", "ETC_DUST", "ETC_ENDROLL"]
        self.assertTrue(self.archive.data_of("BMP_FONT5") or self.archive.data_of("BMP_FONT6"))
        self.assertTrue(self.archive.data_of("BMP_FONT01") or self.archive.data_of("BMP_FONT7"))
        # The sounds the game plays; the second music set (SND_SP...) is optional.
        sounds = ["SND_M000", "SND_M500", "SND_M700", "SND_M900", "SND_MENU", "SND_ROLL",
                  "SND_SE_APPLE_HOUSE", "SND_SE_BREAK", "SND_SE_DANGER", "SND_SE_DECISION",
                  "SND_SE_FALL", "SND_SE_GAMEOVER", "SND_SE_GM", "SND_SE_GRADEUP", "SND_SE_IRS",
                  "SND_SE_LOCK", "SND_SE_MEDAL", "SND_SE_ROUND", "SND_SE_SELECT",
                  "SND_SE_SPEEDUP", "SND_SE_VOICE_GO", "SND_SE_VOICE_READY", "SND_SE_WOW",
                  "SND_SE_WOW2"] + ["SND_SE_BLOCK%d" % d for d in range(1, 8)]
        for name in required + sounds:
            self.assertIsNotNone(self.archive.data_of(name), name)
        self.assertGreaterEqual(len(self.archive.data_of("ETC_DUST")), 65536)
        if self.archive.data_of("BMP_BG_DATA") is None:
            for k in range(10):
                for frame in range(64):
                    self.assertIsNotNone(self.archive.data_of("JPG_M%c00_%.2d" % (48 + k, frame)))

    def test_another_path_string_does_not_decipher_it(self):
        with open(self.path, "rb") as f:
            head = f.read(64 * 1024)
        for other in ("./dravik.dat", "Dravik.dat", "dravik.sav"):
            with self.subTest(key=other):
                with self.assertRaises(ArchiveError):
                    open_bytes(head, other)


SMALL_ITEMS = [
    ("SND_SE_ROUND", bytes(range(256)) * 3, 100, 1),
    ("SND_SE_ROUND1", b"\x12\x34" * 41, 2, 0),
    ("ETC_EMPTY", b"", 0, 0),
    ("BMP_A_NAME_OF_FULL_35_CHARACTERS_XY", os.urandom(5000), 0, 0),
    ("JPG_ODD", b"\xff\xd8 seven", 0, 0),
    ("ETC_DUP", b"first", 0, 0),
    ("ETC_DUP", b"second", 0, 0),
]


class OwnArchive(unittest.TestCase):
    """Archives the independent writer makes, opened by dravik-pack and the game's reader."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, items, key=None):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(build_bytes(items, key if key is not None else name))
        return path

    def expected_rows(self, items):
        rows, offset = [], 0
        for name, payload, loop_start, loop_mode in items:
            rows.append((name, offset, len(payload), loop_start, loop_mode))
            offset += len(payload)
        return rows

    def test_dravik_pack_lists_and_extracts_it_byte_for_byte(self):
        items = [i for i in SMALL_ITEMS if i[0] != "ETC_DUP"]
        path = self.write("small.dat", items)
        self.assertEqual(pack_rows(path), self.expected_rows(items))
        out = os.path.join(self.dir, "out")
        env.run([env.PACK, "extract", path, out])
        for name, payload, _, _ in items:
            with open(os.path.join(out, name), "rb") as f:
                self.assertEqual(f.read(), payload, name)

    def test_the_game_reader_opens_it_and_looks_names_up_exactly(self):
        path = self.write("dravik.dat", SMALL_ITEMS)
        rows, tail = probe_rows(self.dir, "dravik.dat")
        self.assertIsNotNone(rows)
        expected = [r + (zlib.crc32(i[1]),) for r, i in zip(self.expected_rows(SMALL_ITEMS),
                                                          SMALL_ITEMS)]
        # Row 6 is the second ETC_DUP: the probe reaches it only through EntryAt.
        self.assertEqual(rows, expected)
        self.assertEqual(tail, "entry1023 record entry1024 null")
        _, out, _ = env.run([env.PROBE, "lookup", "dravik.dat", "ETC_DUP", "SND_SE_ROUND",
                             "SND_SE_ROUND1", "SND_SE_ROUND2", "ETC_EMPTY"], cwd=self.dir)
        self.assertEqual(out.splitlines(), [
            "ETC_DUP 5 5 data", "SND_SE_ROUND 0 768 data", "SND_SE_ROUND1 1 82 data",
            "SND_SE_ROUND2 65535 0 null", "ETC_EMPTY 2 0 data"])
        self.assertEqual(open_file(path).data_of("ETC_DUP"), b"first")

    def test_fields_that_are_not_read_and_shared_data_do_not_matter(self):
        # Names with bytes after their NUL, a junk word at 48, junk in the four bytes after
        # the directory, entries out of data order and two entries over the same bytes.
        area = bytes(range(40))
        rows = [(b"ETC_A\x00leftover", 10, 5, 0, 1), (b"ETC_B", 0, 10, 8, 0),
                (b"ETC_C", 10, 5, 0, 0), (b"SND_D", 39, 1, 2, 1)]
        image = struct.pack("<I", len(rows))
        for name, offset, size, loop_start, loop_mode in rows:
            image += (name + b"\x00").ljust(36, b"\xee")
            image += struct.pack("<5I", offset, size, loop_start, 0xDEADBEEF, loop_mode)
        image += b"\xff" * 4 + area
        path = os.path.join(self.dir, "dravik.dat")
        with open(path, "wb") as f:
            f.write(build_bytes(None, "dravik.dat", image=image))
        expected = [(n.split(b"\x00")[0].decode(), o, sz, ls, lm) for n, o, sz, ls, lm in rows]
        self.assertEqual(pack_rows(path), expected)
        probed, _ = probe_rows(self.dir, "dravik.dat")
        self.assertEqual(probed, [r + (zlib.crc32(area[r[1]:r[1] + r[2]]),) for r in expected])

    def test_an_empty_archive_opens_with_no_entries(self):
        self.write("dravik.dat", [])
        rows, _ = probe_rows(self.dir, "dravik.dat")
        self.assertEqual(rows, [])
        self.assertEqual(pack_rows(os.path.join(self.dir, "dravik.dat")), [])

    def test_it_is_bound_to_the_path_string_it_was_enciphered_for(self):
        self.write("dravik.dat", SMALL_ITEMS[:2], key="game.dat")
        rows, err = probe_rows(self.dir, "dravik.dat")
        self.assertIsNone(rows)
        self.assertIn("uncompress failed.", err)
        path = os.path.join(self.dir, "dravik.dat")
        self.assertEqual(pack_rows(path, key="game.dat"), self.expected_rows(SMALL_ITEMS[:2]))
        code, _, _ = env.run([env.PACK, "list", path], check=False)
        self.assertNotEqual(code, 0)

    def test_an_archive_that_dravik_pack_builds_reads_back_here(self):
        sources = {"a.bin": os.urandom(3000), "b.bin": b"", "c.bin": b"loop me" * 99}
        for name, payload in sources.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(payload)
        os.mkdir(os.path.join(self.dir, "sub"))
        with open(os.path.join(self.dir, "sub", "list.txt"), "w") as f:
            f.write("# three entries, blank-separated\n\nBMP_A\t../a.bin 0 0\n"
                    "ETC_B  ../b.bin\t0\t0\nSND_C ../c.bin 40 1\n")
        out = os.path.join(self.dir, "built.dat")
        env.run([env.need(env.PACK, "dravik-pack"), "build", out,
                 os.path.join(self.dir, "sub", "list.txt")])
        archive = open_file(out)
        self.assertEqual([e.as_row() for e in archive.entries], [
            ("BMP_A", 0, 3000, 0, 0), ("ETC_B", 3000, 0, 0, 0), ("SND_C", 3000, 693, 40, 1)])
        for name, source in (("BMP_A", "a.bin"), ("ETC_B", "b.bin"), ("SND_C", "c.bin")):
            self.assertEqual(archive.data_of(name), sources[source])
        env.run([env.PACK, "build", out, os.path.join(self.dir, "sub", "list.txt"),
                 "--key", "game.dat"])
        self.assertEqual(open_file(out, key_name="game.dat").data_of("SND_C"), sources["c.bin"])

    def test_the_key_is_the_whole_path_string_not_the_file_name(self):
        path = self.write("dravik.dat", SMALL_ITEMS[:2], key="./dravik.dat")
        rows, err = probe_rows(self.dir, "dravik.dat")
        self.assertIsNone(rows)
        self.assertIn("uncompress failed.", err)
        rows, _ = probe_rows(self.dir, "./dravik.dat")
        self.assertEqual([r[:5] for r in rows], self.expected_rows(SMALL_ITEMS[:2]))
        self.assertEqual(open_file(path, key_name="./dravik.dat").data_of("SND_SE_ROUND1"),
                         SMALL_ITEMS[1][1])

    def test_a_full_directory_opens_and_one_entry_more_is_refused(self):
        full = [("ETC_%04d" % i, bytes([i & 255]), 0, 0) for i in range(1024)]
        self.write("dravik.dat", full)
        rows, tail = probe_rows(self.dir, "dravik.dat")
        self.assertEqual(len(rows), 1024)
        self.assertEqual(rows[1023][:3], ("ETC_1023", 1023, 1))
        self.assertEqual(tail, "entry1023 record entry1024 null")
        # The same image with a well-formed 1025th record after the 1024th.
        image = bytearray(build_image(full))
        struct.pack_into("<I", image, 0, 1025)
        image[4 + 56 * 1024:4 + 56 * 1024] = b"ETC_MORE".ljust(36, b"\x00") + bytes(20)
        with open(os.path.join(self.dir, "dravik.dat"), "wb") as f:
            f.write(build_bytes(None, "dravik.dat", image=bytes(image)))
        rows, _ = probe_rows(self.dir, "dravik.dat")
        self.assertIsNone(rows)

    def test_damaged_files_are_refused_by_both_readers(self):
        good = build_bytes(SMALL_ITEMS[:3], "dravik.dat")
        cases = {
            "truncated to a block": good[:8],
            "not a multiple of eight": good[:-3],
            "empty": b"",
            "last block flipped": good[:-8] + bytes(b ^ 0xFF for b in good[-8:]),
        }
        for label, data in cases.items():
            with self.subTest(label):
                with open(os.path.join(self.dir, "dravik.dat"), "wb") as f:
                    f.write(data)
                rows, _ = probe_rows(self.dir, "dravik.dat")
                self.assertIsNone(rows)
                with self.assertRaises(ArchiveError):
                    open_bytes(data, "dravik.dat")


if __name__ == "__main__":
    env.main()
