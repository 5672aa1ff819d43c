#!/usr/bin/python3
"""Draws the reference pictures of the shaped-text tests with Pillow and raqm: FriBidi orders
the text, HarfBuzz shapes it and FreeType draws it, none of it the client's code.

Each picture is what CCImage::initWithString gives for the text with the tests' fonts: white
text premultiplied over transparent black (R = G = B = A = coverage), one line height (DejaVu
Sans, the family "Helvetica" resolves to) a line, each baseline at its line's ascender; the
picture grows above its first line and below its last where their ink (of the sans font or the
Devanagari font it falls back to) reaches past them, by at most the font size on each side. With no
box the picture is as wide as raqm measures the text (rounded up); in a box, lines are filled
word by word up to its width and placed left, right or centred in it, each line ordered on its own.
Text that needs neither ordering nor shaping keeps its glyph-per-character layout (whole-pixel
advances): such a run, at the start of a left-to-right line, is drawn by Pillow's basic layout,
and the rest of the line, ordered and shaped, by raqm after it (the levels that split the
mixed line: 0 for "abc ", 1 and 2 for the rest).

    /usr/bin/python3 tools/make-text-references.py [OUTPUT_DIR]   (default tests/reference)

Needs the Debian packages python3-pil and libraqm0 (tools/install-deps.sh installs them).
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont, features

FONTS = '/usr/share/fonts/truetype/'
SANS = FONTS + 'dejavu/DejaVuSans.ttf'
DEVANAGARI = FONTS + 'lohit-devanagari/Lohit-Devanagari.ttf'
SIZE = 32

# name, font of the glyphs, text, box width (0: none), alignment; a text of two parts is a
# left-to-right run in the glyph-per-character layout followed by the run ordered by raqm.
CASES = [
    ('text_hebrew_right_to_left', SANS, 'אב', 0, 'left'),
    ('text_arabic_joined', SANS, 'بب', 0, 'left'),
    ('text_arabic_greeting', SANS, 'سلام عليكم', 0, 'left'),
    ('text_mixed_runs', SANS, ('abc ', 'אבג 123'), 0, 'left'),
    # Latin and digits keep their glyph-per-character layout inside right-to-left text.
    ('text_mixed_right_to_left_paragraph', SANS, ('abc 123', 'אבג '), 0, 'left'),
    ('text_devanagari_vowel_sign', DEVANAGARI, 'कि', 0, 'left'),
    ('text_hebrew_wrapped_left', SANS, 'שלום לכם חברים יקרים וטובים', 180, 'left'),
    ('text_hebrew_wrapped_right', SANS, 'שלום לכם חברים יקרים וטובים', 180, 'right'),
    ('text_arabic_wrapped_left', SANS, 'السلام عليكم ورحمة الله وبركاته', 200, 'left'),
    # Explicit embeddings nested past the deepest level (125) the algorithm keeps.
    ('text_nested_embeddings', SANS, ''.join('\u202b' if i % 2 else '\u202a' for i in range(130)) + 'abc אב'
     + '\u202c' * 130, 0, 'left'),
    # What game screens show: digits and punctuation in right-to-left sentences, brackets
    # mirrored, Persian digits, Urdu letters, a Devanagari conjunct, a centred paragraph.
    ('text_hebrew_level_prompt', SANS, 'שלב 3: התחל!', 0, 'left'),
    ('text_arabic_level_number', SANS, 'المستوى 12', 0, 'left'),
    ('text_hebrew_brackets_mirrored', SANS, '(שלב 3)', 0, 'left'),
    ('text_persian_digits', SANS, 'سطح ۱۲', 0, 'left'),
    ('text_urdu_letters', SANS, 'کھیل شروع کریں', 0, 'left'),
    ('text_devanagari_conjunct', DEVANAGARI, 'नमस्ते', 0, 'left'),
    ('text_arabic_wrapped_centre', SANS, 'المستوى 12 من 50: ابدأ الآن!', 230, 'centre'),
]


def font(path, layout=ImageFont.Layout.RAQM):
    return ImageFont.truetype(path, SIZE, layout_engine=layout)


def lines_of(glyphs, text, width):
    """Words in the order of the text, as many a line as fit the width."""
    if width <= 0:
        return [text]
    lines = []
    for word in text.split(' '):
        wider = lines[-1] + ' ' + word if lines else word
        if lines and glyphs.getlength(wider) <= width:
            lines[-1] = wider
        else:
            lines.append(word)
    return lines


def draw_parts(path, parts):
    """A line of a glyph-per-character run and a run that raqm orders, as one picture."""
    plain, ordered = font(path, ImageFont.Layout.BASIC), font(path)
    ascent, descent = plain.getmetrics()
    start = plain.getlength(parts[0])
    coverage = Image.new('L', (math.ceil(start + ordered.getlength(parts[1])), ascent + descent), 0)
    pen = ImageDraw.Draw(coverage)
    pen.text((0, ascent), parts[0], font=plain, fill=255, anchor='ls')
    pen.text((start, ascent), parts[1], font=ordered, fill=255, anchor='ls')
    return coverage


def draw(path, text, width, alignment):
    if isinstance(text, tuple):
        coverage = draw_parts(path, text)
        return Image.merge('RGBA', (coverage, coverage, coverage, coverage))
    glyphs = font(path)
    lines = lines_of(glyphs, text, width)
    widths = [glyphs.getlength(line) for line in lines]
    ascent, descent = font(SANS).getmetrics()
    grown_above = line_extent(glyphs, lines[0])[0] - ascent
    grown_below = line_extent(glyphs, lines[-1])[1] - descent
    picture_width = width if width > 0 else math.ceil(max(widths))
    height = len(lines) * (ascent + descent) + grown_above + grown_below
    coverage = Image.new('L', (picture_width, height), 0)
    pen = ImageDraw.Draw(coverage)
    for k, (line, line_width) in enumerate(zip(lines, widths)):
        x = {'right': width - line_width, 'centre': (width - line_width) / 2}.get(alignment, 0)
        pen.text((x, grown_above + k * (ascent + descent) + ascent), line, font=glyphs, fill=255, anchor='ls')
    return Image.merge('RGBA', (coverage, coverage, coverage, coverage))


def line_extent(glyphs, line):
    """The rows a line's ink reaches above and below its baseline: at least the sans font's
    line, up to the font size more."""
    ascent, descent = font(SANS).getmetrics()
    _, top, _, bottom = glyphs.getbbox(line, anchor='ls')
    return max(ascent, min(ascent + SIZE, -top)), max(descent, min(descent + SIZE, bottom))


def main():
    if not features.check('raqm'):
        sys.exit('Pillow has no raqm here: install libraqm0')
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'tests', 'reference')
    for name, path, text, width, alignment in CASES:
        target = os.path.join(out, name + '.png')
        draw(path, text, width, alignment).save(target, optimize=True)
        print(target)


if __name__ == '__main__':
    main()
