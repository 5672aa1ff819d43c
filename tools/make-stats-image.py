#!/usr/bin/env python3
"""Draws the director's statistics image and writes it as a C++ source that embeds the PNG.

The image is 256 x 32 RGBA: twelve cells of 12 x 32 pixels for '.', '/' and the digits 0 to 9,
in that order from the left, drawn as white seven-segment shapes. The bottom pixel row stays
transparent: a character without a cell (the space that "%4lu" pads with) reads texture
coordinates past the image, which clamp to that row, so it shows nothing.

    python3 tools/make-stats-image.py OUTPUT.cpp [--png FILE.png]
"""

import argparse
import struct
import zlib

WIDTH, HEIGHT = 256, 32
CELL_W, CELL_H = 12, 32
CHARS = './0123456789'

# Segments a to g of a seven-segment digit.
DIGIT_SEGMENTS = {
    '0': 'abcdef', '1': 'bc', '2': 'abged', '3': 'abgcd', '4': 'fgbc',
    '5': 'afgcd', '6': 'afgedc', '7': 'abc', '8': 'abcdefg', '9': 'abcdfg',
}


def png_bytes(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    raw = b''.join(b'\x00' + bytes(row) for row in rgba_rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def segment_boxes(char):
    """Rectangles (x0, y0, x1, y1), y down, inside one cell, that draw the character."""
    left, right, top, mid, bottom, t = 2, 10, 6, 16, 26, 2
    if char == '.':
        return [(5, bottom - t, 7, bottom)]
    if char == '/':
        return [(left + (bottom - y) * (right - left - t) // (bottom - top), y,
                 left + (bottom - y) * (right - left - t) // (bottom - top) + t, y + 1)
                for y in range(top, bottom)]
    boxes = {
        'a': (left, top, right, top + t), 'g': (left, mid - 1, right, mid + 1),
        'd': (left, bottom - t, right, bottom),
        'f': (left, top, left + t, mid), 'b': (right - t, top, right, mid),
        'e': (left, mid, left + t, bottom), 'c': (right - t, mid, right, bottom),
    }
    return [boxes[s] for s in DIGIT_SEGMENTS[char]]


def draw():
    rows = [bytearray(WIDTH * 4) for _ in range(HEIGHT)]
    for index, char in enumerate(CHARS):
        for x0, y0, x1, y1 in segment_boxes(char):
            for y in range(y0, min(y1, HEIGHT - 1)):
                for x in range(index * CELL_W + x0, index * CELL_W + x1):
                    rows[y][x * 4:x * 4 + 4] = b'\xff\xff\xff\xff'
    return png_bytes(WIDTH, HEIGHT, rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('output')
    parser.add_argument('--png')
    args = parser.parse_args()
    data = draw()
    if args.png:
        with open(args.png, 'wb') as f:
            f.write(data)
    lines = ['// Written by tools/make-stats-image.py: the statistics image as PNG bytes.',
             '#include "CCStatsImage.h"', '', 'NS_CC_BEGIN', '', 'namespace {', '',
             'const unsigned char kStatsImage[] = {']
    for i in range(0, len(data), 16):
        lines.append('    ' + ' '.join('0x%02x,' % b for b in data[i:i + 16]))
    lines += ['};', '', '}', '',
              'const unsigned char* cc_fps_images_png() { return kStatsImage; }',
              'unsigned int cc_fps_images_len() { return sizeof(kStatsImage); }', '', 'NS_CC_END', '']
    with open(args.output, 'w') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main()
