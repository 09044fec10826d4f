#!/usr/bin/env python3
"""Synthesises the game's 14 sound clips from code: 16 kHz, mono, 16 bit.

Each clip keeps the length the game was tuned to: the toilet's 1.5 s is the
time the pet sits there, the dance lasts 8 s and the workout 10 s, and the
scenario traces count on them. Noise comes from one seeded generator per
clip, so the same program writes the same files.

    make-sounds.py OUTPUT_DIR
"""

import math
import random
import struct
import sys
import wave

RATE = 16000
TAU = 2 * math.pi

# The dance tune, eighth notes at 120 beats a minute (MIDI numbers, None a
# rest): four different bars of C major, eight pitches from C5 to C6, so the
# tune does not repeat within the clip.
DANCE_MELODY = [
    72, 76, 79, 76, 81, 79, 76, 74,
    77, 81, 84, 81, 79, 77, 76, 74,
    72, 76, 79, 84, 83, 79, 81, 83,
    84, 83, 81, 79, 77, 74, 72, None,
]
# The bass, a note a beat under the melody: C, F, A minor, G to C.
DANCE_BASS = [48, 48, 55, 48, 53, 53, 57, 53, 45, 45, 52, 45, 43, 43, 47, 48]


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def n(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * n(seconds)


def add(into, sound, at=0.0, gain=1.0):
    """Mixes sound into the buffer from `at` seconds, cut at the buffer's end."""
    start = n(at)
    for i, v in enumerate(sound[: max(0, len(into) - start)]):
        into[start + i] += gain * v
    return into


def tone(seconds, freq, shape="sine", vibrato=(0.0, 0.0), phase=0.0):
    """A tone whose frequency is freq(t) (or a number), with vibrato (rate,
    depth as a fraction of the frequency)."""
    f = freq if callable(freq) else (lambda t, c=freq: c)
    rate, depth = vibrato
    out = []
    for i in range(n(seconds)):
        t = i / RATE
        hz = f(t) * (1 + depth * math.sin(TAU * rate * t))
        phase = (phase + hz / RATE) % 1.0
        if shape == "sine":
            v = math.sin(TAU * phase)
        elif shape == "triangle":
            v = 4 * abs(phase - 0.5) - 1
        elif shape == "saw":
            v = 2 * phase - 1
        else:  # square
            v = 1.0 if phase < 0.5 else -1.0
        out.append(v)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1, 1) for _ in range(n(seconds))]


def envelope(sound, points):
    """Multiplies by a piecewise linear envelope [(t, level), ...]."""
    out = []
    j = 0
    for i, v in enumerate(sound):
        t = i / RATE
        while j + 1 < len(points) - 1 and t > points[j + 1][0]:
            j += 1
        (t0, a), (t1, b) = points[j], points[j + 1]
        k = 0.0 if t1 <= t0 else min(max((t - t0) / (t1 - t0), 0.0), 1.0)
        out.append(v * (a + (b - a) * k))
    return out


def decay(sound, tau, attack=0.002):
    """An exponential decay of time constant tau after a short linear attack."""
    out = []
    for i, v in enumerate(sound):
        t = i / RATE
        out.append(v * min(t / attack, 1.0) * math.exp(-t / tau))
    return out


def lowpass(sound, hz):
    a = 1 - math.exp(-TAU * hz / RATE)
    y, out = 0.0, []
    for v in sound:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(sound, hz):
    low = lowpass(sound, hz)
    return [v - l for v, l in zip(sound, low)]


def bandpass(sound, hz, q):
    """A two-pole resonant band-pass (the usual biquad, unit gain at hz)."""
    w = TAU * hz / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in sound:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def mix(*sounds):
    out = [0.0] * max(len(s) for s in sounds)
    for s in sounds:
        add(out, s)
    return out


def fit(sound, seconds):
    """Exactly the clip's length: cut or padded with silence."""
    want = n(seconds)
    return (sound + [0.0] * want)[:want]


def write(path, sound, peak_db):
    peak = max(abs(v) for v in sound) or 1.0
    gain = 10 ** (peak_db / 20) / peak
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v * gain)) * 32767))) for v in sound)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# ------------------------------------------------------------------ clips


