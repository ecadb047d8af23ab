#!/usr/bin/env python3
"""Writes the sample driver's status sounds (sounds/*.wav) for its sound library ZJWAV.DLL.

Each sound is a few short notes of sine partials with a soft attack and an exponential decay,
22050 Hz, 16-bit mono, so that the files stay small. The output is the same on every run.
Run from anywhere: python3 make_sounds.py
"""
import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def note(frequency, seconds, level=0.5, decay=6.0, partials=((1.0, 1.0),)):
    """One note: partials are (frequency ratio, relative level) pairs."""
    count = int(RATE * seconds)
    attack = int(RATE * 0.006)
    release = int(RATE * 0.012)
    total = sum(weight for _, weight in partials)
    samples = []
    for i in range(count):
        t = i / RATE
        value = sum(weight * math.sin(2 * math.pi * frequency * ratio * t)
                    for ratio, weight in partials) / total
        envelope = math.exp(-decay * t)
        if i < attack:
            envelope *= i / attack
        if i > count - release:
            envelope *= (count - i) / release
        samples.append(value * envelope * level)
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


BELL = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12))
BEEP = ((1.0, 1.0), (3.0, 0.18))

# Status sounds by resource number, as the status table names them.
SOUNDS = {
    # Out of paper: a rising two-note chime asking for attention.
    16001: ("attention", note(659.3, 0.16, decay=7, partials=BELL)
            + note(880.0, 0.30, decay=6, partials=BELL)),
    # Paper jam: a low double beep.
    16003: ("paper_jam", note(392.0, 0.14, decay=4, partials=BEEP) + silence(0.06)
            + note(392.0, 0.16, decay=4, partials=BEEP)),
    # Ink low: one soft, high chime.
    16007: ("ink_low", note(1046.5, 0.35, level=0.35, decay=8, partials=BELL)),
    # Ink out: three falling notes.
    16008: ("ink_out", note(880.0, 0.12, decay=6, partials=BELL)
            + note(698.5, 0.12, decay=6, partials=BELL)
            + note(523.3, 0.26, decay=6, partials=BELL)),
    # Communication lost: two short low beeps a fifth apart, falling.
    16009: ("no_connection", note(440.0, 0.11, decay=3, partials=BEEP) + silence(0.05)
            + note(293.7, 0.20, decay=4, partials=BEEP)),
    # Printer error: a low double beep, lower and longer than the paper jam's.
    16010: ("printer_error", note(311.1, 0.18, decay=3, partials=BEEP) + silence(0.07)
            + note(311.1, 0.22, decay=3, partials=BEEP)),
    # Maintenance due: a calm falling two-note chime.
    16011: ("maintenance", note(784.0, 0.16, level=0.4, decay=6, partials=BELL)
            + note(587.3, 0.30, level=0.4, decay=6, partials=BELL)),
}


def write(path, samples):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767)))
                      for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    folder = os.path.join(HERE, "sounds")
    os.makedirs(folder, exist_ok=True)
    for number, (name, samples) in sorted(SOUNDS.items()):
        path = os.path.join(folder, name + ".wav")
        write(path, samples)
        print(f"{number} {path} {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
