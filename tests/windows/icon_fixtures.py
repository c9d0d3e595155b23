#!/usr/bin/python3
"""Icon files in the old bitmap form, for the icon loader's refusal and mask cases.

Each fixture is one 32 x 32 image. `expected_rgba` is what the loader must give for
it (rows top to bottom, red-green-blue-alpha), or None when it must give no icon.
Run as a program, it writes every fixture's .ico file into the folder it is given.
"""

import pathlib
import struct
import sys

SIZE = 32


def _mask_row_bytes(width: int) -> int:
    return ((width + 31) // 32) * 4


def _pack_bits(bits: list[int], width: int) -> bytes:
    """One row of 1-bit pixels, most significant bit first, padded to 4 bytes."""
    row = bytearray(_mask_row_bytes(width))
    for x, bit in enumerate(bits):
        if bit:
            row[x // 8] |= 0x80 >> (x % 8)
    return bytes(row)


def _icon_file(image: bytes, bits_per_pixel: int) -> bytes:
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", SIZE, SIZE, 2 if bits_per_pixel == 1 else 0, 0, 1, bits_per_pixel,
        len(image), 6 + 16)
    return directory + image


def _dib_header(bits_per_pixel: int, colours: int) -> bytes:
    # An icon image's height counts the colour bitmap and the mask together.
    return struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, bits_per_pixel, 0, 0, 0, 0,
                       colours, 0)


def _mask(opaque) -> bytes:
    """The AND mask, bottom row first: bit 0 keeps the pixel (black), 1 clears it (white)."""
    return b"".join(_pack_bits([0 if opaque(x, y) else 1 for x in range(SIZE)], SIZE)
                    for y in reversed(range(SIZE)))


def _bgra32_icon(pixel, opaque) -> bytes:
    """A 32-bit image whose pixel(x, y) gives (r, g, b, a)."""
    colour = b"".join(
        bytes((b, g, r, a)) for y in reversed(range(SIZE)) for x in range(SIZE)
        for r, g, b, a in [pixel(x, y)])
    return _icon_file(_dib_header(32, 0) + colour + _mask(opaque), 32)


def _rgba_rows(pixel) -> bytes:
    return b"".join(bytes(pixel(x, y)) for y in range(SIZE) for x in range(SIZE))


def _gradient(x: int, y: int, alpha: int) -> tuple[int, int, int, int]:
    return (x * 8, y * 8, 0x5A, alpha)


def _checker(x: int, y: int) -> bool:
    return (x // 8 + y // 8) % 2 == 0


def monochrome() -> tuple[bytes, None]:
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    xor = b"".join(_pack_bits([int(x == y) for x in range(SIZE)], SIZE)
                   for y in reversed(range(SIZE)))
    image = _dib_header(1, 2) + palette + xor + _mask(lambda x, y: True)
    return _icon_file(image, 1), None


def mask_alpha() -> tuple[bytes, bytes]:
    """Every alpha byte 0: the loader takes transparency from the checkered mask."""
    ico = _bgra32_icon(lambda x, y: _gradient(x, y, 0), _checker)
    expected = _rgba_rows(lambda x, y: _gradient(x, y, 255 if _checker(x, y) else 0))
    return ico, expected


def alpha_kept() -> tuple[bytes, bytes]:
    """Alpha rises from 0 at the left edge; the all-opaque mask must not be consulted."""
    pixel = lambda x, y: _gradient(x, y, x * 8)  # noqa: E731
    return _bgra32_icon(pixel, lambda x, y: True), _rgba_rows(pixel)


FIXTURES = {"monochrome": monochrome, "mask_alpha": mask_alpha, "alpha_kept": alpha_kept}


def main() -> None:
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, make in FIXTURES.items():
        (out / f"{name}.ico").write_bytes(make()[0])


if __name__ == "__main__":
    main()
