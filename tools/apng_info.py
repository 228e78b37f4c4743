#!/usr/bin/env python3
"""Reads an animated PNG (APNG) with nothing but Python's own zlib and struct, and prints what
it holds as one JSON object: the canvas size, the play count and each frame's size, offset and
delay. Every chunk's CRC, the sequence numbers and the frame count in acTL are checked; a file
that breaks any rule is reported on stderr with exit status 1.

  tools/apng_info.py FILE                  the summary
  tools/apng_info.py FILE --dump N OUT     also writes frame N (from 0) as raw RGBA rows, top first

Used by the tests as a reader that shares no code with the game's writer, and handy to check
a capture without a browser or an image viewer.
"""

import json
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class BadFile(Exception):
    pass


def chunks(data):
    if not data.startswith(SIGNATURE):
        raise BadFile("no PNG signature")
    at = len(SIGNATURE)
    while at < len(data):
        if at + 12 > len(data):
            raise BadFile(f"a chunk is cut short at byte {at}")
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            raise BadFile(f"chunk {kind!r} at byte {at} runs past the end")
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise BadFile(f"chunk {kind.decode('latin-1')} at byte {at} has a wrong CRC")
        yield kind.decode("latin-1"), body
        at += 12 + length
        if kind == b"IEND":
            if at != len(data):
                raise BadFile("bytes after IEND")
            return
    raise BadFile("no IEND chunk")


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    """The scanlines without their filter bytes, as RGBA rows (8-bit RGB or RGBA only)."""
    stride = width * bpp
    if len(raw) != height * (stride + 1):
        raise BadFile(f"image data of {len(raw)} bytes for {width}x{height}")
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = prev[i]
            upleft = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xff
            elif kind == 2:
                line[i] = (line[i] + up) & 0xff
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xff
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, upleft)) & 0xff
            elif kind != 0:
                raise BadFile(f"row {y} has filter type {kind}")
        prev = line
        if bpp == 4:
            out += line
        else:
            for x in range(width):
                out += line[x * 3:x * 3 + 3] + b"\xff"
    return bytes(out)


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    header = None
    actl = None
    frames = []
    default_image = bytearray()
    expected_sequence = 0
    seen_idat = False
    for kind, body in chunks(data):
        if kind == "IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            header = dict(width=width, height=height, depth=depth, colour=colour, interlace=interlace)
        elif kind == "acTL":
            if seen_idat:
                raise BadFile("acTL after the image data")
            count, plays = struct.unpack(">II", body)
            actl = dict(frames=count, plays=plays)
        elif kind == "fcTL":
            seq, w, h, x, y, num, den, dispose, blend = struct.unpack(">IIIIIHHBB", body)
            if seq != expected_sequence:
                raise BadFile(f"fcTL has sequence number {seq}, not {expected_sequence}")
            expected_sequence += 1
            if x + w > header["width"] or y + h > header["height"]:
                raise BadFile(f"frame {len(frames)} lies outside the canvas")
            frames.append(dict(width=w, height=h, x=x, y=y, delay=[num, den], dispose=dispose, blend=blend,
                               data=bytearray(), default=not seen_idat))
        elif kind == "IDAT":
            seen_idat = True
            default_image += body
            if frames and frames[-1]["default"]:
                frames[-1]["data"] += body
        elif kind == "fdAT":
            (seq,) = struct.unpack(">I", body[:4])
            if seq != expected_sequence:
                raise BadFile(f"fdAT has sequence number {seq}, not {expected_sequence}")
            expected_sequence += 1
            if not frames or frames[-1]["default"]:
                raise BadFile("fdAT with no fcTL of its own before it")
            frames[-1]["data"] += body[4:]
    if header is None:
        raise BadFile("no IHDR")
    if header["depth"] != 8 or header["colour"] not in (2, 6) or header["interlace"] != 0:
        raise BadFile(f"only 8-bit RGB or RGBA, not interlaced, is read here: {header}")
    if actl is None:
        raise BadFile("no acTL: a still PNG")
    if actl["frames"] != len(frames):
        raise BadFile(f"acTL counts {actl['frames']} frames, the file has {len(frames)}")
    if not default_image:
        raise BadFile("no IDAT")
    bpp = CHANNELS[header["colour"]]
    for frame in frames:
        if not frame["data"]:
            raise BadFile("a frame without image data")
        # Every frame is inflated and measured; rows are unfiltered only for a frame asked for.
        frame["raw"] = zlib.decompress(bytes(frame["data"]))
        del frame["data"]
        if len(frame["raw"]) != frame["height"] * (frame["width"] * bpp + 1):
            raise BadFile(f"frame data of {len(frame['raw'])} bytes for {frame['width']}x{frame['height']}")
    return header, actl, frames


def main(argv):
    if len(argv) not in (2, 5) or (len(argv) == 5 and argv[2] != "--dump"):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        header, actl, frames = read(argv[1])
    except (BadFile, zlib.error, struct.error) as e:
        print(f"{argv[1]}: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"{argv[1]}: {e.strerror}", file=sys.stderr)
        return 1
    if len(argv) == 5:
        n = int(argv[3])
        if not 0 <= n < len(frames):
            print(f"{argv[1]}: no frame {n}", file=sys.stderr)
            return 1
        frame = frames[n]
        pixels = unfilter(frame["raw"], frame["width"], frame["height"], CHANNELS[header["colour"]])
        with open(argv[4], "wb") as f:
            f.write(pixels)
    summary = dict(width=header["width"], height=header["height"], plays=actl["plays"],
                   frames=[{k: v for k, v in f.items() if k not in ("raw", "default")} for f in frames])
    print(json.dumps(summary))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
