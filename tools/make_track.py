#!/usr/bin/env python3
"""Writes resources/track.xm, the About box's music: a short looping chiptune.

Regenerate with:
    python3 tools/make_track.py [OUTPUT]          (default: resources/track.xm)

Only the standard library is used and the output is deterministic, so the
committed module changes only when this script does.

The module is an Extended Module (XM, version 0x0104) with six channels:
lead, an echo of the lead three rows later, a chord arpeggio, a bass line,
kick and snare, and hi-hats. Every sample is computed here: single-cycle
square, pulse and triangle waves that loop, and one-shot drums made of a
falling sine and filtered noise.
"""

import math
import os
import struct
import sys

ROWS = 64  # rows per pattern: four bars of sixteen rows
SPEED = 6  # ticks per row
BPM = 135

# Instrument numbers (1-based, as the pattern cells name them).
LEAD, ECHO, ARP, BASS, KICK, SNARE, HAT = range(1, 8)
CHANNELS = 6
CH_LEAD, CH_ECHO, CH_ARP, CH_BASS, CH_DRUM, CH_HAT = range(CHANNELS)

KEY_OFF = 97
EFFECT_ARPEGGIO = 0x0
EFFECT_VIBRATO = 0x4

# --------------------------------------------------------------------------
# Samples

CYCLE = 64  # samples per cycle of the looping waves
DRUM_RATE = 16726  # sample rate of the drums; they are played at note C-5


def square(duty, amplitude):
    high = int(CYCLE * duty)
    return [amplitude if i < high else -amplitude for i in range(CYCLE)]


def triangle(amplitude):
    out = []
    for i in range(CYCLE):
        phase = i / CYCLE
        value = 4 * phase - 1 if phase < 0.5 else 3 - 4 * phase
        out.append(int(round(value * amplitude)))
    return out


class Noise:
    """A fixed linear congruential generator, so the drums never change."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) / float(1 << 22) - 1.0


def kick():
    count = int(DRUM_RATE * 0.22)
    out, phase = [], 0.0
    for i in range(count):
        t = i / DRUM_RATE
        freq = 45 + 110 * math.exp(-t * 28)
        phase += 2 * math.pi * freq / DRUM_RATE
        out.append(int(32000 * math.exp(-t * 14) * math.sin(phase)))
    return out


def snare():
    count = int(DRUM_RATE * 0.18)
    noise = Noise(7)
    out = []
    for i in range(count):
        t = i / DRUM_RATE
        tone = math.sin(2 * math.pi * 185 * t) * math.exp(-t * 30)
        hiss = noise.next() * math.exp(-t * 18)
        out.append(int(28000 * (0.45 * tone + 0.55 * hiss)))
    return out


def hat():
    count = int(DRUM_RATE * 0.05)
    noise = Noise(11)
    out, previous = [], 0.0
    for i in range(count):
        t = i / DRUM_RATE
        value = noise.next()
        high = value - previous  # first difference: keeps only the hiss
        previous = value
        out.append(int(max(-127, min(127, 100 * high * math.exp(-t * 70)))))
    return out


class Sample:
    def __init__(self, name, data, bits, volume, panning, relative_note=0, loop=True):
        self.name, self.data, self.bits = name, data, bits
        self.volume, self.panning = volume, panning
        self.relative_note, self.loop = relative_note, loop

    def encoded(self):
        """Sample data as XM stores it: each value as the difference from the last."""
        if self.bits == 8:
            out, last = bytearray(), 0
            for value in self.data:
                out.append((value - last) & 0xFF)
                last = value
            return bytes(out)
        out, last = bytearray(), 0
        for value in self.data:
            out += struct.pack("<H", (value - last) & 0xFFFF)
            last = value
        return bytes(out)


class Instrument:
    def __init__(self, name, sample, envelope=None, fadeout=0):
        self.name, self.sample = name, sample
        self.envelope, self.fadeout = envelope or [], fadeout


# A 64-sample cycle at note C-4 plays at 8363 Hz, one octave low; the relative
# note +12 makes C-4 sound at middle C.
PLUCK = [(0, 64), (6, 46), (40, 30), (120, 22)]
INSTRUMENTS = [
    Instrument("lead", Sample("square", square(0.5, 127), 8, 44, 0xA8, 12), PLUCK, 0x600),
    Instrument("echo", Sample("square", square(0.5, 127), 8, 18, 0x50, 12), PLUCK, 0x600),
    Instrument("arp", Sample("pulse", square(0.25, 127), 8, 20, 0x68, 12), [(0, 64), (12, 40), (60, 28)], 0x800),
    Instrument("bass", Sample("triangle", triangle(32000), 16, 60, 0x80, 12), [(0, 64), (10, 46), (24, 38)], 0x800),
    Instrument("kick", Sample("kick", kick(), 16, 60, 0x80, loop=False)),
    Instrument("snare", Sample("snare", snare(), 16, 40, 0x90, loop=False)),
    Instrument("hat", Sample("hat", hat(), 8, 30, 0xB0, loop=False)),
]

# --------------------------------------------------------------------------
# Music

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'A4', 'F#3', 'Bb2' -> XM note number (1 is C-0; octave 4 holds middle C)."""
    semitone = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        semitone, rest = semitone + 1, rest[1:]
    elif rest[0] == "b":
        semitone, rest = semitone - 1, rest[1:]
    return int(rest) * 12 + semitone + 1


