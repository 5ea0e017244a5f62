# SPDX-License-Identifier: Zlib
"""A tiny additive synthesiser for the generated sounds and music: pulse,
triangle and noise voices with a linear envelope, mixed into a float buffer
and written as 16-bit mono PCM."""

import math
import random
import struct
import wave

RATE = 22050


def midi_freq(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def buffer(seconds):
    return [0.0] * int(seconds * RATE + 1)


def _envelope(i, n, attack, release):
    if i < attack:
        return i / attack
    if i > n - release:
        return max(0.0, (n - i) / release)
    return 1.0


def tone(buf, start, seconds, freq, shape="pulse", volume=0.2, duty=0.5,
         attack=0.004, release=0.05, decay=0.0, slide=0.0):
    """Adds one note. decay is an exponential fall per second; slide changes the
    frequency linearly (Hz per second)."""
    first = int(start * RATE)
    n = min(int(seconds * RATE), len(buf) - first)
    if n <= 0:
        return
    a = max(1, int(attack * RATE))
    r = max(1, int(min(release, seconds / 2) * RATE))
    phase = 0.0
    for i in range(n):
        f = freq + slide * i / RATE
        phase = (phase + f / RATE) % 1.0
        if shape == "pulse":
            v = 1.0 if phase < duty else -1.0
        elif shape == "triangle":
            v = 4.0 * abs(phase - 0.5) - 1.0
        else:
            v = math.sin(2.0 * math.pi * phase)
        level = _envelope(i, n, a, r) * math.exp(-decay * i / RATE)
        buf[first + i] += v * volume * level


def noise(buf, start, seconds, volume=0.2, decay=20.0, rng=None, bright=True):
    """Adds a noise burst; bright noise is differenced (hiss), dark noise is
    smoothed (rumble)."""
    rng = rng or random.Random(0)
    first = int(start * RATE)
    n = min(int(seconds * RATE), len(buf) - first)
    last = 0.0
    for i in range(max(0, n)):
        raw = rng.uniform(-1.0, 1.0)
        v = raw - last if bright else last + (raw - last) * 0.15
        last = raw if bright else v
        buf[first + i] += v * volume * math.exp(-decay * i / RATE)


def normalise(buf, peak=0.85):
    top = max(1e-9, max(abs(v) for v in buf))
    return [v * peak / top for v in buf]


def write_wav(path, buf):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = bytearray()
        for v in buf:
            frames += struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767))
        out.writeframes(bytes(frames))
