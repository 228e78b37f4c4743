#!/usr/bin/env python3
"""A small synthesizer for the game's sound effects: writes assets/sounds/<Name>.wav.

The parameter sets in SOUNDS below are the sounds' source; change them and run the tool again
(python3 tools/make_sounds.py, standard library only). Output: 44.1 kHz, mono, 16-bit PCM.

A sound is a list of layers mixed together. Each layer has:
  wave      "sine", "triangle", "square", "saw" or "noise"
  start     seconds after the sound begins
  length    seconds, release included
  pitch     (from_hz, to_hz): an exponential slide over the layer (ignored for noise)
  vibrato   (depth in semitones, rate in Hz), optional
  env       (attack, decay, sustain level 0..1, release) in seconds; the sustain lasts until
            the release begins at the end of the layer
  noise     0..1 of white noise mixed into a tonal layer
  filter    (from_hz, to_hz): a two-pole low-pass whose cut-off slides over the layer; None: open
  crush     0 (off) or the number of amplitude steps per side, for a crunchy grain
  gain      the layer's level
The mix is normalised so its peak sits at PEAK.
"""

import math
import pathlib
import random
import struct
import wave

RATE = 44100
PEAK = 0.8  # about -2 dBFS: loud, with room for the mixer
OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sounds"


def layer(wave_kind, start, length, pitch=(440.0, 440.0), env=(0.005, 0.05, 0.7, 0.1), **extra):
    voice = dict(wave=wave_kind, start=start, length=length, pitch=pitch, env=env, vibrato=None,
                noise=0.0, filter=None, crush=0, gain=1.0)
    voice.update(extra)
    return voice


def notes(wave_kind, sequence, step, hold, env, **extra):
    """One layer per note: `sequence` of Hz, each `step` s after the last, the final one `hold` s long."""
    out = []
    for i, hz in enumerate(sequence):
        last = i == len(sequence) - 1
        out.append(layer(wave_kind, i * step, hold if last else step * 1.15, (hz, hz), env, **extra))
    return out


SOUNDS = {
    # A defiant growl: a buzzing saw bending down, a little rough.
    "Rebellion": [
        layer("saw", 0.0, 0.45, (220.0, 130.0), (0.01, 0.08, 0.8, 0.15), vibrato=(0.6, 9.0),
              noise=0.08, filter=(2600.0, 900.0), gain=0.9),
        layer("square", 0.0, 0.45, (110.0, 65.0), (0.01, 0.1, 0.6, 0.15), filter=(900.0, 400.0), gain=0.4),
    ],
    # A bright two-note chime, the second a fifth above.
    "Correct": notes("triangle", [880.0, 1318.5], 0.09, 0.32, (0.003, 0.06, 0.5, 0.2)) + [
        layer("sine", 0.09, 0.32, (2637.0, 2637.0), (0.002, 0.05, 0.2, 0.2), gain=0.25),
    ],
    # A punchy thump: a body falling fast from 170 Hz, a click on top for the hit.
    "Attack": [
        layer("sine", 0.0, 0.28, (170.0, 42.0), (0.002, 0.12, 0.35, 0.12), gain=1.0),
        layer("triangle", 0.0, 0.12, (340.0, 90.0), (0.001, 0.05, 0.2, 0.05), gain=0.35),
        layer("noise", 0.0, 0.05, env=(0.0005, 0.02, 0.3, 0.02), filter=(4000.0, 1200.0), gain=0.6),
    ],
    # A crunchy noise burst: stepped noise closing from bright to dull, over a low thud.
    "Break": [
        layer("noise", 0.0, 0.55, env=(0.001, 0.12, 0.45, 0.3), filter=(7000.0, 700.0), crush=10, gain=1.0),
        layer("noise", 0.04, 0.3, env=(0.001, 0.06, 0.3, 0.15), filter=(2500.0, 500.0), crush=5, gain=0.6),
        layer("sine", 0.0, 0.3, (95.0, 45.0), (0.002, 0.1, 0.4, 0.15), gain=0.7),
    ],
    # A short rising jingle: C5 E5 G5 C6, the last one held and shimmering.
    "Win": notes("square", [523.25, 659.25, 783.99, 1046.5], 0.11, 0.5, (0.004, 0.05, 0.6, 0.25),
                 filter=(5000.0, 3000.0), gain=0.5)
    + notes("triangle", [1046.5, 1318.5, 1568.0, 2093.0], 0.11, 0.5, (0.004, 0.05, 0.5, 0.25), gain=0.35)
    + [layer("sine", 0.33, 0.5, (2093.0, 2093.0), (0.01, 0.1, 0.4, 0.3), vibrato=(0.3, 7.0), gain=0.2)],
    # A falling one: three steps down, then a long droop with a sad wobble.
    "Lose": notes("triangle", [392.0, 369.99, 349.23], 0.22, 0.22, (0.01, 0.05, 0.7, 0.08), gain=0.8)
    + [
        layer("triangle", 0.66, 0.75, (329.63, 220.0), (0.01, 0.1, 0.7, 0.35), vibrato=(0.5, 6.0), gain=0.8),
        layer("square", 0.66, 0.75, (164.8, 110.0), (0.01, 0.1, 0.5, 0.35), filter=(1200.0, 500.0), gain=0.25),
    ],
}


