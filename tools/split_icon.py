#!/usr/bin/python3
"""Writes each image of the program's multi-size icon into an icon-theme tree.

    tools/split_icon.py ICON.ico OUTPUT_DIR NAME

gives OUTPUT_DIR/<n>x<n>/apps/NAME.png for every image of the icon. The images are the
icon's own PNG bytes, copied unchanged, so every build writes the same files.
"""

import pathlib
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def images(ico: bytes) -> dict[int, bytes]:
    """The icon's PNG images by their pixel size."""
    reserved, kind, count = struct.unpack_from("<HHH", ico, 0)
    if reserved != 0 or kind != 1:
        raise SystemExit("not an icon file")
    found = {}
    for index in range(count):
        width, height, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * index)
        width, height = width or 256, height or 256
        data = ico[offset:offset + length]
        if width != height or len(data) != length or not data.startswith(PNG_SIGNATURE):
            raise SystemExit(f"image {index} of the icon is not a square PNG")
        # The PNG's own header must agree with the directory.
        if struct.unpack_from(">II", data, 16) != (width, height):
            raise SystemExit(f"image {index} of the icon is not {width}x{height}")
        found[width] = data
    return found


def main() -> None:
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    ico, output, name = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    for size, data in sorted(images(ico.read_bytes()).items()):
        folder = output / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{name}.png").write_bytes(data)


if __name__ == "__main__":
    main()
