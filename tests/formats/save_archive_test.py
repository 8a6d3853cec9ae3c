"""The save archive and its replay records read and written independently: files the game's
code writes read here item by item and field by field; files written here are listed and
replayed by dravik-replay with the demo-list lines computed here."""

import datetime
import os
import re
import struct
import tempfile
import unittest
import zlib

import formats_env as env
import dravik_random
import dravik_save as ds

MODE_NAMES = ["EASY", "NORMAL", "MASTER9CH", "GRADE", "20G", "X", "", ""]


def dealt_sequence(seed, mode):
    first, handed = dravik_random.deal(dravik_random.Xorshift128(seed),
                                       "four" if mode < 2 else "six", 0, 998)
    return [first] + handed + [0]


def sample_record(**fields):
    rec = ds.Record()
    rec.name = b"PLAYER"
    rec.date = (26, 12, 18, 23, 59, 60)
    rec.sequence = dealt_sequence((5, 6, 7, 8), 0)
    rec.runs = ds.record_runs([0] * 30 + [4] * 3 + [16] + [0] * 300)
    for key, value in fields.items():
        setattr(rec, key, value)
    return rec


def zlib_level(stream):
    """FLEVEL of the zlib header: 3 for the best compression (level 9)."""
    return stream[1] >> 6