def dance(rng):
    beat = 0.5
    out = silence(8.0)
    for i, note in enumerate(DANCE_MELODY):
        if note is None:
            continue
        f = midi(note)
        # A soft lead: a triangle with a touch of its octave, plucked.
        lead = mix(tone(0.24, f, "triangle"), [0.15 * v for v in tone(0.24, 2 * f, "sine")])
        add(out, envelope(decay(lead, 0.16, 0.004), [(0, 1), (0.2, 1), (0.24, 0)]), i * beat / 2, 0.5)
    for i, note in enumerate(DANCE_BASS):
        bass = tone(0.46, midi(note), "sine")
        add(out, envelope(bass, [(0, 0), (0.01, 1), (0.3, 0.7), (0.46, 0)]), i * beat, 0.35)
        # The kick on every beat, a snare on two and four, a hat between.
        kick = decay(tone(0.14, lambda t: 50 + 110 * math.exp(-t / 0.03)), 0.05, 0.001)
        add(out, kick, i * beat, 0.7)
        if i % 2 == 1:
            add(out, decay(bandpass(noise(0.12, rng), 2500, 0.8), 0.04, 0.001), i * beat, 0.5)
        add(out, decay(highpass(noise(0.04, rng), 5000), 0.012, 0.001), i * beat + beat / 2, 0.25)
    return fit(out, 8.0), -3


def flush(rng):
    # A broad rush of water, low gurgle to high hiss, that swirls away over
    # the whole clip.
    rush = mix(noise(1.2, rng), [1.5 * v for v in lowpass(noise(1.2, rng), 300)])
    swirl = [v * (0.75 + 0.25 * math.sin(TAU * (5 + 3 * i / RATE) * i / RATE)) for i, v in enumerate(rush)]
    gurgle = [0.3 * v for v in tone(1.2, lambda t: 110 + 40 * math.sin(TAU * 7 * t), "sine")]
    body = mix(swirl, gurgle)
    return envelope(body, [(0, 0), (0.06, 1), (0.2, 0.95), (0.6, 0.45), (1.0, 0.15), (1.2, 0.0)]), -4


def splash(rng):
    # The shower: a steady band of hiss round 3 kHz.
    band = bandpass(bandpass(noise(0.5, rng), 3000, 0.9), 3000, 0.9)
    return envelope(band, [(0, 0), (0.04, 1), (0.42, 1), (0.5, 0)]), -6


def buzz(rng):
    # The mosquito: a thin, bright whine with a quick vibrato. The clip loops
    # on its source, so it starts and ends at a low level.
    whine = lowpass(tone(0.6, 620, "saw", vibrato=(10, 0.05)), 2500)
    return envelope(whine, [(0, 0.3), (0.05, 1), (0.55, 1), (0.6, 0.3)]), -9


def click(rng):
    # The swat: a sharp slap that is over at once.
    slap = mix(noise(0.03, rng), [0.6 * v for v in tone(0.03, 1800)])
    return decay(slap, 0.004, 0.0003), -3


def crunch(rng):
    # A bite: four crackly bursts of different sizes.
    out = silence(0.3)
    for at, length in ((0.0, 0.045), (0.075, 0.035), (0.14, 0.05), (0.225, 0.03)):
        burst = bandpass(noise(length, rng), 2200, 0.6)
        crackle = [v * (1.0 if rng.random() < 0.25 else 0.35) for v in burst]
        add(out, envelope(crackle, [(0, 0), (0.003, 1), (length * 0.6, 0.6), (length, 0)]), at, rng.uniform(0.7, 1.0))
    return out, -6


def pop(rng):
    # A soap bubble bursting: a tick and a short upward blip.
    blip = decay(tone(0.08, lambda t: 500 + 12000 * t), 0.02, 0.001)
    tick = decay(noise(0.08, rng), 0.002, 0.0003)
    return mix(blip, [0.5 * v for v in tick]), -3


def jump(rng):
    # A springy whoop upwards.
    whoop = tone(0.25, lambda t: 300 * 3 ** (t / 0.25), "triangle")
    return envelope(whoop, [(0, 0), (0.01, 1), (0.15, 0.8), (0.25, 0)]), -3


