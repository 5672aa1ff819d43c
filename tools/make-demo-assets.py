#!/usr/bin/env python3
"""Writes the demo bundle's sprite sheet: demo/res/images/demo_sheet.png and the sprite-frame
property list (format 2) that names its four frames; the title's bitmap font:
demo/res/fonts/title.png, a page of blocky capitals, and title.fnt, its description; and the
colour picker's sheet: demo/res/extensions/CCControlColourPickerSpriteSheet.png and .plist,
its seven frames; and the controls bundle's pictures: demo-controls/res/images (panel, slider,
switch, stepper and dial parts) with the colour picker's sheet under demo-controls/res/extensions;
and the platform screens' pictures at the demo bundle's root: Talvok_Splash640.png,
Login_Bg640.png and Login_Logo640.png for a 640 x 960 screen, and Update_Spinner.png; and the
Lua sprite benchmark's sheet: bench/lua_sprites/res/images/bench_sheet.png and .plist, one
26 x 37 frame, the size of the sprite the other sprite benchmarks and LÖVE's draw.

The pictures are drawn here, shape by shape, with 4 x 4 supersampling for smooth edges (the
full-screen ones with soft-edged shapes, one sample per pixel), so the bundle carries nothing
it did not make itself. Only the standard library and zlib are used.

    python3 tools/make-demo-assets.py [--out demo/res/images] [--fonts demo/res/fonts]
                                      [--extensions demo/res/extensions]
                                      [--controls demo-controls/res] [--screens demo]
                                      [--bench bench/lua_sprites/res/images]
"""

import argparse
import math
import os
import struct
import zlib

FRAME = 64                      # each frame is FRAME x FRAME pixels
COLUMNS, ROWS = 2, 2            # frames across and down the sheet
SUPERSAMPLE = 4                 # samples per pixel side
SHEET_NAME = 'demo_sheet'


