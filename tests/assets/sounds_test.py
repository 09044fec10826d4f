#!/usr/bin/env python3
"""The committed sound clips are what their names say, measured: lengths and
format the game was tuned to, envelopes, bands and pitches.

    sounds_test.py SOUNDS_DIR
"""

import math
import struct
import sys
import wave

RATE = 16000
# Samples per clip: the scenario traces count on these lengths (the toilet's
# 1.5 s, the dance's 8 s, the workout's 10 s).
LENGTHS = {
    "buzz": 9600, "click": 480, "crunch": 4800, "dance": 128000, "flush": 19200, "gameover": 11200,
    "gym": 160000, "jump": 4000, "land": 2400, "loo": 24000, "pop": 1280, "sleep": 32000,
    "splash": 8000, "trampoline": 7200,
}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def load(name):
    with wave.open(f"{sys.argv[1]}/{name}.wav", "rb") as w:
        fmt = (w.getframerate(), w.getnchannels(), w.getsampwidth())
        data = w.readframes(w.getnframes())
    samples = [v / 32768 for v in struct.unpack(f"<{len(data) // 2}h", data)] if fmt[1:] == (1, 2) else []
    return fmt, samples


def part(s, start, end):
    return s[int(start * RATE) : int(end * RATE)]


def rms(s):
    return math.sqrt(sum(v * v for v in s) / len(s)) if s else 0.0


def power(s, hz):
    """Goertzel: the power of one frequency in a stretch of samples."""
    c = 2 * math.cos(2 * math.pi * hz / RATE)
    a = b = 0.0
    for v in s:
        a, b = v + c * a - b, a
    return a * a + b * b - c * a * b


def pitch(s, candidates):
    return max(candidates, key=lambda hz: power(s, hz))


def bands(s, edges):
    """Shares of the power of s in frequency bands [edges[i], edges[i+1])."""
    spectrum = [(hz, power(s, hz)) for hz in range(50, RATE // 2, 50)]
    total = sum(p for _, p in spectrum) or 1.0
    return [sum(p for hz, p in spectrum if lo <= hz < hi) / total for lo, hi in zip(edges, edges[1:])]


clips = {}
for name, length in LENGTHS.items():
    fmt, samples = load(name)
    check(fmt == (RATE, 1, 2), f"{name}: not 16 kHz mono 16 bit: {fmt}")
    check(len(samples) == length, f"{name}: {len(samples)} samples, not {length}")
    check(max(map(abs, samples), default=0) > 0.1, f"{name}: silent")
    clips[name] = samples

# The flush: a broad rush of noise that dies away over more than a second.
flush = clips["flush"]
level = [rms(part(flush, t / 20, t / 20 + 0.05)) for t in range(24)]
loudest = max(range(24), key=lambda i: level[i])
check(loudest <= 5, f"flush: loudest at {loudest / 20} s, not at its start")
check(level[8] > level[14] > level[20] > level[22] > level[loudest] / 100,
      f"flush: does not decay steadily to 1.1 s: {[round(v, 3) for v in level]}")
check(level[21] < level[loudest] / 3, "flush: still loud at its end")
low, mid, high = bands(part(flush, 0.1, 0.2), [0, 500, 2000, 8000])
check(min(low, mid, high) > 0.1, f"flush: not broad: {low:.2f} {mid:.2f} {high:.2f}")

# The shower: a steady band of hiss.
shower = clips["splash"]
low, band, high = bands(part(shower, 0.2, 0.3), [0, 1500, 6000, 8000])
check(band > 0.7 and low < 0.15, f"shower: no noise band: {low:.2f} {band:.2f} {high:.2f}")
steady = [rms(part(shower, t, t + 0.05)) for t in (0.1, 0.2, 0.3)]
check(max(steady) < 2 * min(steady), f"shower: not steady: {steady}")

# The mosquito: a tone whose pitch wobbles.
buzz = clips["buzz"]
pitches = [pitch(part(buzz, t / 100, t / 100 + 0.04), range(450, 851, 2)) for t in range(0, 56, 2)]
check(500 < sum(pitches) / len(pitches) < 800, f"buzz: not a whine: {pitches}")
check(max(pitches) - min(pitches) >= 30, f"buzz: no vibrato: {pitches}")

# The swat: a click, over within a few milliseconds.
swat = clips["click"]
check(rms(part(swat, 0, 0.008)) > 5 * rms(part(swat, 0.015, 0.03)), "swat: not a short click")

# The crunch: a few separate bursts.
crunch = clips["crunch"]
level = [rms(part(crunch, t / 200, t / 200 + 0.005)) for t in range(60)]
on = [v > max(level) / 5 for v in level]
bursts = sum(1 for i in range(60) if on[i] and (i == 0 or not on[i - 1]))
check(3 <= bursts <= 6, f"crunch: {bursts} bursts")

# The dance: a tune of at least 8 pitches over a steady beat, no bar alike.
dance = clips["dance"]
notes = {round(440 * 2 ** ((m - 69) / 12), 2): m for m in range(67, 90)}
melody = [notes[pitch(part(dance, k * 0.25 + 0.02, k * 0.25 + 0.18), notes)] for k in range(31)]
check(len(set(melody)) >= 8, f"dance: {len(set(melody))} pitches: {melody}")
bars = [tuple(melody[i : i + 8]) for i in range(0, 24, 8)] + [tuple(melody[24:31])]
check(len(set(bars)) == 4, f"dance: bars repeat: {bars}")
for beat in range(1, 16):
    t = beat * 0.5
    onset = rms(part(dance, t, t + 0.04)) / max(rms(part(dance, t - 0.06, t - 0.01)), 1e-9)
    check(onset > 2, f"dance: no beat at {t} s ({onset:.2f})")

# The rest by ear's measure: the jump rises, the game-over falls, the
# landing is low, the trampoline's spring wobbles, the loop clips are quiet
# where they join.
jump = clips["jump"]
check(pitch(part(jump, 0.02, 0.06), range(200, 1001, 10)) + 200 < pitch(part(jump, 0.18, 0.22), range(200, 1001, 10)),
      "jump: does not rise")
over = clips["gameover"]
first, last = (pitch(part(over, a, a + 0.12), range(300, 450, 2)) for a in (0.03, 0.45))
check(first > last, f"gameover: does not fall ({first} then {last})")
low, rest = bands(part(clips["land"], 0, 0.1), [0, 400, 8000])
check(low > 0.6, f"land: not a thud: {low:.2f} low")
boing = [pitch(part(clips["trampoline"], t, t + 0.03), range(300, 700, 4)) for t in (0.15, 0.18, 0.21, 0.24, 0.27)]
check(max(boing) - min(boing) >= 30, f"trampoline: no wobble: {boing}")
for name in ("sleep", "buzz"):
    s = clips[name]
    check(abs(s[0]) < 0.2 and abs(s[-1]) < 0.2, f"{name}: clicks where its loop joins")

for f in failures:
    print(f"FAIL {f}")
sys.exit(1 if failures else 0)
