#!/usr/bin/env python3
"""A small synthesizer for the game's sound effects and music: writes assets/sounds/<Name>.wav.

The parameter sets in SOUNDS and MUSIC below are the sounds' source; change them and run the tool
again (python3 tools/make_sounds.py, standard library only). Output: 44.1 kHz, mono, 16-bit PCM.

Music is written in beats on a tempo. A loop (MUSIC's "loop": True) is exactly its bars long and
wraps around: whatever rings past its end (a held note, a reverb-like tail) is mixed back into
its start, and it gets no fades, so played end to start it has no seam.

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
    # A good pickup: a quick upward blip with a glint on top.
    "PickupGood": [
        layer("sine", 0.0, 0.13, (700.0, 1400.0), (0.002, 0.04, 0.5, 0.06), gain=0.9),
        layer("triangle", 0.04, 0.12, (2100.0, 2100.0), (0.002, 0.03, 0.3, 0.06), gain=0.3),
    ],
    # A bad pickup: a short buzz bending down, dull.
    "PickupBad": [
        layer("square", 0.0, 0.2, (420.0, 190.0), (0.003, 0.05, 0.6, 0.08), filter=(1800.0, 600.0), gain=0.8),
        layer("saw", 0.0, 0.2, (210.0, 95.0), (0.003, 0.05, 0.5, 0.08), filter=(900.0, 400.0), gain=0.4),
    ],
    # A level up: a fast bright arpeggio up to C7 with a sparkle.
    "LevelUp": notes("triangle", [1046.5, 1318.5, 1568.0, 2093.0], 0.06, 0.3, (0.002, 0.04, 0.5, 0.15), gain=0.7)
    + notes("square", [523.25, 659.25, 783.99, 1046.5], 0.06, 0.3, (0.002, 0.04, 0.4, 0.15),
            filter=(4000.0, 2500.0), gain=0.3)
    + [layer("sine", 0.18, 0.3, (4186.0, 4186.0), (0.002, 0.05, 0.3, 0.2), vibrato=(0.4, 11.0), gain=0.15)],
    # A level down: three steps down in minor, a little growly.
    "LevelDown": notes("saw", [783.99, 622.25, 523.25], 0.09, 0.3, (0.004, 0.05, 0.6, 0.15),
                       filter=(2600.0, 900.0), gain=0.55)
    + [layer("sine", 0.18, 0.3, (261.6, 196.0), (0.005, 0.08, 0.5, 0.15), gain=0.5)],
    # A hit in the boss fight: a heavy body blow, a crack of noise over a deep drop.
    "BossHit": [
        layer("sine", 0.0, 0.35, (140.0, 38.0), (0.001, 0.12, 0.4, 0.15), gain=1.0),
        layer("noise", 0.0, 0.12, env=(0.0005, 0.04, 0.35, 0.06), filter=(6000.0, 1500.0), crush=8, gain=0.8),
        layer("square", 0.0, 0.08, (300.0, 120.0), (0.001, 0.03, 0.3, 0.04), filter=(2000.0, 800.0), gain=0.3),
    ],
    # The boss falling: a long whoosh closing down, then the thud of it landing.
    "BossFall": [
        layer("noise", 0.0, 0.9, env=(0.05, 0.2, 0.7, 0.4), filter=(3000.0, 250.0), gain=0.6),
        layer("triangle", 0.0, 0.8, (600.0, 90.0), (0.02, 0.2, 0.6, 0.3), vibrato=(0.3, 5.0), gain=0.35),
        layer("sine", 0.75, 0.45, (110.0, 34.0), (0.001, 0.15, 0.4, 0.25), gain=1.0),
        layer("noise", 0.75, 0.2, env=(0.0005, 0.06, 0.3, 0.1), filter=(2500.0, 400.0), crush=6, gain=0.5),
    ],
    # A button tap: a short soft pop.
    "Button": [
        layer("sine", 0.0, 0.07, (1100.0, 750.0), (0.001, 0.02, 0.3, 0.04), gain=0.9),
        layer("noise", 0.0, 0.015, env=(0.0005, 0.005, 0.2, 0.008), filter=(5000.0, 3000.0), gain=0.2),
    ],
    # The start of the run: two ticks of a count, then a bright "go" a fifth above.
    "Start": notes("square", [659.25, 659.25], 0.16, 0.08, (0.002, 0.03, 0.6, 0.03), filter=(3500.0, 3000.0),
                   gain=0.45)
    + [
        layer("square", 0.32, 0.42, (987.77, 987.77), (0.003, 0.06, 0.6, 0.2), filter=(5000.0, 3000.0), gain=0.45),
        layer("triangle", 0.32, 0.42, (1975.5, 1975.5), (0.003, 0.06, 0.4, 0.2), gain=0.3),
    ],
    # The character knocked down: a short cartoon slide whistling down, then a light bump; smaller
    # than the boss's fall, and sadder.
    "RunnerFall": [
        layer("sine", 0.0, 0.42, (880.0, 260.0), (0.01, 0.1, 0.7, 0.15), vibrato=(0.4, 8.0), gain=0.55),
        layer("noise", 0.0, 0.35, env=(0.02, 0.1, 0.5, 0.15), filter=(2200.0, 400.0), gain=0.3),
        layer("sine", 0.38, 0.3, (160.0, 60.0), (0.001, 0.1, 0.4, 0.15), gain=0.9),
        layer("noise", 0.38, 0.1, env=(0.0005, 0.04, 0.3, 0.05), filter=(1800.0, 500.0), crush=6, gain=0.4),
    ],
}

# ---------------------------------------------------------------------------------------------
# Music: parts of notes on a beat grid. A note is (beat, length in beats, Hz); a drum hit is
# (beat, kind).

C3, D3, E3, F3, G3, A3, B3 = 130.81, 146.83, 164.81, 174.61, 196.0, 220.0, 246.94
C4, D4, E4, F4, G4, A4, B4 = 261.63, 293.66, 329.63, 349.23, 392.0, 440.0, 493.88
C5, D5, E5, F5, G5, A5 = 523.25, 587.33, 659.25, 698.46, 783.99, 880.0

# I - vi - IV - V in C, a bar each: the bright, driving loop of the run.
PROGRESSION = [(C3, [C4, E4, G4]), (A3 / 2.0, [A3, C4, E4]), (F3, [F3, A3, C4]), (G3, [G3, B3, D4])]
MELODY = [  # (beat, beats, Hz) over the 16 beats
    (0, 1, G4), (1, 0.5, E5), (1.5, 0.5, D5), (2, 1, C5), (3, 1, E5),
    (4, 1, A4), (5, 0.5, C5), (5.5, 0.5, E5), (6, 1.5, A5), (7.5, 0.5, G5),
    (8, 1, F5), (9, 0.5, E5), (9.5, 0.5, D5), (10, 1, C5), (11, 1, A4),
    (12, 1, B4), (13, 0.5, D5), (13.5, 0.5, G5), (14, 1.5, F5), (15.5, 0.5, D5),
]


def play_loop():
    bass = []
    arpeggio = []
    for bar, (root, chord) in enumerate(PROGRESSION):
        for eighth in range(8):
            beat = bar * 4 + eighth * 0.5
            bass.append((beat, 0.45, root if eighth % 2 == 0 else root * 2.0))
            arpeggio.append((beat, 0.45, chord[eighth % 3] * 2.0))
    drums = []
    for beat in range(16):
        drums.append((beat, "kick" if beat % 2 == 0 else "snare"))
        drums.append((beat + 0.5, "hat"))
    return dict(tempo=128, beats=16, loop=True, parts=[
        dict(wave="saw", notes=bass, env=(0.005, 0.08, 0.6, 0.05), filter=(900.0, 900.0), gain=0.5),
        dict(wave="square", notes=arpeggio, env=(0.003, 0.05, 0.3, 0.06), filter=(2400.0, 2400.0), gain=0.16),
        dict(wave="triangle", notes=MELODY, env=(0.01, 0.1, 0.7, 0.12), vibrato=(0.15, 5.5), gain=0.42),
    ], drums=drums)


def result_sting():
    # A suspended chord (C, D, G) rings out with a bell climbing over it: it sits under the win
    # and the lose jingles alike, neither bright nor sad.
    pad = [(0, 6, C3), (0, 6, G3), (0, 6, D4), (0, 6, G4)]
    bells = [(0.5, 2, G4), (1.0, 2, D5), (1.5, 2.5, G5)]
    return dict(tempo=100, beats=8, loop=False, parts=[
        dict(wave="triangle", notes=pad, env=(0.4, 0.6, 0.7, 1.8), vibrato=(0.1, 4.0), gain=0.32),
        dict(wave="sine", notes=bells, env=(0.003, 0.3, 0.3, 0.8), gain=0.3),
    ], drums=[])


MUSIC = {"MusicPlay": play_loop(), "MusicResult": result_sting()}

DRUMS = {
    "kick": [layer("sine", 0.0, 0.16, (150.0, 45.0), (0.001, 0.06, 0.4, 0.08), gain=0.9)],
    "snare": [layer("noise", 0.0, 0.14, env=(0.001, 0.04, 0.3, 0.08), filter=(5000.0, 2500.0), gain=0.35),
              layer("triangle", 0.0, 0.08, (220.0, 160.0), (0.001, 0.03, 0.3, 0.04), gain=0.25)],
    "hat": [layer("noise", 0.0, 0.04, env=(0.0005, 0.015, 0.2, 0.02), filter=(9000.0, 9000.0), gain=0.12)],
}


def music_layers(piece):
    """The piece as the layers the renderer mixes, timed in seconds."""
    beat_s = 60.0 / piece["tempo"]
    out = []
    for part in piece["parts"]:
        for beat, beats, hz in part["notes"]:
            extra = {k: part[k] for k in ("filter", "vibrato") if k in part}
            out.append(layer(part["wave"], beat * beat_s, beats * beat_s, (hz, hz), part["env"], gain=part["gain"],
                             **extra))
    for beat, kind in piece["drums"]:
        for hit in DRUMS[kind]:
            out.append(dict(hit, start=hit["start"] + beat * beat_s))
    return out, piece["beats"] * beat_s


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


def render(layers, seed, loop_seconds=None):
    """The normalised mix. With `loop_seconds` the mix is that long exactly and wraps: samples past
    its end are added to its start, and no fade is put on its ends."""
    rng = random.Random(seed)  # the same file on every run
    total = max(int((s["start"] + s["length"]) * RATE) for s in layers)
    if loop_seconds is not None:
        total = round(loop_seconds * RATE)
    mix = [0.0] * total
    for voice in layers:
        offset = int(voice["start"] * RATE)
        for i, v in enumerate(render_layer(voice, rng)):
            mix[(offset + i) % total] += v
    peak = max(abs(v) for v in mix) or 1.0
    if loop_seconds is not None:
        return [v * PEAK / peak for v in mix]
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
    for index, (name, piece) in enumerate(MUSIC.items()):
        layers, seconds = music_layers(piece)
        samples = render(layers, seed=100 + index, loop_seconds=seconds if piece["loop"] else None)
        write_wav(OUT / f"{name}.wav", samples)
        print(f"wrote {name}.wav: {len(samples) / RATE:.2f} s{' (loop)' if piece['loop'] else ''}")


if __name__ == "__main__":
    main()
