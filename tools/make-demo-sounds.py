#!/usr/bin/env python3
"""Writes the demo bundle's sounds: demo/res/sounds/demo_music.wav, a four-second tune that
loops without a seam, and demo/res/sounds/touch.wav, the short chirp a touch plays.

Both are synthesised here from sines (16-bit mono WAV), so the bundle carries nothing it did
not make itself. Only the standard library is used.

    python3 tools/make-demo-sounds.py [--out demo/res/sounds]
"""

import argparse
import math
import os
import struct
import wave

RATE = 22050
MUSIC_NAME = 'demo_music.wav'
TOUCH_NAME = 'touch.wav'

# The tune: (semitones above A4, beats); 16 beats of 0.25 s make the four-second loop.
TUNE = [(3, 1), (7, 1), (10, 1), (15, 1), (12, 1), (10, 1), (7, 2),
        (5, 1), (8, 1), (12, 1), (17, 1), (15, 1), (12, 1), (10, 2)]
BEAT_SECONDS = 0.25
MUSIC_AMPLITUDE = 0.3
EDGE_SECONDS = 0.01     # fade at each note's start and end, so notes join without clicks


def frequency(semitones):
    return 440.0 * 2 ** (semitones / 12)


def note(semitones, seconds):
    """A note with a soft second harmonic, faded in and out."""
    f = frequency(semitones)
    count = int(seconds * RATE)
    edge = int(EDGE_SECONDS * RATE)
    samples = []
    for i in range(count):
        t = i / RATE
        value = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)
        gain = min(1.0, i / edge, (count - 1 - i) / edge)
        samples.append(MUSIC_AMPLITUDE * value / 1.3 * gain)
    return samples


def music():
    samples = []
    for semitones, beats in TUNE:
        samples.extend(note(semitones, beats * BEAT_SECONDS))
    return samples


def touch():
    """A 0.12 s chirp from 880 Hz to 1320 Hz that dies away."""
    count = int(0.12 * RATE)
    samples = []
    phase = 0.0
    for i in range(count):
        progress = i / count
        phase += 2 * math.pi * (880 + 440 * progress) / RATE
        envelope = min(1.0, i / (0.004 * RATE)) * (1 - progress) ** 2
        samples.append(0.5 * envelope * math.sin(phase))
    return samples


def write_wav(path, samples):
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b''.join(struct.pack('<h', int(round(max(-1.0, min(1.0, s)) * 32767)))
                                 for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(here, '..', 'demo', 'res', 'sounds'))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write_wav(os.path.join(args.out, MUSIC_NAME), music())
    write_wav(os.path.join(args.out, TOUCH_NAME), touch())


if __name__ == '__main__':
    main()