def png_bytes(width, height, rgba_rows):
    """An 8-bit RGBA PNG (straight alpha) of the rows, each a bytes object of width * 4."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    raw = b''.join(b'\x00' + row for row in rgba_rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


# Each shape answers, for a point in frame units (0..1, y down), the colour there or None.

def ball(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.44:
        return None
    # Lit from the top left: brighter towards the highlight, darker at the rim.
    light = max(0.0, 1.0 - math.hypot(x - 0.36, y - 0.34) / 0.55)
    rim = r / 0.44
    shade = 0.55 + 0.45 * light - 0.2 * rim * rim
    return (min(255, int(250 * shade + 40 * light)), int(120 * shade + 60 * light), int(30 * shade), 255)


def star_outline():
    """The ten corners of a five-pointed star in frame units, the first point straight up."""
    corners = []
    for i in range(10):
        radius = 0.46 if i % 2 == 0 else 0.19
        angle = math.pi * i / 5
        corners.append((0.5 + radius * math.sin(angle), 0.53 - radius * math.cos(angle)))
    return corners


STAR = star_outline()


def inside(polygon, x, y):
    """Even-odd rule: a ray to the right crosses the outline an odd number of times."""
    crossings = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            crossings = not crossings
    return crossings


def star(x, y):
    if not inside(STAR, x, y):
        return None
    glow = max(0.0, 1.0 - math.hypot(x - 0.5, y - 0.53) / 0.46)
    return (255, int(200 + 55 * glow), int(40 + 150 * glow), 255)


def gem(x, y):
    dx, dy = abs(x - 0.5), abs(y - 0.5)
    if dx / 0.34 + dy / 0.44 > 1:
        return None
    facet = 1.0 if (x < 0.5) == (y < 0.5) else 0.7
    return (int(40 * facet), int(210 * facet), int(200 * facet), 255)


def block(x, y):
    dx, dy = abs(x - 0.5), abs(y - 0.5)
    corner = 0.1
    qx, qy = max(dx - (0.46 - corner), 0), max(dy - (0.46 - corner), 0)
    if math.hypot(qx, qy) > corner:
        return None
    # A darker border band and a lighter top face.
    border = dx > 0.38 or dy > 0.38
    top = y < 0.3
    base = (60, 170, 80) if not border else (30, 110, 50)
    boost = 1.2 if top and not border else 1.0
    return tuple(min(255, int(c * boost)) for c in base) + (255,)


SHAPES = [('ball.png', ball), ('star.png', star), ('gem.png', gem), ('block.png', block)]


def draw_image(shape, width, height):
    """height rows of RGBA bytes, each pixel the average of its samples (alpha-weighted); the
    shape answers for a point (x, y) in pixels, y down."""
    rows = []
    step = 1.0 / SUPERSAMPLE
    count = SUPERSAMPLE * SUPERSAMPLE
    for py in range(height):
        row = bytearray()
        for px in range(width):
            r = g = b = a = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    colour = shape(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    if colour:
                        r += colour[0] * colour[3]
                        g += colour[1] * colour[3]
                        b += colour[2] * colour[3]
                        a += colour[3]
            row += bytes((r // a, g // a, b // a, a // count)) if a else bytes(4)
        rows.append(bytes(row))
    return rows


def draw_frame(shape, size=FRAME):
    """size rows of RGBA bytes of a shape drawn in frame units (0..1, y down)."""
    return draw_image(lambda x, y: shape(x / size, y / size), size, size)


def sheet_rows():
    width = FRAME * COLUMNS
    rows = [bytearray(width * 4) for _ in range(FRAME * ROWS)]
    for index, (_, shape) in enumerate(SHAPES):
        left, top = (index % COLUMNS) * FRAME, (index // COLUMNS) * FRAME
        for y, frame_row in enumerate(draw_frame(shape)):
            rows[top + y][left * 4:(left + FRAME) * 4] = frame_row
    return [bytes(row) for row in rows]


def frame_entry(name, left, top, width, height):
    return (f'\t\t<key>{name}</key>\n'
            '\t\t<dict>\n'
            f'\t\t\t<key>frame</key>\n\t\t\t<string>{{{{{left},{top}}},{{{width},{height}}}}}</string>\n'
            '\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n'
            '\t\t\t<key>rotated</key>\n\t\t\t<false/>\n'
            f'\t\t\t<key>sourceSize</key>\n\t\t\t<string>{{{width},{height}}}</string>\n'
            '\t\t</dict>\n')


def sheet_plist(frames, width, height, texture_name):
    """A sprite-frame list (format 2) of the frame entries over a texture of that size."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n'
            '\t<key>frames</key>\n\t<dict>\n' + ''.join(frames) + '\t</dict>\n'
            '\t<key>metadata</key>\n\t<dict>\n'
            '\t\t<key>format</key>\n\t\t<integer>2</integer>\n'
            f'\t\t<key>size</key>\n\t\t<string>{{{width},{height}}}</string>\n'
            f'\t\t<key>textureFileName</key>\n\t\t<string>{texture_name}</string>\n'
            '\t</dict>\n</dict>\n</plist>\n')


