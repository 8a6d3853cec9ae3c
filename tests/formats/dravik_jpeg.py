"""Independent reader of the background pictures' JPEG structure: the marker segments up to
the scan, and a walk through the entropy-coded scan that checks every Huffman code."""

import struct

ZIGZAG_LEN = 64


class JpegError(Exception):
    pass


class Jpeg:
    def __init__(self, data):
        self.data = data
        self.frame_marker = None
        self.precision = self.width = self.height = 0
        self.components = []        # (id, h, v, quant table)
        self.quant = {}             # table number -> precision (0 = 8-bit)
        self.huffman = {}           # (class, number) -> {(length, code): value}
        self.scan = []              # (id, dc table, ac table)
        self.spectral = None
        self.restart_interval = 0
        self.markers = []
        self._parse()

    def _u16(self, pos):
        if pos + 2 > len(self.data):
            raise JpegError("segment runs past the end")
        return struct.unpack_from(">H", self.data, pos)[0]

    def _parse(self):
        d = self.data
        if d[0:2] != b"\xff\xd8":
            raise JpegError("no start-of-image marker")
        pos = 2
        while True:
            if pos + 4 > len(d) or d[pos] != 0xFF:
                raise JpegError("no marker at %d" % pos)
            marker = d[pos + 1]
            self.markers.append(marker)
            length = self._u16(pos + 2)
            body = d[pos + 4:pos + 2 + length]
            if len(body) != length - 2:
                raise JpegError("segment %02x runs past the end" % marker)
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                if self.frame_marker is not None:
                    raise JpegError("two frame headers")
                self.frame_marker = marker
                self.precision, self.height, self.width, count = struct.unpack_from(">BHHB", body)
                for i in range(count):
                    cid, sampling, q = body[6 + 3 * i:9 + 3 * i]
                    self.components.append((cid, sampling >> 4, sampling & 15, q))
            elif marker == 0xC4:
                i = 0
                while i < len(body):
                    cls_num = body[i]
                    counts = body[i + 1:i + 17]
                    total = sum(counts)
                    values = body[i + 17:i + 17 + total]
                    if len(values) != total:
                        raise JpegError("Huffman table runs past its segment")
                    table, code, k = {}, 0, 0
                    for bits in range(1, 17):
                        for _ in range(counts[bits - 1]):
                            if code >= (1 << bits):
                                raise JpegError("Huffman code lengths overflow")
                            table[(bits, code)] = values[k]
                            code += 1
                            k += 1
                        code <<= 1
                    self.huffman[(cls_num >> 4, cls_num & 15)] = table
                    i += 17 + total
            elif marker == 0xDB:
                i = 0
                while i < len(body):
                    precision, number = body[i] >> 4, body[i] & 15
                    self.quant[number] = precision
                    i += 1 + (64 if precision == 0 else 128)
                if i != len(body):
                    raise JpegError("quantisation segment length")
            elif marker == 0xDD:
                self.restart_interval = self._u16(pos + 4)
            elif marker == 0xDA:
                count = body[0]
                for i in range(count):
                    cid, tables = body[1 + 2 * i:3 + 2 * i]
                    self.scan.append((cid, tables >> 4, tables & 15))
                self.spectral = tuple(body[1 + 2 * count:4 + 2 * count])
                self.scan_start = pos + 2 + length
                return
            elif marker in (0xD8, 0xD9):
                raise JpegError("marker %02x before the scan" % marker)
            pos += 2 + length

    def walk_scan(self):
        """Decodes every block's Huffman codes (no transform) and returns the position of the
        end-of-image marker; raises on an invalid code or a block that overruns 64 entries."""
        d, pos = self.data, self.scan_start
        state = {"buf": 0, "bits": 0, "pos": pos, "marker": None}

        def bit():
            if state["bits"] == 0:
                p = state["pos"]
                if p >= len(d):
                    raise JpegError("scan runs past the end")
                byte = d[p]
                p += 1
                if byte == 0xFF:
                    if p < len(d) and d[p] == 0x00:
                        p += 1
                    else:
                        raise JpegError("marker ff%02x inside the scan data" % d[p])
                state["buf"], state["bits"], state["pos"] = byte, 8, p
            state["bits"] -= 1
            return (state["buf"] >> state["bits"]) & 1

        def decode(table):
            code = 0
            for length in range(1, 17):
                code = (code << 1) | bit()
                value = table.get((length, code))
                if value is not None:
                    return value
            raise JpegError("invalid Huffman code")

        def receive(s):
            for _ in range(s):
                bit()

        comps = {c[0]: c for c in self.components}
        hmax = max(c[1] for c in self.components)
        vmax = max(c[2] for c in self.components)
        mcus_x = -(-self.width // (8 * hmax))
        mcus_y = -(-self.height // (8 * vmax))
        total = mcus_x * mcus_y
        for mcu in range(total):
            for cid, dc, ac in self.scan:
                _, h, v, _ = comps[cid]
                for _ in range(h * v):
                    s = decode(self.huffman[(0, dc)])
                    if s > 11:
                        raise JpegError("DC size %d" % s)
                    receive(s)
                    k = 1
                    while k < 64:
                        rs = decode(self.huffman[(1, ac)])
                        if rs == 0:
                            break
                        k += (rs >> 4) + 1
                        receive(rs & 15)
                    if k > 64:
                        raise JpegError("a block runs past 64 coefficients")
            if self.restart_interval and (mcu + 1) % self.restart_interval == 0 and mcu + 1 < total:
                p = state["pos"]
                state["bits"] = 0
                if d[p] != 0xFF or not 0xD0 <= d[p + 1] <= 0xD7:
                    raise JpegError("restart marker missing after MCU %d" % mcu)
                state["pos"] = p + 2
        p = state["pos"]
        if d[p:p + 2] != b"\xff\xd9":
            raise JpegError("no end-of-image marker right after the scan")
        return p


ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34,
          27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37,
          44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]


def _div(a, b):
    """Integer division truncating toward zero, as the decoder's arithmetic does."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def _butterfly(x):
    x0, x1, x2, x3, x4, x5, x6, x7 = x
    t1 = _div(x1 * 100 - x7 * 502, 512)
    t2 = _div(x5 * 426 - x3 * 284, 512)
    t3 = _div(x3 * 426 + x5 * 284, 512)
    t4 = _div(x1 * 502 + x7 * 100, 512)
    e0 = _div((x0 + x4) * 362, 512)
    e1 = _div((x0 - x4) * 362, 512)
    e2 = _div(x2 * 196 - x6 * 473, 512)
    e3 = _div(x2 * 473 + x6 * 196, 512)
    a, b, c, d = e0 + e3, e0 - e3, t4 + t3, t4 - t3
    f = _div((d - (t1 - t2)) * 362, 512)
    g = _div((d + (t1 - t2)) * 362, 512)
    return (a + c, e1 + e2 + g, e1 - e2 + f, b + (t1 + t2), b - (t1 + t2), e1 - e2 - f,
            e1 + e2 - g, a - c)


def inverse_dct(coefficients):
    work = [0] * 64
    for col in range(8):
        out = _butterfly([4 * coefficients[col + 8 * k] for k in range(8)])
        for k in range(8):
            work[col + 8 * k] = out[k]
    for row in range(8):
        work[8 * row:8 * row + 8] = _butterfly(work[8 * row:8 * row + 8])
    return [_div(v - 8, 16) if v < 0 else _div(v + 8, 16) for v in work]


def _quant_tables(data):
    """The 64 entries of each table as the decoder keeps them (zigzag order, high bytes)."""
    tables, pos = {}, 2
    while pos + 4 <= len(data) and data[pos] == 0xFF and data[pos + 1] != 0xDA:
        length = struct.unpack_from(">H", data, pos + 2)[0]
        if data[pos + 1] == 0xDB:
            i, body = 0, data[pos + 4:pos + 2 + length]
            while i < len(body):
                precision, number = body[i] >> 4, body[i] & 7
                if precision == 0:
                    tables[number] = list(body[i + 1:i + 65])
                    i += 65
                else:
                    tables[number] = [body[i + 1 + 2 * k] for k in range(64)]
                    i += 129
        pos += 2 + length
    return tables


def decode_rgb(jpeg, green="program"):
    """The picture as R, G, B bytes, computed as the game's decoder is described: integer
    inverse DCT, nearest-neighbour upsampling, fixed-point colour conversion. `green` picks
    the green row: "program" (no Cb term) or "t871" (with the Cb term)."""
    quant = _quant_tables(jpeg.data)
    d = jpeg.data
    state = {"buf": 0, "bits": 0, "pos": jpeg.scan_start}

    def bit():
        if state["bits"] == 0:
            p = state["pos"]
            byte = d[p] if p < len(d) else 0
            p += 1
            if byte == 0xFF:
                p += 1
            state["buf"], state["bits"], state["pos"] = byte, 8, p
        state["bits"] -= 1
        return (state["buf"] >> state["bits"]) & 1

    def bits(n):
        v = 0
        for _ in range(n):
            v = (v << 1) | bit()
        return v

    def extend(s):
        if s == 0:
            return 0
        v = bits(s)
        return v if v >> (s - 1) else v - (1 << s) + 1

    def decode(table):
        code = 0
        for length in range(1, 17):
            code = (code << 1) | bit()
            value = table.get((length, code))
            if value is not None:
                return value
        return None

    frame = {c[0]: c for c in jpeg.components}
    comps = []
    for cid, dc, ac in jpeg.scan:
        _, h, v, q = frame[cid]
        comps.append((h, v, quant[q], jpeg.huffman[(0, dc)], jpeg.huffman[(1, ac)]))
    hmax = max(c[1] for c in jpeg.components)
    vmax = max(c[2] for c in jpeg.components)
    mcu_w, mcu_h = 8 * hmax, 8 * vmax
    planes = [[128] * (mcu_w * mcu_h) for _ in range(4)]
    predictors = [0] * len(comps)
    width, height = jpeg.width, jpeg.height
    out = bytearray(width * height * 3)
    for my in range(-(-height // mcu_h)):
        for mx in range(-(-width // mcu_w)):
            for ci, (h, v, q, dc_table, ac_table) in enumerate(comps):
                for bv in range(v):
                    for bh in range(h):
                        coef = [0] * 64
                        s = decode(dc_table)
                        predictors[ci] += extend(s)
                        coef[0] = predictors[ci] * q[0]
                        k = 1
                        while k < 64:
                            rs = decode(ac_table)
                            if not rs:
                                break
                            k += rs >> 4
                            if k < 64:
                                coef[ZIGZAG[k]] = extend(rs & 15) * q[k]
                            k += 1
                        block = inverse_dct(coef)
                        x0, x1 = mcu_w * bh // h, mcu_w * (bh + 1) // h
                        y0, y1 = mcu_h * bv // v, mcu_h * (bv + 1) // v
                        plane = planes[ci]
                        for y in range(y0, y1):
                            src = 8 * (8 * (y - y0) // (y1 - y0))
                            for x in range(x0, x1):
                                plane[y * mcu_w + x] = block[src + 8 * (x - x0) // (x1 - x0)]
            py0, px0 = mcu_h * my, mcu_w * mx
            for y in range(min(mcu_h, height - py0)):
                for x in range(min(mcu_w, width - px0)):
                    i = y * mcu_w + x
                    yy, cb, cr = planes[0][i], planes[1][i], planes[2][i]
                    r = _div(4096 * yy + 5742 * cr, 4096) + 128
                    if green == "program":
                        g = _div(4096 * yy - 2924 * cr, 4096) + 128
                    else:
                        g = _div(4096 * yy - 1410 * cb - 2925 * cr, 4096) + 128
                    b = _div(4096 * yy + 7257 * cb - 4 * cr, 4096) + 128
                    o = ((py0 + y) * width + px0 + x) * 3
                    out[o] = min(255, max(0, r))
                    out[o + 1] = min(255, max(0, g))
                    out[o + 2] = min(255, max(0, b))
    return bytes(out)