def oscillator(kind, phase):
    """One sample of a unit wave at `phase` cycles."""
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2.0 * math.pi * p)
    if kind == "triangle":
        return 4.0 * abs(p - 0.5) - 1.0
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    raise ValueError(f"unknown wave {kind!r}")


def envelope(t, length, attack, decay, sustain, release):
    if t < attack:
        return t / attack if attack > 0 else 1.0
    if t < attack + decay:
        return 1.0 - (1.0 - sustain) * (t - attack) / decay
    release_start = max(attack + decay, length - release)
    if t < release_start:
        return sustain
    return sustain * max(0.0, 1.0 - (t - release_start) / max(release, 1e-6))


def render_layer(voice, rng):
    count = int(voice["length"] * RATE)
    out = [0.0] * count
    f0, f1 = voice["pitch"]
    phase = 0.0
    # Two one-pole stages make a gentle 12 dB per octave low-pass.
    low1 = low2 = 0.0
    for i in range(count):
        t = i / RATE
        u = t / voice["length"]
        hz = f0 * (f1 / f0) ** u
        if voice["vibrato"]:
            depth, rate = voice["vibrato"]
            hz *= 2.0 ** (depth * math.sin(2.0 * math.pi * rate * t) / 12.0)
        phase += hz / RATE
        if voice["wave"] == "noise":
            sample = rng.uniform(-1.0, 1.0)
        else:
            sample = oscillator(voice["wave"], phase)
            if voice["noise"]:
                sample = sample * (1.0 - voice["noise"]) + rng.uniform(-1.0, 1.0) * voice["noise"]
        if voice["crush"]:
            steps = voice["crush"]
            sample = round(sample * steps) / steps
        if voice["filter"]:
            c0, c1 = voice["filter"]
            cutoff = c0 * (c1 / c0) ** u
            k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
            low1 += k * (sample - low1)
            low2 += k * (low1 - low2)
            sample = low2
        out[i] = sample * envelope(t, voice["length"], *voice["env"]) * voice["gain"]
    return out


def render(layers, seed):
    rng = random.Random(seed)  # the same file on every run
    total = max(int((s["start"] + s["length"]) * RATE) for s in layers)
    mix = [0.0] * total
    for voice in layers:
        offset = int(voice["start"] * RATE)
        for i, v in enumerate(render_layer(voice, rng)):
            mix[offset + i] += v
    peak = max(abs(v) for v in mix) or 1.0
    # A 2 ms fade at both ends, so no clip starts or stops with a click.
    fade = int(0.002 * RATE)
    for i in range(fade):
        g = i / fade
        mix[i] *= g
        mix[-1 - i] *= g
    return [v * PEAK / peak for v in mix]


def write_wav(path, samples):
    with wave.open(str(path), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, round(v * 32767)))) for v in samples))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for index, (name, layers) in enumerate(SOUNDS.items()):
        samples = render(layers, seed=index + 1)
        write_wav(OUT / f"{name}.wav", samples)
        print(f"wrote {name}.wav: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
