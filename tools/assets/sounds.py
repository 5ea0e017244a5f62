# SPDX-License-Identifier: Zlib
"""The four sound effects: a falling laser zap, a rumbling explosion, a spoken
"uh no" and a short rising jingle for an extra life. All are 16-bit mono PCM
WAV files at 22,050 Hz."""

import random
import subprocess
import tempfile
from pathlib import Path

from . import synth


def laser(path):
    buf = synth.buffer(0.22)
    synth.tone(buf, 0.0, 0.22, 1900.0, "pulse", volume=0.35, duty=0.3,
               release=0.08, decay=6.0, slide=-7000.0)
    synth.tone(buf, 0.0, 0.16, 950.0, "sine", volume=0.25, release=0.06,
               slide=-3500.0)
    synth.write_wav(path, synth.normalise(buf, 0.7))


def explosion(path):
    rng = random.Random(7)
    buf = synth.buffer(1.0)
    synth.noise(buf, 0.0, 1.0, volume=1.0, decay=4.0, rng=rng, bright=False)
    synth.noise(buf, 0.0, 0.25, volume=0.25, decay=18.0, rng=rng, bright=True)
    synth.tone(buf, 0.0, 0.45, 110.0, "sine", volume=0.6, release=0.2,
               decay=6.0, slide=-150.0)
    synth.write_wav(path, synth.normalise(buf, 0.8))


def voice(path):
    """Speech from espeak-ng, resampled by sox to the format of the others."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = Path(tmp) / "speech.wav"
        subprocess.run(["espeak-ng", "-v", "en", "-s", "120", "-p", "35",
                        "-a", "180", "-w", str(raw), "uh no"], check=True)
        subprocess.run(["sox", "-R", str(raw), "-r", str(synth.RATE), "-b", "16",
                        "-c", "1", str(path), "pitch", "-150", "norm", "-1"],
                       check=True)


def jingle(path):
    buf = synth.buffer(0.9)
    notes = [67, 71, 74, 79, 83]
    for i, note in enumerate(notes):
        synth.tone(buf, i * 0.07, 0.09, synth.midi_freq(note), "pulse",
                   volume=0.22, duty=0.25, release=0.02)
    for note in (79, 83, 86):
        synth.tone(buf, 0.36, 0.5, synth.midi_freq(note), "pulse", volume=0.14,
                   duty=0.5, release=0.3, decay=2.5)
    synth.write_wav(path, synth.normalise(buf, 0.7))


def write_all(media):
    laser(media / "laser3.wav")
    explosion(media / "explosion.wav")
    voice(media / "uh_no.wav")
    jingle(media / "score.wav")