def land(rng):
    # A soft thud on the ground.
    thump = tone(0.15, lambda t: 45 + 90 * math.exp(-t / 0.03))
    dust = lowpass(noise(0.15, rng), 500)
    return decay(mix(thump, [0.8 * v for v in dust]), 0.05, 0.002), -3


def gameover(rng):
    # Three falling notes, the last one wobbling: "wah, wah, wah-ah".
    out = silence(0.7)
    for at, length, note, wobble in ((0.0, 0.18, 67, 0), (0.2, 0.18, 66, 0), (0.4, 0.3, 65, 0.03)):
        horn = lowpass(lowpass(tone(length, midi(note), "saw", vibrato=(6, wobble)), 1000), 1000)
        add(out, envelope(horn, [(0, 0), (0.02, 1), (length - 0.04, 0.8), (length, 0)]), at)
    return out, -6


def loo(rng):
    # The pet at the toilet: a trickle into the bowl, little plinks of water
    # over a soft stream, for exactly the 1.5 s it sits there.
    out = lowpass(bandpass(noise(1.5, rng), 1500, 1.2), 4000)
    out = [0.25 * v for v in out]
    t = 0.03
    while t < 1.4:
        f = rng.uniform(900, 1600)
        plink = decay(tone(0.05, lambda s, f=f: f * (1 + 6 * s)), 0.012, 0.001)
        add(out, plink, t, rng.uniform(0.4, 1.0))
        t += rng.uniform(0.03, 0.08)
    return envelope(out, [(0, 0), (0.05, 1), (1.3, 1), (1.5, 0)]), -9


def sleep(rng):
    # A sleeper's breath, in with a soft snore and out with a sigh; it loops
    # while the light is off, so it starts and ends in silence.
    breath = lowpass(noise(2.0, rng), 700)
    snore = lowpass(tone(2.0, 55, "saw"), 300)
    snore = envelope(snore, [(0, 0), (0.3, 0), (0.7, 0.5), (1.0, 0), (2.0, 0)])
    sound = mix(breath, snore)
    return envelope(sound, [(0, 0), (0.8, 1), (1.0, 0.6), (1.2, 0.7), (1.9, 0.05), (2.0, 0)]), -12


def gym(rng):
    # A workout: the belt's motor humming, feet on the belt twice a beat, a
    # kick and a hat at 120 beats a minute, for the ten seconds it lasts.
    out = [0.08 * v for v in mix(tone(10.0, 100), [0.5 * v for v in tone(10.0, 200)])]
    add(out, [0.04 * v for v in lowpass(noise(10.0, rng), 400)])
    step = 0
    t = 0.0
    while t < 10.0:
        foot = decay(lowpass(noise(0.07, rng), 700), 0.02, 0.002)
        add(out, foot, t, 0.6 if step % 2 else 0.45)
        if step % 2 == 0:
            add(out, decay(tone(0.2, lambda s: 45 + 70 * math.exp(-s / 0.04)), 0.07, 0.001), t, 0.7)
        else:
            add(out, decay(highpass(noise(0.04, rng), 5000), 0.012, 0.001), t, 0.2)
        step += 1
        t += 0.25
    return fit(out, 10.0), -6


def trampoline(rng):
    # The trampoline's boing: a spring that stretches up in pitch and wobbles.
    spring = tone(0.45, lambda t: 160 + 360 * min(t / 0.12, 1.0), "triangle", vibrato=(18, 0.1))
    return envelope(spring, [(0, 0), (0.01, 1), (0.12, 0.9), (0.45, 0)]), -4


CLIPS = {
    "dance": dance, "flush": flush, "splash": splash, "buzz": buzz, "click": click, "crunch": crunch,
    "pop": pop, "jump": jump, "land": land, "gameover": gameover, "loo": loo, "sleep": sleep,
    "gym": gym, "trampoline": trampoline,
}


def main():
    out = sys.argv[1]
    for seed, (name, make) in enumerate(sorted(CLIPS.items())):
        sound, peak_db = make(random.Random(seed + 1))
        write(f"{out}/{name}.wav", sound, peak_db)


if __name__ == "__main__":
    main()