class Pattern:
    def __init__(self):
        # Each cell: [note, instrument, volume column, effect, parameter].
        self.cells = [[[0, 0, 0, 0, 0] for _ in range(CHANNELS)] for _ in range(ROWS)]

    def put(self, row, channel, note_number=0, instrument=0, volume=None, effect=0, param=0):
        cell = self.cells[row][channel]
        if note_number:
            cell[0], cell[1] = note_number, instrument
        if volume is not None:
            cell[2] = 0x10 + volume
        if effect or param:
            cell[3], cell[4] = effect, param

    def packed(self):
        out = bytearray()
        for row in self.cells:
            for n, ins, vol, eff, par in row:
                fields = [(0x01, n), (0x02, ins), (0x04, vol), (0x08, eff), (0x10, par)]
                present = [(bit, value) for bit, value in fields if value]
                if len(present) == 5:
                    out += bytes(value for _, value in present)
                    continue
                out.append(0x80 | sum(bit for bit, _ in present))
                out += bytes(value for _, value in present)
        return bytes(out)


# Chords: root of the bass (octave 2/3), root of the arpeggio, arpeggio offsets.
CHORDS = {
    "Am": ("A2", "A3", 0x37),
    "F": ("F2", "F3", 0x47),
    "C": ("C3", "C4", 0x47),
    "G": ("G2", "G3", 0x47),
    "Em": ("E2", "E3", 0x37),
}
VERSE = ["Am", "F", "C", "G"]
BRIDGE = ["F", "G", "Em", "G"]

MELODY_A = [
    "A4 . C5 . E5 . . . D5 . C5 . B4 . C5 .",
    "A4 . . . . . . . F4 . A4 . C5 . . -",
    "G4 . . . C5 . E5 . G5 . . . E5 . D5 .",
    "D5 . . . . . . . B4 . . . G4 . . -",
]
MELODY_B = [
    "E5 . . . E5 . D5 . C5 . . . A4 . C5 .",
    "F5 . . . E5 . C5 . A4 . . . C5 . . .",
    "E5 . . . G5 . . . E5 . C5 . D5 . E5 .",
    "D5 . . . . . B4 . D5 . . . . . - .",
]
MELODY_BRIDGE = [
    "C5 . A4 . C5 . F5 . E5 . . . C5 . . .",
    "D5 . B4 . D5 . G5 . F5 . . . D5 . . .",
    "E5 . . . B4 . . . G4 . B4 . E5 . G5 .",
    "D5 . . . B4 . . . G4 . A4 . B4 . D5 .",
]


def add_chords(pattern, chords):
    for bar, chord in enumerate(chords):
        bass_root, arp_root, arp = CHORDS[chord]
        for step in range(16):
            row = bar * 16 + step
            # The arpeggio runs on every row and is struck again each half bar.
            struck = note(arp_root) if step % 8 == 0 else 0
            pattern.put(row, CH_ARP, struck, ARP, effect=EFFECT_ARPEGGIO, param=arp)
            if step % 2 == 0:  # the bass bounces between the root and its octave
                pattern.put(row, CH_BASS, note(bass_root) + (12 if step % 4 == 2 else 0), BASS)


def add_drums(pattern, first_bar=0, fill=True):
    for bar in range(first_bar, 4):
        base = bar * 16
        for step in (0, 8):
            pattern.put(base + step, CH_DRUM, note("C5"), KICK)
        if bar % 2 == 1:
            pattern.put(base + 10, CH_DRUM, note("C5"), KICK, volume=40)
        for step in (4, 12):
            pattern.put(base + step, CH_DRUM, note("C5"), SNARE)
        for step in range(0, 16, 2):
            pattern.put(base + step, CH_HAT, note("C5"), HAT, volume=36 if step % 4 == 2 else 20)
    if fill:  # a short snare roll into the next pattern
        for step, volume in ((13, 24), (14, 36), (15, 50)):
            pattern.put(48 + step, CH_DRUM, note("C5"), SNARE, volume=volume)