class Workspace(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def replay_tool(self, *args, check=True):
        return env.run([env.need(env.REPLAY, "dravik-replay")] + list(args), cwd=self.dir,
                       check=check)


class SaveFilesTheGameWrites(Workspace):
    """Save files written by the game's SaveArchive and CReplay, read independently."""

    def record_game(self, save, name, header, sequence, frames):
        script = "%s\n%s\n%s\n%d %s\n" % (name or "-", " ".join(map(str, header)),
                                         " ".join(map(str, sequence)), len(frames),
                                         " ".join(map(str, frames)))
        self.write("game.txt", script.encode("ascii"))
        env.run([env.need(env.PROBE, "formats-probe"), "record", save, "game.txt"], cwd=self.dir)

    def test_a_recorded_game_lands_field_by_field_where_the_record_says(self):
        # mode, start level, start time, roll type, play time, final level, roll frames,
        # score, grade; a name is cut to its first ten characters.
        header = (3, 100, 0, 2, 123456, 999, 3210, 1234567, 19)
        sequence = dealt_sequence((9, 8, 7, 6), 3)
        # 300 idle frames split into 254 + 46 at the start; a value with high bits set
        # shows that only bit 0 of each flag is recorded (0x3C4 records as 0x44).
        frames = [0] * 300 + [1] * 3 + [0x3C4] * 2 + [8] * 600 + [127] * 5 + [0]
        before = datetime.datetime.now()
        self.record_game("game.sav", "ABCDEFGHIJKL", header, sequence, frames)
        items, entries = ds.read_save(self.read("game.sav"))
        self.assertEqual(len(items), 1)
        self.assertEqual(entries[0][1], ds.RECORD_SIZE)
        item = items[0]
        self.assertEqual(item[0:17], ds.MAGIC)
        rec = ds.unpack_record(item)
        self.assertEqual(rec.name, b"ABCDEFGHIJ")
        self.assertEqual((rec.mode, rec.start_level, rec.start_time, rec.roll_type,
                          rec.play_time, rec.final_level, rec.roll_frames, rec.score, rec.grade),
                         header)
        self.assertEqual(rec.sequence, sequence)
        recorded = [0x44 if f == 0x3C4 else f for f in frames]
        expected_runs = ds.record_runs(recorded)
        self.assertEqual(expected_runs[:3], [(0, 254), (0, 45), (1, 2)])
        self.assertEqual(rec.runs[:len(expected_runs)], expected_runs)
        year, month, day, hour, minute, second = rec.date
        stamped = datetime.datetime(2000 + year, month, day, hour, minute, min(second, 59))
        self.assertLess(abs((stamped - before).total_seconds()), 120, "date stamp")
        self.assertEqual(ds.play_runs(rec.runs, len(frames)), recorded)

    def test_recording_stops_after_8192_runs_and_an_empty_name_is_one_nul(self):
        frames = [i % 2 for i in range(9000)]
        self.record_game("long.sav", "", (0, 0, 0, 0, 9000, 12, 0, 0, 0), [1] * 1000, frames)
        item = ds.read_save(self.read("long.sav"))[0][0]
        rec = ds.unpack_record(item)
        self.assertEqual(item[40:51], bytes(11))
        self.assertEqual(rec.runs, ds.record_runs(frames))
        self.assertEqual(rec.runs[8191], (1, 0))

    def test_appends_removals_and_swaps_keep_a_well_formed_file(self):
        records = [ds.pack_record(sample_record(score=i, name=b"P%d" % i)) for i in range(4)]
        for i, rec in enumerate(records):
            self.write("r%d.bin" % i, rec)
        self.replay_tool("import", "g.sav", "r0.bin", "r1.bin", "r2.bin", "r3.bin")
        data = self.read("g.sav")
        items, entries = ds.read_save(data)
        self.assertEqual(items, records)
        self.assertEqual(zlib_level(data[12:14]), 3)
        for offset, _, stored in entries:
            self.assertEqual(zlib_level(data[12 + struct.unpack_from("<I", data, 8)[0] + offset:][:2]), 3)
        # Swap the first two, then remove item 0 (the former item 1, whose bytes lie second
        # in the pool): the pool must close the gap and the table follow.
        probe = env.need(env.PROBE, "formats-probe")
        env.run([probe, "edit", "g.sav", "swap", "0", "1"], cwd=self.dir)
        self.assertEqual(ds.read_save(self.read("g.sav"))[0],
                         [records[1], records[0], records[2], records[3]])
        env.run([probe, "edit", "g.sav", "remove", "0"], cwd=self.dir)
        items, entries = ds.read_save(self.read("g.sav"))
        self.assertEqual(items, [records[0], records[2], records[3]])
        self.assertEqual(entries[0][0], 0, "the first pool item keeps its place")
        for i in range(3):
            _, out, _ = self.replay_tool("export", "g.sav", str(i), "out%d.bin" % i)
            self.assertEqual(self.read("out%d.bin" % i), [records[0], records[2], records[3]][i])

    def test_a_removal_moves_only_the_bytes_behind_the_removed_item(self):
        # Pool order item 2, item 0, item 1: removing item 0 moves item 1 down by item 0's
        # stored size; item 2 keeps offset 0.
        records = [ds.pack_record(sample_record(score=7 * i, name=b"R%d" % i)) for i in range(3)]
        self.write("order.sav", ds.write_save(records, pool_order=[2, 0, 1]))
        _, before = ds.read_save(self.read("order.sav"))
        env.run([env.need(env.PROBE, "formats-probe"), "edit", "order.sav", "remove", "0"],
                cwd=self.dir)
        items, after = ds.read_save(self.read("order.sav"))
        self.assertEqual(items, [records[1], records[2]])
        self.assertEqual(after, [(before[1][0] - before[0][2],) + before[1][1:], before[2]])
        self.assertEqual(after[1][0], 0)

    def test_duplicates_are_removed_by_their_stored_bytes(self):
        a, b = ds.pack_record(sample_record(score=1)), ds.pack_record(sample_record(score=2))
        self.write("d.sav", ds.write_save([a, b, a, a, b]))
        _, out, _ = env.run([env.need(env.PROBE, "formats-probe"), "edit", "d.sav", "dedupe"],
                            cwd=self.dir)
        self.assertEqual(out.split(), ["result", "1"])
        self.assertEqual(ds.read_save(self.read("d.sav"))[0], [a, b])


class SaveFilesWrittenHere(Workspace):
    """Save files of the independent writer, as dravik-replay lists, exports and replays them."""

    def modes_ini(self):
        lines = ["mode%d=%s" % (i + 1, MODE_NAMES[i]) for i in range(6)]
        return self.write("modes.ini", ("\n".join(lines) + "\n").encode("ascii"))

    def test_the_demo_list_lines_are_the_ones_computed_from_the_records(self):
        foreign = bytearray(ds.pack_record(sample_record()))
        foreign[15] = ord("6")
        cases = [
            sample_record(name=b""),
            sample_record(name=b"ABCDEFGHIJ", mode=3, grade=19, final_level=999, play_time=3600),
            sample_record(mode=3, grade=9, start_level=500, final_level=512, play_time=59),
            sample_record(mode=0, grade=5, play_time=216000 * 2 - 1, date=(8, 2, 29, 0, 0, 0)),
            sample_record(mode=2, final_level=1),
            sample_record(mode=5, name=b"\x82\xa0\x82\xa2"),
            sample_record(mode=6),
            sample_record(mode=7, grade=18),
        ]
        items = [ds.pack_record(rec, filler=0xA5) for rec in cases]
        items.insert(3, bytes(foreign))
        items.insert(5, ds.pack_record(cases[0]) + b"\x00")  # larger than a record
        items.insert(6, b"")
        # The pool need not be in list order.
        order = list(reversed(range(len(items))))
        self.write("demo.sav", ds.write_save(items, pool_order=order))
        _, out, _ = self.replay_tool("list", "demo.sav", "--modes", self.modes_ini())
        expected = [ds.list_line(n, item, MODE_NAMES) for n, item in enumerate(items)]
        self.assertEqual(out.splitlines(), expected)
        # Two lines worked by hand: an empty name leaves ten blanks before the grade column.
        self.assertEqual(expected[0], "  0" + " " * 10 + "    EASY      0-  0 00:00:00 2026/12/18")
        self.assertEqual(expected[2], "  2 PLAYER    S1 GRADE   500-512 00:00:98 2026/12/18")
        self.assertEqual(expected[3], "  3           EMPTY")

    def test_damaged_save_files_are_refused_without_harm(self):
        good = ds.write_save([ds.pack_record(sample_record(score=s)) for s in (1, 2)])
        count, used, table_size = struct.unpack_from("<iiI", good, 0)
        table = zlib.decompress(good[12:12 + table_size])

        def with_header(c, u, t, rest=None):
            return struct.pack("<iiI", c, u, t) + (good[12:] if rest is None else rest)

        short_table = zlib.compress(table[:12], 9)
        cases = {
            "cut in the pool": good[:-10],
            "cut in the header": good[:7],
            "count above 1024": with_header(5000, used, table_size),
            "negative count": with_header(-1, used, table_size),
            "used above the pool": with_header(count, 3000000, table_size),
            "table length past the file": with_header(count, used, len(good)),
            "table shorter than the count": with_header(count, used, len(short_table),
                                                        short_table + good[12 + table_size:]),
            "entry past the pool": with_header(1, used, len(zlib.compress(
                struct.pack("<3I", used - 4, 17024, 100), 9)), zlib.compress(
                struct.pack("<3I", used - 4, 17024, 100), 9) + good[12 + table_size:]),
        }
        for label, data in cases.items():
            with self.subTest(label):
                self.write("bad.sav", data)
                code, out, err = self.replay_tool("list", "bad.sav", check=False)
                self.assertNotEqual(code, 0, out)
                self.assertLess(code, 128, "ended by a signal")
                self.assertEqual(self.read("bad.sav"), data, "a damaged file stays as it was")

    def test_an_empty_save_file_written_here_takes_imports(self):
        self.write("empty.sav", ds.write_save([]))
        _, out, _ = self.replay_tool("list", "empty.sav")
        self.assertEqual(out.strip(), "")
        record = ds.pack_record(sample_record())
        self.write("one.bin", record)
        self.replay_tool("import", "empty.sav", "one.bin")
        self.assertEqual(ds.read_save(self.read("empty.sav"))[0], [record])

    def test_exports_are_the_items_and_imports_extend_the_file_written_here(self):
        items = [ds.pack_record(sample_record(score=s)) for s in (10, 20, 30)]
        self.write("mine.sav", ds.write_save(items, pool_order=[2, 0, 1]))
        for n, item in enumerate(items):
            self.replay_tool("export", "mine.sav", str(n), "e%d.bin" % n)
            self.assertEqual(self.read("e%d.bin" % n), item)
        extra = ds.pack_record(sample_record(score=40, name=b"NEW"))
        self.write("extra.bin", extra)
        self.replay_tool("import", "mine.sav", "extra.bin")
        self.assertEqual(ds.read_save(self.read("mine.sav"))[0], items + [extra])

    def test_records_written_here_replay_to_the_results_they_state(self):
        # A game of idle input ends the same way however often it is replayed; the first
        # pass learns its results, the second stores them and must verify.
        pattern = re.compile(r"level +(\d+) +(\d+) +score +(\d+) +(\d+) +time (\S+) (\S+)"
                             r" +grade (\S+) +(\S+) +roll +(\d+) +(\d+) +(\w+)")
        for mode in (0, 2, 3, 4):
            with self.subTest(mode=mode):
                frames = ([0] * 90 + [4] * 2 + [0] * 40 + [16] + [0] * 400) * 30
                rec = sample_record(mode=mode, sequence=dealt_sequence((3, 1, 4, mode + 1), mode),
                                    runs=ds.record_runs(frames), play_time=0, final_level=0,
                                    score=0, grade=0)
                self.write("v.sav", ds.write_save([ds.pack_record(rec)]))
                code, out, _ = self.replay_tool("verify", "v.sav", check=False)
                m = pattern.search(out)
                self.assertIsNotNone(m, out)
                self.assertEqual(m.group(11), "MISMATCH")
                minutes, seconds, hundredths = map(int, m.group(6).split(":"))
                frame = [f for f in range(60) if f * 100 // 60 == hundredths][0]
                rec.play_time = minutes * 3600 + seconds * 60 + frame
                self.assertGreater(rec.play_time, 0)
                self.assertLess(rec.play_time, len(frames))
                rec.final_level, rec.score = int(m.group(2)), int(m.group(4))
                rec.grade = ds.GRADE_NAMES.index(m.group(8).ljust(2))
                rec.roll_frames = int(m.group(10))
                self.write("v.sav", ds.write_save([ds.pack_record(rec)]))
                code, out, _ = self.replay_tool("verify", "v.sav", check=False)
                self.assertEqual((code, pattern.search(out).group(11)), (0, "OK"), out)


if __name__ == "__main__":
    env.main()
