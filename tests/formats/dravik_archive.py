"""Independent reader and writer of the resource archive: a Blowfish-enciphered (little-endian
halves, key = RIPEMD-160 of the path string) zlib stream of a directory of 56-byte entries."""

import os
import struct
import zlib
from concurrent.futures import ProcessPoolExecutor

from dravik_crypto import Blowfish, ripemd160

ENTRY_SIZE = 56
MAX_ENTRIES = 1024


class ArchiveError(Exception):
    pass


class Entry:
    def __init__(self, name, offset, size, loop_start=0, loop_mode=0, unused=0):
        self.name, self.offset, self.size = name, offset, size
        self.loop_start, self.loop_mode, self.unused = loop_start, loop_mode, unused

    def as_row(self):
        return (self.name, self.offset, self.size, self.loop_start, self.loop_mode)


def key_for(path_string):
    return ripemd160(path_string.encode("latin-1"))


def _decrypt_chunk(args):
    key, chunk = args
    return Blowfish(key).decrypt_ecb_le(chunk)


def decipher(key, data, workers=4):
    """ECB has no chaining, so the blocks are split over a few processes."""
    if len(data) < 8 or len(data) % 8:
        raise ArchiveError("enciphered length %d is not a positive multiple of 8" % len(data))
    if len(data) < 256 * 1024 or workers <= 1:
        return Blowfish(key).decrypt_ecb_le(data)
    step = -(-len(data) // workers // 8) * 8
    chunks = [(key, data[i:i + step]) for i in range(0, len(data), step)]
    with ProcessPoolExecutor(max_workers=workers) as pool:
        return b"".join(pool.map(_decrypt_chunk, chunks))


def parse_image(image):
    """Directory of an inflated image; returns (entries, data-area offset)."""
    if len(image) < 4:
        raise ArchiveError("inflated image shorter than its entry count")
    (count,) = struct.unpack_from("<I", image, 0)
    if count > MAX_ENTRIES:
        raise ArchiveError("entry count %d above %d" % (count, MAX_ENTRIES))
    data_start = 8 + ENTRY_SIZE * count
    if len(image) < data_start:
        raise ArchiveError("inflated image shorter than its directory")
    entries = []
    for i in range(count):
        raw = image[4 + ENTRY_SIZE * i:4 + ENTRY_SIZE * (i + 1)]
        name_field = raw[:36]
        if b"\x00" not in name_field:
            raise ArchiveError("entry %d: name not NUL-terminated" % i)
        name = name_field.split(b"\x00", 1)[0].decode("ascii")
        offset, size, loop_start, unused, loop_mode = struct.unpack_from("<5I", raw, 36)
        if data_start + offset + size > len(image):
            raise ArchiveError("entry %d (%s) reaches past the image" % (i, name))
        entries.append(Entry(name, offset, size, loop_start, loop_mode, unused))
    return entries, data_start


class Archive:
    def __init__(self, entries, image, data_start, plain_header):
        self.entries, self.image, self.data_start = entries, image, data_start
        self.inflated_size, self.compressed_size = plain_header

    def index_of(self, name):
        for i, e in enumerate(self.entries):
            if e.name == name:
                return i
        return 65535

    def data_of(self, name):
        i = self.index_of(name)
        if i == 65535:
            return None
        e = self.entries[i]
        start = self.data_start + e.offset
        return self.image[start:start + e.size]


def open_bytes(data, path_string):
    plain = decipher(key_for(path_string), data)
    inflated_size, compressed_size = struct.unpack_from("<II", plain, 0)
    if 8 + compressed_size > len(plain):
        raise ArchiveError("compressed size %d beyond the file" % compressed_size)
    if any(plain[8 + compressed_size:]):
        raise ArchiveError("padding after the zlib stream is not zero")
    try:
        inflater = zlib.decompressobj()
        image = inflater.decompress(plain[8:8 + compressed_size], inflated_size + 1)
    except zlib.error as exc:
        raise ArchiveError("uncompress failed: %s" % exc)
    if len(image) != inflated_size or not inflater.eof:
        raise ArchiveError("stream inflates to %d bytes, header says %d" % (len(image), inflated_size))
    if inflater.unused_data:
        raise ArchiveError("bytes after the zlib stream inside its stated size")
    entries, data_start = parse_image(image)
    return Archive(entries, image, data_start, (inflated_size, compressed_size))


def open_file(path, key_name=None):
    with open(path, "rb") as f:
        data = f.read()
    return open_bytes(data, key_name if key_name is not None else os.path.basename(path))


def build_image(items):
    """items: list of (name, payload bytes, loop_start, loop_mode), stored back to back."""
    if len(items) > MAX_ENTRIES:
        raise ArchiveError("too many entries")
    directory = b""
    area = b""
    for name, payload, loop_start, loop_mode in items:
        raw_name = name.encode("ascii")
        if len(raw_name) > 35:
            raise ArchiveError("name too long: %s" % name)
        directory += raw_name.ljust(36, b"\x00")
        directory += struct.pack("<5I", len(area), len(payload), loop_start, 0, loop_mode)
        area += payload
    return struct.pack("<I", len(items)) + directory + b"\x00" * 4 + area


def build_bytes(items, path_string, level=9, image=None):
    """The enciphered file of the items, or of a ready-made inflated image."""
    if image is None:
        image = build_image(items)
    stream = zlib.compress(image, level)
    plain = struct.pack("<II", len(image), len(stream)) + stream
    plain += b"\x00" * (-len(plain) % 8)
    return Blowfish(key_for(path_string)).encrypt_ecb_le(plain)
