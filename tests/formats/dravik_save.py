"""Independent reader and writer of the save archive (dravik.sav) and of the replay record
that is its only kind of item, with the demo-list line computed from a record."""

import struct
import zlib

RECORD_SIZE = 17024
MAGIC = b"Replay File V1.7\x00"
POOL_CAPACITY = 2097152
MAX_ITEMS = 1024
GRADE_NAMES = ["9 ", "8 ", "7 ", "6 ", "5 ", "4 ", "3 ", "2 ", "1 ", "S1", "S2", "S3", "S4",
               "S5", "S6", "S7", "S8", "S9", "M ", "GM"]


class SaveError(Exception):
    pass


# ---- save archive -------------------------------------------------------------------------

def read_save(data):
    """Items of a save file, in list order, each inflated and checked against its entry."""
    if len(data) < 12:
        raise SaveError("save file shorter than its header")
    count, used, table_size = struct.unpack_from("<iiI", data, 0)
    if not 0 <= count <= MAX_ITEMS or not 0 <= used <= POOL_CAPACITY:
        raise SaveError("count %d or used %d out of range" % (count, used))
    if 12 + table_size + used != len(data):
        raise SaveError("file is %d bytes, header says %d" % (len(data), 12 + table_size + used))
    table = zlib.decompress(data[12:12 + table_size])
    if len(table) != 12 * count:
        raise SaveError("entry table is %d bytes for %d items" % (len(table), count))
    pool = data[12 + table_size:]
    entries = [struct.unpack_from("<3I", table, 12 * i) for i in range(count)]
    spans = sorted((off, off + stored) for off, _, stored in entries)
    position = 0
    for start, end in spans:
        if start != position:
            raise SaveError("pool has a gap or an overlap at %d" % position)
        position = end
    if position != used:
        raise SaveError("items fill %d pool bytes, used is %d" % (position, used))
    items = []
    for i, (off, plain_size, stored) in enumerate(entries):
        stream = pool[off:off + stored]
        inflater = zlib.decompressobj()
        plain = inflater.decompress(stream)
        if not inflater.eof or inflater.unused_data:
            raise SaveError("item %d is not exactly one zlib stream" % i)
        if len(plain) != plain_size:
            raise SaveError("item %d inflates to %d, entry says %d" % (i, len(plain), plain_size))
        items.append(plain)
    return items, entries


def write_save(items, pool_order=None):
    """A save file of the items; pool_order lists item indexes in the order their streams
    are laid out in the pool (list order by default), as a store may hold them."""
    streams = [zlib.compress(item, 9) for item in items]
    order = list(range(len(items))) if pool_order is None else list(pool_order)
    if sorted(order) != list(range(len(items))):
        raise SaveError("pool order must be a permutation of the items")
    offsets = [0] * len(items)
    pool = b""
    for i in order:
        offsets[i] = len(pool)
        pool += streams[i]
    table = b"".join(struct.pack("<3I", offsets[i], len(items[i]), len(streams[i]))
                     for i in range(len(items)))
    packed_table = zlib.compress(table, 9)
    return struct.pack("<iiI", len(items), len(pool), len(packed_table)) + packed_table + pool


# ---- replay record --------------------------------------------------------------------------

class Record:
    def __init__(self):
        self.date = (8, 1, 1, 0, 0, 0)     # year mod 100, month, day, hour, minute, second
        self.name = b""
        self.mode = 0
        self.start_level = 0
        self.start_time = 0
        self.final_level = 0
        self.play_time = 0
        self.roll_type = 0
        self.grade = 0
        self.roll_frames = 0
        self.score = 0
        self.sequence = [0] * 1000
        self.runs = []                     # (flags, byte 1) pairs, at most 8192


def pack_record(rec, filler=0):
    """17024 bytes; `filler` goes into the bytes of no meaning, which a reader must ignore."""
    out = bytearray([filler]) * RECORD_SIZE
    out[0:17] = MAGIC
    out[34:40] = bytes(rec.date)
    name = rec.name[:10]
    out[40:51] = name + b"\x00" * (11 - len(name))
    struct.pack_into("<iiiii", out, 56, rec.mode, rec.start_level, rec.start_time,
                     rec.final_level, rec.play_time)
    struct.pack_into("<hhii", out, 76, rec.roll_type, rec.grade, rec.roll_frames, rec.score)
    for k in range(500):
        out[128 + k] = ((rec.sequence[2 * k] & 15) << 4) | (rec.sequence[2 * k + 1] & 15)
    if len(rec.runs) > 8192:
        raise SaveError("more than 8192 runs")
    for i, (flags, count) in enumerate(rec.runs):
        out[640 + 2 * i] = flags & 127
        out[641 + 2 * i] = count
    return bytes(out)


def unpack_record(data):
    if len(data) != RECORD_SIZE:
        raise SaveError("record is %d bytes" % len(data))
    if data[0:17] != MAGIC:
        raise SaveError("no replay magic")
    rec = Record()
    rec.date = tuple(data[34:40])
    rec.name = data[40:51].split(b"\x00", 1)[0]
    rec.mode, rec.start_level, rec.start_time, rec.final_level, rec.play_time = \
        struct.unpack_from("<iiiii", data, 56)
    rec.roll_type, rec.grade, rec.roll_frames, rec.score = struct.unpack_from("<hhii", data, 76)
    rec.sequence = []
    for k in range(500):
        rec.sequence += [data[128 + k] >> 4, data[128 + k] & 15]
    rec.runs = [(data[640 + 2 * i], data[641 + 2 * i]) for i in range(8192)]
    return rec


def record_runs(frames):
    """The run stream a recording of these per-frame flag values stores, closed by the
    all-keys frame at game over: the first run keeps its true length, later runs length-1."""
    runs = []
    run_value, run_counter = None, 1
    for v in list(frames) + [127]:
        if len(runs) >= 8192:
            break
        if not runs and run_counter == 1 and run_value is None:
            run_value = v
        if v != run_value or run_counter == 255:
            runs.append((run_value, run_counter - 1))
            run_value, run_counter = v, 0
        run_counter += 1
    return runs


def play_runs(runs, frames):
    """Flags handed out by playback: one call before the first frame, then one per frame."""
    out = []
    index, counter = 0, 1
    for _ in range(frames + 1):
        flags, length = runs[index] if index < len(runs) else (0, 255)
        out.append(flags)
        if counter > length:
            index, counter = index + 1, 1
        else:
            counter += 1
    return out[1:]


def time_text(frames):
    return "%.2d:%.2d:%.2d" % (frames // 3600, (frames // 60) % 60, ((frames % 60) * 100) // 60)


def list_line(number, item, mode_names):
    """The demo-list line of item `number` (None or a foreign item lists as EMPTY)."""
    line = "%3d" % number
    if item is None or len(item) > RECORD_SIZE or item[0:17] != MAGIC:
        return line + "           EMPTY"
    item = item + b"\x00" * (RECORD_SIZE - len(item))
    rec = unpack_record(item)
    name = rec.name[:9].decode("latin-1")
    line += " %-9s" % name
    if rec.mode == 3:
        line += " %2s" % GRADE_NAMES[rec.grade]
    else:
        line += "   "
    mode_name = mode_names[rec.mode] if 0 <= rec.mode < len(mode_names) else ""
    line += " %-7s" % mode_name
    line += " %3d-%3d" % (rec.start_level, rec.final_level)
    line += " " + time_text(rec.play_time)
    line += " 20%.2d/%.2d/%.2d" % rec.date[0:3]
    return line