def add_melody(pattern, bars):
    tokens = " ".join(bars).split()
    assert len(tokens) == ROWS, len(tokens)
    held = 0
    for row, token in enumerate(tokens):
        echo_row = row + 3
        if token == ".":
            held += 1
            if held == 4:  # a long note gets a gentle vibrato
                pattern.put(row, CH_LEAD, effect=EFFECT_VIBRATO, param=0x63)
            elif held > 4:
                pattern.put(row, CH_LEAD, effect=EFFECT_VIBRATO, param=0x00)
            continue
        held = 0
        number = KEY_OFF if token == "-" else note(token)
        pattern.put(row, CH_LEAD, number, 0 if number == KEY_OFF else LEAD)
        if echo_row < ROWS:
            pattern.put(echo_row, CH_ECHO, number, 0 if number == KEY_OFF else ECHO)


def song():
    intro = Pattern()
    add_chords(intro, VERSE)
    add_drums(intro, first_bar=2)
    verse_a, verse_b, bridge = Pattern(), Pattern(), Pattern()
    for pattern, chords, melody in ((verse_a, VERSE, MELODY_A), (verse_b, VERSE, MELODY_B),
                                    (bridge, BRIDGE, MELODY_BRIDGE)):
        add_chords(pattern, chords)
        add_drums(pattern)
        add_melody(pattern, melody)
    patterns = [intro, verse_a, verse_b, bridge]
    order = [0, 1, 2, 1, 3, 2]
    restart = 1  # the intro plays once; the loop starts at the first verse
    return patterns, order, restart


# --------------------------------------------------------------------------
# File layout


def text(value, size):
    return value.encode("ascii").ljust(size, b"\0")[:size]


def header(patterns, order, restart):
    out = b"Extended Module: " + text("Orvanel About", 20) + b"\x1a" + text("orvanel make_track", 20)
    out += struct.pack("<H", 0x0104)
    body = struct.pack("<HHHHHHHH", len(order), restart, CHANNELS, len(patterns), len(INSTRUMENTS),
                       1,  # linear frequency table
                       SPEED, BPM)
    body += bytes(order).ljust(256, b"\0")
    return out + struct.pack("<I", 4 + len(body)) + body


def pattern_block(pattern):
    data = pattern.packed()
    return struct.pack("<IBHH", 9, 0, ROWS, len(data)) + data


def envelope_block(points):
    flat = [value for point in points for value in point]
    return struct.pack("<24H", *(flat + [0] * (24 - len(flat))))


def instrument_block(instrument):
    sample = instrument.sample
    env = instrument.envelope
    out = text(instrument.name, 22) + struct.pack("<BH", 0, 1)
    out += struct.pack("<I", 40)  # size of each sample header
    out += bytes(96)  # every note plays sample 0
    out += envelope_block(env) + envelope_block([])
    out += struct.pack("<BB", len(env), 0)
    out += struct.pack("<BBB", 0, 0, 0) + struct.pack("<BBB", 0, 0, 0)
    out += struct.pack("<BB", 1 if env else 0, 0)  # volume envelope on; no panning envelope
    out += struct.pack("<BBBB", 0, 0, 0, 0)  # no auto-vibrato
    out += struct.pack("<H", instrument.fadeout) + bytes(22)
    out = struct.pack("<I", 4 + len(out)) + out

    data = sample.encoded()
    length = len(data)
    sample_type = (1 if sample.loop else 0) | (0x10 if sample.bits == 16 else 0)
    out += struct.pack("<III", length, 0, length if sample.loop else 0)
    out += struct.pack("<BbBBbB", sample.volume, 0, sample_type, sample.panning, sample.relative_note, 0)
    out += text(sample.name, 22)
    return out + data


def build():
    patterns, order, restart = song()
    out = header(patterns, order, restart)
    for pattern in patterns:
        out += pattern_block(pattern)
    for instrument in INSTRUMENTS:
        out += instrument_block(instrument)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "track.xm")
    data = build()
    with open(target, "wb") as f:
        f.write(data)
    print(f"{os.path.normpath(target)}: {len(data)} bytes")


if __name__ == "__main__":
    main()
