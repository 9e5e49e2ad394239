#!/usr/bin/env python3
"""Writes PNG fixtures with zlib and raw chunks, sharing no code with the engine's decoder.

Usage: png_fixtures.py OUTDIR

OUTDIR/good/NAME.png    a valid picture
OUTDIR/good/NAME.rgba   the RGBA8 samples a loader must give for it (16-bit: high byte; 1/2/4-bit:
                        scaled to 0..255; tRNS: alpha 0 where it matches, else 255)
OUTDIR/good.txt         one line per picture: NAME WIDTH HEIGHT
OUTDIR/broken/NAME.png  files a loader must refuse
"""
import os
import struct
import sys
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data, crc=None):
    body = kind + data
    value = zlib.crc32(body) & 0xFFFFFFFF if crc is None else crc
    return struct.pack(">I", len(data)) + body + struct.pack(">I", value)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp):
    """Filters each row with type (row number mod 5), so every filter is exercised."""
    out = bytearray()
    prev = bytes(len(rows[0])) if rows else b""
    for y, row in enumerate(rows):
        kind = y % 5
        out.append(kind)
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            out.append((x - pred) & 0xFF)
        prev = row
    return bytes(out)


def pack_row(samples, depth):
    """Samples of one row (ints) packed at the bit depth, big-endian as PNG stores them."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(samples), per_byte):
        byte = 0
        group = samples[i:i + per_byte]
        for j, s in enumerate(group):
            byte |= s << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


def image_data(pixels, width, height, colour, depth, interlaced):
    """pixels[y][x] is a tuple of samples; returns the filtered, uncompressed IDAT payload."""
    channels = CHANNELS[colour]
    bpp = max(1, channels * depth // 8)
    if not interlaced:
        rows = [pack_row([s for p in pixels[y] for s in p], depth) for y in range(height)]
        return filter_rows(rows, bpp)
    out = b""
    for x0, y0, dx, dy in ADAM7:
        xs = list(range(x0, width, dx))
        ys = list(range(y0, height, dy))
        if not xs or not ys:
            continue
        rows = [pack_row([s for x in xs for s in pixels[y][x]], depth) for y in ys]
        out += filter_rows(rows, bpp)
    return out


def png_file(width, height, colour, depth, interlaced, pixels, palette=None, trns=None, gama=None):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if gama is not None:
        out += chunk(b"gAMA", struct.pack(">I", gama))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    data = zlib.compress(image_data(pixels, width, height, colour, depth, interlaced), 9)
    # Two IDAT chunks: a decoder must join them.
    half = len(data) // 2
    out += chunk(b"IDAT", data[:half]) + chunk(b"IDAT", data[half:])
    out += chunk(b"tEXt", b"Comment\x00made by the fixture writer")
    return out + chunk(b"IEND", b"")


class Random:
    def __init__(self, seed):
        self.state = seed

    def next(self, limit):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % limit


def to8(sample, depth):
    if depth == 16:
        return sample >> 8
    return sample * 255 // ((1 << depth) - 1)


def make_case(colour, depth, interlaced, with_trns, gama, seed):
    width, height = 13, 11  # odd sizes: partial bytes per row and every Adam7 pass partly filled
    rnd = Random(seed)
    top = (1 << depth) - 1
    palette = trns = None
    if colour == 3:
        count = min(1 << depth, 40)
        palette = [(rnd.next(256), rnd.next(256), rnd.next(256)) for _ in range(count)]
        pixels = [[(rnd.next(count),) for _ in range(width)] for _ in range(height)]
        if with_trns:
            # Fewer alpha entries than colours: the rest stay opaque.
            alphas = [rnd.next(256) for _ in range(max(1, count - 1))]
            trns = bytes(alphas)
        expected = bytearray()
        for row in pixels:
            for (index,) in row:
                r, g, b = palette[index]
                a = trns[index] if trns is not None and index < len(trns) else 255
                expected += bytes((r, g, b, a))
        return width, height, png_file(width, height, colour, depth, interlaced, pixels, palette, trns, gama), expected

    channels = CHANNELS[colour]
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            if depth == 16:
                # High and low bytes differ, so a decoder that keeps the wrong one shows.
                row.append(tuple(((rnd.next(256) << 8) | rnd.next(256)) for _ in range(channels)))
            else:
                row.append(tuple(rnd.next(top + 1) for _ in range(channels)))
        pixels.append(row)
    key = None
    if with_trns:
        key = pixels[2][3][:3] if colour == 2 else pixels[2][3][:1]
        for y, x in ((5, 7), (10, 12), (0, 0)):
            pixels[y][x] = key
        trns = b"".join(struct.pack(">H", s) for s in key)
        if depth == 16:
            # A pixel equal to the key in its high bytes only must stay opaque.
            near = tuple((s & 0xFF00) | ((s + 1) & 0xFF) for s in key)
            pixels[4][4] = near
    expected = bytearray()
    for row in pixels:
        for p in row:
            if colour in (0, 4):
                grey = to8(p[0], depth)
                rgb = (grey, grey, grey)
            else:
                rgb = tuple(to8(s, depth) for s in p[:3])
            if colour in (4, 6):
                alpha = to8(p[-1], depth)
            elif key is not None:
                alpha = 0 if p == key else 255
            else:
                alpha = 255
            expected += bytes(rgb + (alpha,))
    return width, height, png_file(width, height, colour, depth, interlaced, pixels, None, trns, gama), expected


def good_cases():
    depths = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
    names = {0: "grey", 2: "rgb", 3: "palette", 4: "greyalpha", 6: "rgba"}
    for colour, bit_depths in depths.items():
        for depth in bit_depths:
            for interlaced in (False, True):
                for with_trns in (False, True) if colour in (0, 2, 3) else (False,):
                    # Twins (interlaced or not, with gAMA or not) hold the same samples.
                    seed = colour * 100 + depth * 2 + int(with_trns) + 1
                    # Gamma 1.0 and 1/2.2: either would change the samples if a decoder applied it.
                    for gama in (None, 45455 if interlaced else 100000):
                        name = "%s%d%s%s%s" % (names[colour], depth, "-interlaced" if interlaced else "",
                                               "-trns" if with_trns else "",
                                               "" if gama is None else "-gama%d" % gama)
                        yield (name,) + make_case(colour, depth, interlaced, with_trns, gama, seed)


def chunks_of(data):
    at = 8
    out = []
    while at < len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        out.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
        at += 12 + length
    return out


def join(chunks, bad_crc_at=None):
    """The chunks after a signature; the chunk at index bad_crc_at gets a wrong checksum."""
    out = b"\x89PNG\r\n\x1a\n"
    for i, (kind, data) in enumerate(chunks):
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
        out += chunk(kind, data, crc ^ 0x100 if i == bad_crc_at else crc)
    return out


def broken_cases(base, palette_base):
    parts = chunks_of(base)
    index = lambda chunks, kind: [i for i, (k, _) in enumerate(chunks) if k == kind][0]
    idat = index(parts, b"IDAT")
    yield "bad-crc-ihdr", join(parts, 0)
    yield "bad-crc-idat", join(parts, idat)
    yield "bad-crc-text", join(parts, index(parts, b"tEXt"))
    # The compressed stream's own checksum (Adler-32, its last byte) wrong, every chunk's CRC right.
    stream = b"".join(d for k, d in parts if k == b"IDAT")
    others = [p for p in parts if p[0] != b"IDAT"]
    yield "bad-adler32", join(others[:1] + [(b"IDAT", stream[:-1] + bytes([stream[-1] ^ 1]))] + others[1:])
    yield "truncated-in-idat", base[:len(base) // 2]
    yield "truncated-before-iend", base[:-12]
    yield "signature-only", base[:8]
    yield "idat-before-ihdr", join([parts[idat]] + parts[:idat] + parts[idat + 1:])
    yield "no-ihdr", join(parts[1:])
    pparts = chunks_of(palette_base)
    plte = index(pparts, b"PLTE")
    last_idat = max(i for i, (k, _) in enumerate(pparts) if k == b"IDAT")
    moved = pparts[:plte] + pparts[plte + 1:last_idat + 1] + [pparts[plte]] + pparts[last_idat + 1:]
    yield "plte-after-idat", join(moved)
    yield "palette-without-plte", join(pparts[:plte] + pparts[plte + 1:])
    kind, ihdr = parts[0]
    for name, w, h in (("huge-claimed-size", 100000, 100000), ("wider-than-allowed", 8193, 1),
                       ("zero-width", 0, 11)):
        yield name, join([(kind, struct.pack(">II", w, h) + ihdr[8:])] + parts[1:])


def main():
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "good"), exist_ok=True)
    os.makedirs(os.path.join(out, "broken"), exist_ok=True)
    listing = []
    files = {}
    for name, width, height, data, expected in good_cases():
        assert len(expected) == width * height * 4
        files[name] = data
        with open(os.path.join(out, "good", name + ".png"), "wb") as f:
            f.write(data)
        with open(os.path.join(out, "good", name + ".rgba"), "wb") as f:
            f.write(expected)
        listing.append("%s %d %d" % (name, width, height))
    with open(os.path.join(out, "good.txt"), "w") as f:
        f.write("\n".join(listing) + "\n")
    for name, data in broken_cases(files["rgba8"], files["palette8-trns"]):
        with open(os.path.join(out, "broken", name + ".png"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
