# SPDX-License-Identifier: Zlib
"""Composes and renders the game's music: an A-minor piece of about 100 seconds
for bass, arpeggio, lead and drums. The melody is drawn from a fixed seed, so
every run of the generator writes the same piece. Encoded to MP3 with lame."""

import random
import subprocess
import tempfile
from pathlib import Path

from . import synth

BPM = 132
STEP = 60.0 / BPM / 4  # one sixteenth note
BAR = STEP * 16

# (root note, chord intervals) per bar.
MINOR, MAJOR = (0, 3, 7), (0, 4, 7)
VERSE = [(57, MINOR), (53, MAJOR), (48, MAJOR), (55, MAJOR),
         (57, MINOR), (53, MAJOR), (55, MAJOR), (52, MAJOR)]
BRIDGE = [(50, MINOR), (57, MINOR), (58, MAJOR), (53, MAJOR),
          (50, MINOR), (57, MINOR), (52, MAJOR), (52, MAJOR)]
SCALE = [57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81]
RHYTHMS = [
    [(0, 4), (4, 2), (6, 2), (8, 4), (12, 4)],
    [(0, 2), (2, 2), (4, 4), (10, 2), (12, 4)],
    [(0, 6), (6, 2), (8, 2), (10, 2), (12, 4)],
    [(0, 3), (3, 3), (6, 2), (8, 8)],
]


def _melody(chords, rng):
    """Notes (bar, step, length, midi) for a section: chord tones on the strong
    steps, scale neighbours between them, a random walk kept in range."""
    notes = []
    pos = 7
    for bar, (root, shape) in enumerate(chords):
        rhythm = rng.choice(RHYTHMS)
        tones = {(root + i) % 12 for i in shape}
        for step, length in rhythm:
            pos = max(0, min(len(SCALE) - 1, pos + rng.choice([-2, -1, -1, 1, 1, 2])))
            if step % 8 == 0:
                fits = [i for i, n in enumerate(SCALE) if n % 12 in tones]
                if fits:
                    pos = min(fits, key=lambda i: abs(i - pos))
            notes.append((bar, step, length, SCALE[pos]))
    return notes


def _section(buf, start_bar, chords, melody, rng, drums=True, lead=True):
    for bar, (root, shape) in enumerate(chords):
        t0 = (start_bar + bar) * BAR
        for eighth in range(8):
            note = root - 12 + (12 if eighth % 2 else 0)
            synth.tone(buf, t0 + eighth * 2 * STEP, 2 * STEP * 0.9,
                       synth.midi_freq(note - 12), "triangle", volume=0.32,
                       release=0.03)
        chord = [root + i for i in shape] + [root + 12]
        for s in range(16):
            synth.tone(buf, t0 + s * STEP, STEP * 0.8, synth.midi_freq(chord[s % 4] + 12),
                       "pulse", volume=0.05, duty=0.25, release=0.02)
        if drums:
            for beat in range(4):
                bt = t0 + beat * 4 * STEP
                if beat % 2 == 0:
                    synth.tone(buf, bt, 0.16, 150.0, "sine", volume=0.6,
                               release=0.06, decay=18.0, slide=-600.0)
                else:
                    synth.noise(buf, bt, 0.14, volume=0.3, decay=25.0, rng=rng)
                    synth.tone(buf, bt, 0.08, 190.0, "triangle", volume=0.15,
                               decay=30.0)
                synth.noise(buf, bt + 2 * STEP, 0.03, volume=0.1, decay=90.0, rng=rng)
    if lead:
        for bar, step, length, note in melody:
            synth.tone(buf, (start_bar + bar) * BAR + step * STEP, length * STEP * 0.92,
                       synth.midi_freq(note), "pulse", volume=0.13, duty=0.4,
                       attack=0.01, release=0.06)


def compose(wav_path):
    rng = random.Random(20240611)
    verse = _melody(VERSE, rng)
    bridge = _melody(BRIDGE, rng)
    lifted = [(b, s, l, n + 12 if b >= 6 else n) for b, s, l, n in verse]
    plan = [(VERSE[:4], None, False), (VERSE, verse, True), (VERSE, lifted, True),
            (BRIDGE, bridge, True), (VERSE, verse, True), (BRIDGE, bridge, True),
            (VERSE, lifted, True)]
    bars = sum(len(chords) for chords, _, _ in plan) + 2
    buf = synth.buffer(bars * BAR + 1.0)
    bar = 0
    for chords, melody, lead in plan:
        _section(buf, bar, chords, melody or [], rng, drums=True, lead=lead)
        bar += len(chords)
    synth.tone(buf, bar * BAR, 2 * BAR, synth.midi_freq(45), "triangle",
               volume=0.35, release=1.5)
    for note in (57, 60, 64, 69):
        synth.tone(buf, bar * BAR, 2 * BAR, synth.midi_freq(note), "pulse",
                   volume=0.06, duty=0.3, release=1.5)
    synth.write_wav(wav_path, synth.normalise(buf, 0.85))


def write_all(media):
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "music.wav"
        compose(wav)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "48", str(wav),
                        str(media / "Marvolant_Pirra.mp3")], check=True)
