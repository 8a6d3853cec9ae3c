"""Blowfish (little-endian block halves) and RIPEMD-160, written from the algorithms'
public descriptions, for reading and writing the game's resource archive independently."""

import struct

MASK = 0xFFFFFFFF


def _pi_hex_words(count):
    """The first `count` 32-bit words of the hexadecimal fraction of pi (Machin's formula)."""
    bits = count * 32 + 64
    one = 1 << bits

    def arctan_inv(x):
        total = term = one // x
        x2 = x * x
        n = 1
        sign = -1
        while term:
            term //= x2
            n += 2
            total += sign * (term // n)
            sign = -sign
        return total

    pi = 16 * arctan_inv(5) - 4 * arctan_inv(239)
    frac = pi - (3 << bits)
    frac >>= 64
    words = []
    for i in range(count):
        words.append((frac >> (32 * (count - 1 - i))) & MASK)
    return words


_PI_WORDS = _pi_hex_words(18 + 4 * 256)


class Blowfish:
    """Blowfish with the standard schedule; `block_le` selects the archive's convention of
    reading each 8-byte block as two little-endian words, lower address = left half."""

    def __init__(self, key):
        if not 1 <= len(key) <= 56:
            raise ValueError("Blowfish key must be 1..56 bytes")
        p = list(_PI_WORDS[:18])
        s = [list(_PI_WORDS[18 + 256 * i:18 + 256 * (i + 1)]) for i in range(4)]
        k = 0
        for i in range(18):
            word = 0
            for _ in range(4):
                word = (word << 8) | key[k % len(key)]
                k += 1
            p[i] ^= word
        self.p, self.s = p, s
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self.encrypt_words(left, right)
            p[i], p[i + 1] = left, right
        for box in s:
            for i in range(0, 256, 2):
                left, right = self.encrypt_words(left, right)
                box[i], box[i + 1] = left, right

    def encrypt_words(self, left, right):
        p, s0, s1, s2, s3 = self.p, *self.s
        for i in range(16):
            left ^= p[i]
            right ^= ((((s0[left >> 24] + s1[(left >> 16) & 255]) & MASK) ^ s2[(left >> 8) & 255])
                      + s3[left & 255]) & MASK
            left, right = right, left
        left, right = right, left
        right ^= p[16]
        left ^= p[17]
        return left, right

    def decrypt_words(self, left, right):
        p, s0, s1, s2, s3 = self.p, *self.s
        for i in range(17, 1, -1):
            left ^= p[i]
            right ^= ((((s0[left >> 24] + s1[(left >> 16) & 255]) & MASK) ^ s2[(left >> 8) & 255])
                      + s3[left & 255]) & MASK
            left, right = right, left
        left, right = right, left
        right ^= p[1]
        left ^= p[0]
        return left, right

    def encrypt_ecb_le(self, data):
        if len(data) % 8:
            raise ValueError("length must be a multiple of 8")
        out = []
        enc = self.encrypt_words
        for left, right in struct.iter_unpack("<II", data):
            out.extend(enc(left, right))
        return struct.pack("<%dI" % len(out), *out)

    def decrypt_ecb_le(self, data):
        """Decipher whole blocks; the unrolled loop keeps a 5 MB archive within seconds."""
        if len(data) % 8:
            raise ValueError("length must be a multiple of 8")
        p = self.p
        s0, s1, s2, s3 = self.s
        p0, p1 = p[0], p[1]
        rounds = [p[i] for i in range(17, 1, -1)]
        words = struct.unpack("<%dI" % (len(data) // 4), data)
        out = [0] * len(words)
        for j in range(0, len(words), 2):
            left = words[j]
            right = words[j + 1]
            for key in rounds:
                left ^= key
                right ^= ((((s0[left >> 24] + s1[(left >> 16) & 255]) & MASK)
                           ^ s2[(left >> 8) & 255]) + s3[left & 255]) & MASK
                left, right = right, left
            out[j] = right ^ p0
            out[j + 1] = left ^ p1
        return struct.pack("<%dI" % len(out), *out)


# RIPEMD-160 tables: message word order and rotation amounts of the left and right lines.
_R_LEFT = (list(range(16))
           + [7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8]
           + [3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12]
           + [1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2]
           + [4, 0, 5, 9, 7, 12, 2, 10, 14, 1, 3, 8, 11, 6, 15, 13])
_R_RIGHT = ([5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12]
            + [6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2]
            + [15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13]
            + [8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14]
            + [12, 15, 10, 4, 1, 5, 8, 7, 6, 2, 13, 14, 0, 3, 9, 11])
_S_LEFT = ([11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8]
           + [7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12]
           + [11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5]
           + [11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12]
           + [9, 15, 5, 11, 6, 8, 13, 12, 5, 12, 13, 14, 11, 8, 5, 6])
_S_RIGHT = ([8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6]
            + [9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11]
            + [9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5]
            + [15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8]
            + [8, 5, 12, 9, 12, 5, 14, 6, 8, 13, 6, 5, 15, 13, 11, 11])
_K_LEFT = (0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E)
_K_RIGHT = (0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000)


def _f(j, x, y, z):
    if j == 0:
        return x ^ y ^ z
    if j == 1:
        return (x & y) | (~x & z)
    if j == 2:
        return (x | ~y) ^ z
    if j == 3:
        return (x & z) | (y & ~z)
    return x ^ (y | ~z)


def _rol(x, n):
    x &= MASK
    return ((x << n) | (x >> (32 - n))) & MASK


def ripemd160(message):
    h = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0]
    data = bytes(message) + b"\x80"
    data += b"\x00" * ((56 - len(data)) % 64)
    data += struct.pack("<Q", (len(message) * 8) & 0xFFFFFFFFFFFFFFFF)
    for off in range(0, len(data), 64):
        x = struct.unpack("<16I", data[off:off + 64])
        al, bl, cl, dl, el = h
        ar, br, cr, dr, er = h
        for i in range(80):
            j = i // 16
            t = _rol(al + (_f(j, bl, cl, dl) & MASK) + x[_R_LEFT[i]] + _K_LEFT[j], _S_LEFT[i]) + el
            al, el, dl, cl, bl = el, dl, _rol(cl, 10), bl, t & MASK
            t = _rol(ar + (_f(4 - j, br, cr, dr) & MASK) + x[_R_RIGHT[i]] + _K_RIGHT[j], _S_RIGHT[i]) + er
            ar, er, dr, cr, br = er, dr, _rol(cr, 10), br, t & MASK
        t = (h[1] + cl + dr) & MASK
        h[1] = (h[2] + dl + er) & MASK
        h[2] = (h[3] + el + ar) & MASK
        h[3] = (h[4] + al + br) & MASK
        h[4] = (h[0] + bl + cr) & MASK
        h[0] = t
    return struct.pack("<5I", *h)