def plist_text(texture_name):
    frames = []
    for index, (name, _) in enumerate(SHAPES):
        left, top = (index % COLUMNS) * FRAME, (index // COLUMNS) * FRAME
        frames.append(frame_entry(name, left, top, FRAME, FRAME))
    return sheet_plist(frames, FRAME * COLUMNS, FRAME * ROWS, texture_name)


# The colour picker's sheet: the panel, the hue ring, the saturation and brightness disc with
# its overlay and shadow, the marker, and the panel's drop shadow, packed in one texture. The
# ring and the disc are centred on the panel, as the picker places them 8 and 28 points in.
PICKER_SHEET = 'CCControlColourPickerSpriteSheet'
PANEL = 186
RING = PANEL - 16
DISC = PANEL - 56
MARKER = 20


def hsv_to_rgb(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]


def picker_panel(x, y):
    """A dark rounded panel with a lighter rim."""
    inset = min(x, y, 1 - x, 1 - y)
    if inset < 0.0:
        return None
    corner = 0.06
    cx, cy = min(max(x, corner), 1 - corner), min(max(y, corner), 1 - corner)
    if math.hypot(x - cx, y - cy) > corner:
        return None
    shade = 70 if inset > 0.02 else 130
    return (shade, shade, shade + 10, 255)


def picker_ring(x, y):
    """The hue ring: hue by angle, red on the left (180 degrees from +x), as the marker runs."""
    dx, dy = x - 0.5, 0.5 - y
    r = math.hypot(dx, dy)
    if r > 0.5 or r < 0.32:
        return None
    hue = (math.degrees(math.atan2(dy, dx)) + 180.0) / 360.0
    red, green, blue = hsv_to_rgb(hue % 1.0, 1.0, 1.0)
    return (int(red * 255), int(green * 255), int(blue * 255), 255)


def picker_disc(x, y):
    """The disc the picker tints with the hue: white, so the tint shows as it is."""
    return (255, 255, 255, 255) if math.hypot(x - 0.5, y - 0.5) <= 0.5 else None


def picker_overlay(x, y):
    """Saturation falls to the right and brightness to the bottom over the tinted disc."""
    if math.hypot(x - 0.5, y - 0.5) > 0.5:
        return None
    white = max(0.0, min(1.0, x))
    black = max(0.0, min(1.0, y))
    # White towards the right (less saturated), then black towards the bottom (darker).
    level = int(255 * (1 - black))
    alpha = int(255 * max(white * (1 - black), black))
    return (level, level, level, alpha)


def picker_shadow(x, y):
    """A soft dark rim inside the disc's edge."""
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.5 or r < 0.44:
        return None
    return (0, 0, 0, int(120 * (r - 0.44) / 0.06))


def picker_marker(x, y):
    """A white ring with a dark outline."""
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.48 or r < 0.28:
        return None
    return (40, 40, 40, 255) if r > 0.42 or r < 0.34 else (255, 255, 255, 255)


def picker_panel_shadow(x, y):
    """The panel's drop shadow."""
    inset = min(x, y, 1 - x, 1 - y)
    return (0, 0, 0, int(90 * min(1.0, inset * 20))) if inset >= 0 else None


# Name, drawing, size, place in the sheet.
PICKER_FRAMES = [
    ('menuColourPanelBackground.png', picker_panel, PANEL, (0, 0)),
    ('huePickerBackground.png', picker_ring, RING, (PANEL, 0)),
    ('colourPickerBackground.png', picker_disc, DISC, (0, PANEL)),
    ('colourPickerOverlay.png', picker_overlay, DISC, (DISC, PANEL)),
    ('colourPickerShadow.png', picker_shadow, DISC, (2 * DISC, PANEL)),
    ('colourPicker.png', picker_marker, MARKER, (PANEL + RING, 0)),
    ('menuColourPanelShadow.png', picker_panel_shadow, MARKER * 2, (PANEL + RING, MARKER)),
]
PICKER_SIZE = (512, 512)


def picker_sheet_rows():
    width, height = PICKER_SIZE
    rows = [bytearray(width * 4) for _ in range(height)]
    for _, shape, size, (left, top) in PICKER_FRAMES:
        for y, frame_row in enumerate(draw_frame(shape, size)):
            rows[top + y][left * 4:(left + size) * 4] = frame_row
    return [bytes(row) for row in rows]


def picker_plist_text(texture_name):
    frames = [frame_entry(name, left, top, size, size) for name, _, size, (left, top) in PICKER_FRAMES]
    return sheet_plist(frames, PICKER_SIZE[0], PICKER_SIZE[1], texture_name)


# The title font: capitals on a 5 x 7 grid, each cell CELL pixels, drawn with a gold
# gradient and a dark rim so the title reads over the sky.
CELL = 6
GLYPH_W, GLYPH_H = 5 * CELL, 7 * CELL
PAD = 2
FONT_NAME = 'title'
LINE_HEIGHT = GLYPH_H + 8
GLYPHS = {
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'D': ['####.', '#...#', '#...#', '#...#', '#...#', '#...#', '####.'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'N': ['#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
}
KERNINGS = [('L', 'T', -6), ('T', 'A', -4), ('A', 'T', -4)]


def glyph_pixel(pattern, x, y):
    """The colour of pixel (x, y) of a glyph, or None: gold fill, a darker rim at cell edges."""
    column, row = x // CELL, y // CELL
    if pattern[row][column] != '#':
        return None
    edge = x % CELL in (0, CELL - 1) or y % CELL in (0, CELL - 1)
    shade = 1.0 - 0.35 * y / GLYPH_H
    if edge:
        return (int(150 * shade), int(90 * shade), 20, 255)
    return (255, int(225 * shade), int(90 * shade), 255)


def font_page():
    """The page rows and each glyph's rectangle in it, in the order of GLYPHS."""
    names = sorted(GLYPHS)
    width = 256
    per_row = width // (GLYPH_W + PAD)
    height = 64
    while height < ((len(names) + per_row - 1) // per_row) * (GLYPH_H + PAD):
        height *= 2
    rows = [bytearray(width * 4) for _ in range(height)]
    rects = {}
    for index, name in enumerate(names):
        left = (index % per_row) * (GLYPH_W + PAD)
        top = (index // per_row) * (GLYPH_H + PAD)
        rects[name] = (left, top)
        for y in range(GLYPH_H):
            for x in range(GLYPH_W):
                colour = glyph_pixel(GLYPHS[name], x, y)
                if colour:
                    rows[top + y][(left + x) * 4:(left + x + 1) * 4] = bytes(colour)
    return width, height, [bytes(row) for row in rows], rects


def fnt_text(page_name, width, height, rects):
    lines = [f'info face="{FONT_NAME}" size={GLYPH_H} bold=0 italic=0 charset="" unicode=1 stretchH=100 '
             'smooth=0 aa=1 padding=0,0,0,0 spacing=2,2',
             f'common lineHeight={LINE_HEIGHT} base={GLYPH_H} scaleW={width} scaleH={height} pages=1 packed=0',
             f'page id=0 file="{page_name}"',
             f'chars count={len(rects) + 1}',
             f'char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance={GLYPH_W // 2 + 4} page=0 chnl=15']
    for name in sorted(rects):
        left, top = rects[name]
        lines.append(f'char id={ord(name)} x={left} y={top} width={GLYPH_W} height={GLYPH_H} xoffset=0 '
                     f'yoffset=4 xadvance={GLYPH_W + 4} page=0 chnl=15')
    lines.append(f'kernings count={len(KERNINGS)}')
    for first, second, amount in KERNINGS:
        lines.append(f'kerning first={ord(first)} second={ord(second)} amount={amount}')
    return '\n'.join(lines) + '\n'


# The controls bundle's pictures, drawn in pixels: each shape answers for a point (x, y) of a
# width x height picture, y down.

def rounded(width, height, radius, fill, rim=None, rim_width=0):
    """A rounded rectangle filling the picture, with an optional rim of another colour."""
    def shape(x, y):
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return None
        edge = min(x, y, width - x, height - y, radius - d + min(x, y, width - x, height - y))
        return rim if rim and edge < rim_width else fill
    return shape


def circle(size, fill, rim):
    def shape(x, y):
        r = math.hypot(x - size / 2, y - size / 2)
        if r > size / 2 - 0.5:
            return None
        return rim if r > size / 2 - 3 else fill
    return shape


def ring(size, colour):
    def shape(x, y):
        r = math.hypot(x - size / 2, y - size / 2)
        return colour if size * 0.34 <= r <= size / 2 - 1 else None
    return shape


CONTROL_PICTURES = [
    ('panel.png', 48, 48, rounded(48, 48, 10, (50, 60, 80, 255), (170, 180, 200, 255), 3)),
    ('slider_track.png', 240, 16, rounded(240, 16, 8, (60, 60, 70, 255))),
    ('slider_progress.png', 240, 16, rounded(240, 16, 8, (80, 200, 120, 255))),
    ('slider_thumb.png', 32, 32, circle(32, (240, 240, 240, 255), (90, 90, 100, 255))),
    ('switch_mask.png', 100, 40, rounded(100, 40, 20, (255, 255, 255, 255))),
    ('switch_on.png', 100, 40, rounded(100, 40, 4, (60, 170, 240, 255))),
    ('switch_off.png', 100, 40, rounded(100, 40, 4, (120, 120, 130, 255))),
    ('switch_thumb.png', 40, 40, circle(40, (250, 250, 250, 255), (80, 80, 90, 255))),
    # The stepper writes its own minus and plus over these keys.
    ('stepper_minus.png', 60, 40, rounded(60, 40, 8, (70, 90, 130, 255), (150, 170, 210, 255), 2)),
    ('stepper_plus.png', 60, 40, rounded(60, 40, 8, (70, 90, 130, 255), (150, 170, 210, 255), 2)),
    ('dial_track.png', 100, 100, ring(100, (60, 60, 70, 255))),
    ('dial_progress.png', 100, 100, ring(100, (240, 160, 60, 255))),
    ('dial_thumb.png', 24, 24, circle(24, (250, 250, 250, 255), (90, 90, 100, 255))),
]


# The platform's own screens, full-screen for a 640 x 960 screen: the splash, the login
# background and the logo, and the update display's spinner. The screens are painted one
# sample per pixel on a canvas; each shape carries its own soft edge, and only the pixels
# of its box are visited.
SCREEN_W, SCREEN_H = 640, 960
SCREEN_SUFFIX = '640.png'
SPINNER_NAME = 'Update_Spinner.png'
SPINNER_SIZE = 40


def edge(distance):
    """How much of a pixel a shape covers, given the signed distance (negative inside)."""
    return min(1.0, max(0.0, 0.5 - distance))


def gradient(stops, t):
    """The colour at t (0..1) of a gradient through (position, colour) stops."""
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = 0.0 if t1 == t0 else max(0.0, (t - t0) / (t1 - t0))
            return tuple(a + (b - a) * f for a, b in zip(c0, c1))
    return stops[-1][1]


class Canvas:
    """Rows of float RGB, filled from a vertical gradient."""

    def __init__(self, width, height, stops):
        self.width, self.height = width, height
        self.rows = [list(gradient(stops, (y + 0.5) / height)) * width for y in range(height)]

    def paint(self, left, top, right, bottom, shape):
        """shape(x, y) answers (colour, alpha) or None for pixel centres inside the box."""
        for y in range(max(0, int(top)), min(self.height, int(math.ceil(bottom)))):
            row = self.rows[y]
            for x in range(max(0, int(left)), min(self.width, int(math.ceil(right)))):
                answer = shape(x + 0.5, y + 0.5)
                if not answer or answer[1] <= 0.0:
                    continue
                colour, alpha = answer
                i = x * 3
                for k in range(3):
                    row[i + k] += (colour[k] - row[i + k]) * alpha

    def glow(self, cx, cy, radius, colour, strength):
        """Light added around a point, falling off to nothing at the radius."""
        for y in range(max(0, int(cy - radius)), min(self.height, int(math.ceil(cy + radius)))):
            row = self.rows[y]
            for x in range(max(0, int(cx - radius)), min(self.width, int(math.ceil(cx + radius)))):
                f = 1.0 - math.hypot(x + 0.5 - cx, y + 0.5 - cy) / radius
                if f <= 0.0:
                    continue
                amount = strength * f * f
                i = x * 3
                for k in range(3):
                    row[i + k] = min(255.0, row[i + k] + colour[k] * amount)

    def png(self):
        return png_bytes(self.width, self.height,
                         [bytes(b for i in range(0, len(row), 3)
                                for b in (int(row[i] + 0.5), int(row[i + 1] + 0.5), int(row[i + 2] + 0.5), 255))
                          for row in self.rows])


def stars(canvas, count, seed, bottom):
    """Small stars over the top of the canvas, placed by a fixed generator."""
    state = seed
    for _ in range(count):
        values = []
        for _ in range(3):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            values.append(state / 0x7FFFFFFF)
        cx, cy, radius = values[0] * canvas.width, values[1] * bottom, 0.8 + 1.6 * values[2]
        canvas.paint(cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1,
                     lambda x, y: ((255, 250, 230), 0.85 * edge(math.hypot(x - cx, y - cy) - radius)))


def lantern(canvas, cx, cy, size):
    """A paper lantern: a glowing ribbed body between two dark caps, hung on a string."""
    canvas.glow(cx, cy, size * 3.4, (255, 140, 50), 0.6)
    half_w, half_h = size * 0.8, size

    def body(x, y):
        dx, dy = (x - cx) / half_w, (y - cy) / half_h
        d = (math.hypot(dx, dy) - 1.0) * half_w
        if d > 1.0:
            return None
        shade = 1.0 - 0.45 * min(1.0, dx * dx)
        # Ribs: darker bands where the paper folds.
        rib = 0.82 if abs(math.cos(dx * math.pi * 1.5)) < 0.12 else 1.0
        light = max(0.0, 1.0 - math.hypot(dx, dy + 0.1))
        colour = (min(255, (215 + 40 * light) * shade * rib), (60 + 120 * light) * shade * rib,
                  (30 + 40 * light) * shade * rib)
        return colour, edge(d)

    canvas.paint(cx - half_w - 2, cy - half_h - 2, cx + half_w + 2, cy + half_h + 2, body)
    cap_w, cap_h = size * 0.42, size * 0.13
    for cap_y in (cy - half_h, cy + half_h):
        canvas.paint(cx - cap_w - 2, cap_y - cap_h - 2, cx + cap_w + 2, cap_y + cap_h + 2,
                     lambda x, y, cap_y=cap_y: ((70, 36, 24),
                                                edge(max(abs(x - cx) - cap_w, abs(y - cap_y) - cap_h))))
    string_w = max(1.0, size * 0.03)
    canvas.paint(cx - string_w - 2, cy - half_h - size * 1.2, cx + string_w + 2, cy - half_h - cap_h + 1,
                 lambda x, y: ((40, 30, 30), edge(abs(x - cx) - string_w)))
    # A tassel under the bottom cap.
    canvas.paint(cx - size * 0.08 - 2, cy + half_h + cap_h - 1, cx + size * 0.08 + 2, cy + half_h + size * 0.55,
                 lambda x, y: ((200, 50, 40), edge(abs(x - cx) - size * 0.05 - (y - cy - half_h) * 0.06)))


def hills(canvas, crest, colour):
    """Everything below crest(x) in one colour, its outline smoothed."""
    top = min(crest(x) for x in range(canvas.width)) - 2
    canvas.paint(0, top, canvas.width, canvas.height, lambda x, y: (colour, edge(crest(x) - y)))


def splash_screen():
    canvas = Canvas(SCREEN_W, SCREEN_H, [(0.0, (6, 8, 26)), (0.6, (22, 18, 58)), (1.0, (44, 22, 64))])
    stars(canvas, 70, 7, SCREEN_H * 0.9)
    canvas.glow(SCREEN_W / 2, SCREEN_H * 0.45, 420, (120, 60, 160), 0.25)
    lantern(canvas, SCREEN_W / 2, SCREEN_H * 0.45, 120)
    return canvas


def login_background():
    canvas = Canvas(SCREEN_W, SCREEN_H, [(0.0, (12, 16, 48)), (0.5, (52, 36, 92)), (0.76, (168, 86, 92)),
                                         (1.0, (230, 150, 90))])
    stars(canvas, 50, 11, SCREEN_H * 0.45)
    for cx, cy, size in ((150, 300, 26), (470, 210, 36), (380, 520, 20), (90, 610, 15), (560, 430, 22)):
        lantern(canvas, cx, cy, size)
    hills(canvas, lambda x: SCREEN_H * 0.76 + 34 * math.sin(x / 110.0) + 14 * math.sin(x / 37.0 + 2), (52, 34, 70))
    # The near hills keep the update display's lines on a dark ground.
    hills(canvas, lambda x: SCREEN_H * 0.83 + 26 * math.sin(x / 80.0 + 1) + 8 * math.sin(x / 23.0), (16, 14, 32))
    return canvas


def logo_screen():
    canvas = Canvas(SCREEN_W, SCREEN_H, [(0.0, (16, 12, 10)), (1.0, (46, 28, 20))])
    cx, cy, radius = SCREEN_W / 2, SCREEN_H * 0.45, 170
    canvas.paint(cx - radius - 12, cy - radius - 12, cx + radius + 12, cy + radius + 12,
                 lambda x, y: ((230, 180, 80), edge(abs(math.hypot(x - cx, y - cy) - radius) - 6)))
    lantern(canvas, cx, cy, 80)
    return canvas


def spinner(x, y):
    """A ring that fades in along three quarters of a turn, white; the rest left open."""
    c = SPINNER_SIZE / 2
    r = math.hypot(x - c, y - c)
    if r < c * 0.58 or r > c * 0.92:
        return None
    turn = (math.atan2(y - c, x - c) / (2 * math.pi)) % 1.0
    if turn > 0.75:
        return None
    return (255, 255, 255, int(60 + 195 * turn / 0.75))


def write_platform_screens(folder):
    os.makedirs(folder, exist_ok=True)
    for base, paint in (('Talvok_Splash', splash_screen), ('Login_Bg', login_background), ('Login_Logo', logo_screen)):
        with open(os.path.join(folder, base + SCREEN_SUFFIX), 'wb') as out:
            out.write(paint().png())
    with open(os.path.join(folder, SPINNER_NAME), 'wb') as out:
        out.write(png_bytes(SPINNER_SIZE, SPINNER_SIZE, draw_image(spinner, SPINNER_SIZE, SPINNER_SIZE)))


def write_picker_sheet(folder):
    os.makedirs(folder, exist_ok=True)
    picker_texture = PICKER_SHEET + '.png'
    with open(os.path.join(folder, picker_texture), 'wb') as out:
        out.write(png_bytes(PICKER_SIZE[0], PICKER_SIZE[1], picker_sheet_rows()))
    with open(os.path.join(folder, PICKER_SHEET + '.plist'), 'w', encoding='utf-8') as out:
        out.write(picker_plist_text(picker_texture))


def write_control_pictures(folder):
    images = os.path.join(folder, 'images')
    os.makedirs(images, exist_ok=True)
    for name, width, height, shape in CONTROL_PICTURES:
        with open(os.path.join(images, name), 'wb') as out:
            out.write(png_bytes(width, height, draw_image(shape, width, height)))
    write_picker_sheet(os.path.join(folder, 'extensions'))


BENCH_SHEET = 'bench_sheet'
BENCH_FRAME = ('sprite.png', 26, 37)


def write_bench_sheet(folder):
    """The star drawn into the benchmark's sprite size, alone on its sheet."""
    os.makedirs(folder, exist_ok=True)
    name, width, height = BENCH_FRAME
    texture_name = BENCH_SHEET + '.png'
    with open(os.path.join(folder, texture_name), 'wb') as out:
        out.write(png_bytes(width, height, draw_image(lambda x, y: star(x / width, y / height), width, height)))
    with open(os.path.join(folder, BENCH_SHEET + '.plist'), 'w', encoding='utf-8') as out:
        out.write(sheet_plist([frame_entry(name, 0, 0, width, height)], width, height, texture_name))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(root, 'demo', 'res', 'images'))
    parser.add_argument('--fonts', default=os.path.join(root, 'demo', 'res', 'fonts'))
    parser.add_argument('--extensions', default=os.path.join(root, 'demo', 'res', 'extensions'))
    parser.add_argument('--controls', default=os.path.join(root, 'demo-controls', 'res'))
    parser.add_argument('--screens', default=os.path.join(root, 'demo'))
    parser.add_argument('--bench', default=os.path.join(root, 'bench', 'lua_sprites', 'res', 'images'))
    args = parser.parse_args()
    os.makedirs(args.fonts, exist_ok=True)
    width, height, rows, rects = font_page()
    with open(os.path.join(args.fonts, FONT_NAME + '.png'), 'wb') as out:
        out.write(png_bytes(width, height, rows))
    with open(os.path.join(args.fonts, FONT_NAME + '.fnt'), 'w', encoding='utf-8') as out:
        out.write(fnt_text(FONT_NAME + '.png', width, height, rects))
    os.makedirs(args.out, exist_ok=True)
    texture_name = SHEET_NAME + '.png'
    with open(os.path.join(args.out, texture_name), 'wb') as out:
        out.write(png_bytes(FRAME * COLUMNS, FRAME * ROWS, sheet_rows()))
    with open(os.path.join(args.out, SHEET_NAME + '.plist'), 'w', encoding='utf-8') as out:
        out.write(plist_text(texture_name))
    write_picker_sheet(args.extensions)
    write_control_pictures(args.controls)
    write_platform_screens(args.screens)
    write_bench_sheet(args.bench)


if __name__ == '__main__':
    main()
