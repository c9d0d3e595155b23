#!/usr/bin/python3
"""Makes the program's icons from icons/velkora.svg.

Run from anywhere: tools/make_icons.py. Needs rsvg-convert (librsvg2-bin).
Every image is rendered once per size and re-encoded by png_rgba, so running
this twice gives the same bytes on the same renderer.
"""

import pathlib
import struct
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import png_rgba  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
ICONS = ROOT / "icons"
ARTWORK = ICONS / "velkora.svg"

PNG_FILES = {"32x32.png": 32, "128x128.png": 128, "128x128@2x.png": 256}
ICO_SIZES = (16, 24, 32, 48, 64, 128, 256)
# Apple icon types that hold PNG data, with their pixel size.
ICNS_TYPES = (
    (b"icp4", 16), (b"icp5", 32), (b"icp6", 64), (b"ic07", 128), (b"ic08", 256),
    (b"ic09", 512), (b"ic10", 1024), (b"ic11", 32), (b"ic12", 64), (b"ic13", 256),
    (b"ic14", 512),
)


def render(size: int) -> bytes:
    """The artwork as a canonical PNG of size x size pixels."""
    rendered = subprocess.run(
        ["rsvg-convert", "--width", str(size), "--height", str(size), "--format", "png",
         str(ARTWORK)],
        check=True, capture_output=True).stdout
    width, height, rgba = png_rgba.decode(rendered)
    if (width, height) != (size, size):
        raise SystemExit(f"rsvg-convert gave {width}x{height} for {size}")
    return png_rgba.encode(width, height, rgba)


def ico(images: dict[int, bytes]) -> bytes:
    """An icon file whose entries are PNG images, 32 bits a pixel."""
    header = struct.pack("<HHH", 0, 1, len(ICO_SIZES))
    directory = b""
    offset = len(header) + 16 * len(ICO_SIZES)
    for size in ICO_SIZES:
        data = images[size]
        side = 0 if size == 256 else size  # 0 stands for 256 in the directory
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + directory + b"".join(images[size] for size in ICO_SIZES)


def icns(images: dict[int, bytes]) -> bytes:
    entries = b"".join(kind + struct.pack(">I", 8 + len(images[size])) + images[size]
                       for kind, size in ICNS_TYPES)
    return b"icns" + struct.pack(">I", 8 + len(entries)) + entries


def main() -> None:
    sizes = set(PNG_FILES.values()) | set(ICO_SIZES) | {size for _, size in ICNS_TYPES}
    images = {size: render(size) for size in sorted(sizes)}
    outputs = {name: images[size] for name, size in PNG_FILES.items()}
    outputs["icon.ico"] = ico(images)
    outputs["icon.icns"] = icns(images)
    for name, data in outputs.items():
        (ICONS / name).write_bytes(data)


if __name__ == "__main__":
    main()
