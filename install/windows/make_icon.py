#!/usr/bin/env python3
"""Writes a Windows icon file (.ico) that holds the given PNG images as they
are, one entry per image: Windows reads PNG icon images of every size.

Usage: make_icon.py OUT.ico IMAGE.png...
"""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def entry(data, offset):
    """The directory entry of one PNG image stored at offset."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        raise ValueError("not a PNG image")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    # 256 is written as 0; larger images an icon cannot hold.
    if not (1 <= width <= 256 and 1 <= height <= 256):
        raise ValueError(f"{width}x{height} is larger than an icon")
    return struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, depth * channels, len(data), offset)


def main(out, images):
    datas = []
    for name in images:
        with open(name, "rb") as image:
            datas.append(image.read())
    offset = 6 + 16 * len(datas)
    entries = []
    for data in datas:
        entries.append(entry(data, offset))
        offset += len(data)
    with open(out, "wb") as icon:
        icon.write(struct.pack("<HHH", 0, 1, len(datas)))
        icon.write(b"".join(entries))
        icon.write(b"".join(datas))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    try:
        main(sys.argv[1], sys.argv[2:])
    except (OSError, ValueError) as error:
        sys.exit(f"make_icon.py: {error}")
