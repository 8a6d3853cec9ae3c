"""The random-state file dravik.nv and the pieces dealt from it, modelled independently
(xorshift128 plus the history rule) and compared with the game's generator and queue."""

import os
import struct
import tempfile
import unittest

import formats_env as env
from dravik_random import Xorshift128, deal

# (state file bytes or None for no file, start kind, start level)
CASES = [
    (None, "four", 0),
    (b"\x01\x02\x03\x04\x05", "four", 0),
    ((0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0x4B5A6978), "four", 0),
    ((0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0x4B5A6978), "six", 0),
    ((0xDEADBEEF, 1, 2, 3), "six", 500),
    ((1, 1, 1, 1), "four", 100),
    ((0, 0, 0, 0), "six", 3),
    (struct.pack("<4I", 7, 8, 9, 10) + b"trailing", "six", 0),
]


class RandomStateFile(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.nv = os.path.join(self.tmp.name, "dravik.nv")

    def tearDown(self):
        self.tmp.cleanup()

    def probe(self, kind, level, count, save=None):
        args = [env.need(env.PROBE, "formats-probe"), "pieces", self.nv, kind, str(level),
                str(count)]
        if save:
            args.append(save)
        _, out, _ = env.run(args)
        lines = dict(line.split(" ", 1) for line in out.splitlines())
        return (int(lines["file"]), int(lines["entry0"]), [int(p) for p in lines["next"].split()],
                tuple(int(w, 16) for w in lines["state"].split()))

    def test_pieces_dealt_from_a_state_file_match_the_model(self):
        for content, kind, level in CASES:
            with self.subTest(content=content, kind=kind, level=level):
                if os.path.exists(self.nv):
                    os.remove(self.nv)
                if content is not None:
                    if isinstance(content, tuple):
                        content = struct.pack("<4I", *content)
                    with open(self.nv, "wb") as f:
                        f.write(content)
                # A file shorter than 16 bytes counts as none: the default seed is used.
                from_file = content is not None and len(content) >= 16
                rng = Xorshift128.from_state_file(content) if from_file else Xorshift128()
                first, handed = deal(rng, kind, level, 200)
                got = self.probe(kind, level, 200)
                self.assertEqual(got, (int(from_file), first, handed, rng.state()))
                if level == 0:
                    self.assertNotIn(first, (0, 3, 4))

    def test_sixteen_zero_bytes_deal_only_o_pieces(self):
        with open(self.nv, "wb") as f:
            f.write(bytes(16))
        _, first, handed, _ = self.probe("four", 1, 50)
        self.assertEqual([first] + handed, [0] * 51)

    def test_the_saved_file_holds_the_next_four_raw_numbers(self):
        words = (0xCAFEBABE, 0x0BADF00D, 0x13579BDF, 0x2468ACE0)
        with open(self.nv, "wb") as f:
            f.write(struct.pack("<4I", *words))
        saved = os.path.join(self.tmp.name, "next.nv")
        rng = Xorshift128(words)
        deal(rng, "six", 0, 30)
        expected = rng.save_bytes()
        self.probe("six", 0, 30, save=saved)
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), expected)
        # The next run continues the same stream from the words it reads.
        self.assertEqual(Xorshift128.from_state_file(expected).state(), rng.state())


if __name__ == "__main__":
    env.main()
