#!/usr/bin/env python3
"""Writes the character's models: one little figure of primitives for every force type and level,
the materials they are coloured with, the model changer that holds them all, and the scene that
lines them up for docs/models.png.

Every figure shares one skeleton, the one the runner clips (animations/Runner*) key: Body (with
Head, ArmL and ArmR below it), LegL and LegR under the model's own node, each a pivot at its joint
with the meshes hanging below it. What sets a force type apart is hung on those pivots: colour,
head shape and ornaments. A higher level is the same figure scaled up, a little bulkier, with
more and larger ornaments.

Run from the project root after changing a number below: python3 tools/make_player_models.py
The sheet is then redrawn with:
  forcerun --headless --scene ModelSheet --width 1000 --height 1400 --screenshot docs/models.png
"""
import json
import math
import re
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"

FORCE_TYPES = ["Nomal", "Fire", "Dark", "Fairy", "Poison", "Robot", "Monster"]
# One model per level the experience table lets the character reach: the table has six rows and
# the last one is never reached (the experience stops one short of it).
LEVELS = 5
CONTROLLER = "animations/Runner"

# Level 1 is this tall (feet to the top of the head, ornaments aside) ...
BASE_SCALE = 0.8
# ... and every level adds this much of it, so level 5 stands 1.75 times as tall as level 1.
SCALE_PER_LEVEL = 0.19
# Torso and limbs thicken a little with the level, so big figures read heavier, not just taller.
BULK_PER_LEVEL = 0.06

HIP = 0.72        # hip joint above the feet
SHOULDER = 0.58   # shoulder joints above the hip
NECK = 0.68       # neck above the hip
HEAD = 0.62       # head diameter

# Colours per force type: body, accent, highlight. The names become materials/Player<Force><Key>.
PALETTES = {
    "Nomal": {"Body": [236, 236, 240], "Accent": [70, 150, 235], "Light": [250, 205, 70]},
    "Fire": {"Body": [228, 70, 36], "Accent": [255, 150, 30], "Light": [255, 232, 90]},
    "Dark": {"Body": [74, 42, 120], "Accent": [34, 20, 58], "Light": [200, 150, 255]},
    "Fairy": {"Body": [255, 140, 196], "Accent": [255, 214, 236], "Light": [255, 240, 120]},
    "Poison": {"Body": [80, 175, 60], "Accent": [165, 240, 70], "Light": [40, 100, 40]},
    "Robot": {"Body": [172, 182, 196], "Accent": [88, 98, 114], "Light": [80, 225, 255]},
    "Monster": {"Body": [156, 58, 168], "Accent": [96, 26, 108], "Light": [246, 236, 212]},
}
SHARED = {"Eye": [28, 24, 36], "Skin": [255, 222, 196], "Glow": [255, 236, 120]}


def material(force, key):
    return f"materials/Player{force}{key}" if force else f"materials/Player{key}"


class Figure:
    """One model's object tree, built part by part below its pivots."""

    def __init__(self, force, level):
        self.force = force
        self.level = level
        self.name = f"{force}{level}"
        self.bulk = 1.0 + BULK_PER_LEVEL * (level - 1)
        self.nodes = {"": [], "Body": [], "Body/Head": [], "Body/ArmL": [], "Body/ArmR": [],
                      "LegL": [], "LegR": []}

    def part(self, pivot, name, mesh, key, position, scale, rotation=None, shared=False):
        entry = {"name": name, "position": rounded(position), "scale": rounded(scale)}
        if rotation:
            entry["rotation"] = rounded(rotation)
        entry["components"] = [
            {"type": "MeshFilter", "m_Mesh": f"meshes/{mesh}"},
            {"type": "MeshRenderer", "m_Material": material(None if shared else self.force, key)},
        ]
        self.nodes[pivot].append(entry)

    # Primitive shorthands: the shipped meshes are a unit box, a sphere of diameter 1, and a
    # cylinder and capsule of diameter 1 and length 2 standing along +y.
    def ball(self, pivot, name, key, position, size, rotation=None, shared=False):
        self.part(pivot, name, "Sphere", key, position, size, rotation, shared)

    def box(self, pivot, name, key, position, size, rotation=None, shared=False):
        self.part(pivot, name, "Box", key, position, size, rotation, shared)

    def rod(self, pivot, name, key, position, diameter, length, rotation=None, shared=False):
        self.part(pivot, name, "Cylinder", key, position, [diameter, length / 2, diameter], rotation, shared)

    def pill(self, pivot, name, key, position, width, length, depth=None, rotation=None, shared=False):
        self.part(pivot, name, "Capsule", key, position, [width, length / 2, depth or width], rotation, shared)

    def mirrored(self, fn, pivot_l, pivot_r, name, key, position, *args, rotation=None, **kw):
        """The same part on both sides; x and the sideways angles flip."""
        x, y, z = position
        rot_l = rotation
        rot_r = [rotation[0], -rotation[1], -rotation[2]] if rotation else None
        fn(pivot_l, name + "L", key, [-x, y, z], *args, rotation=rot_l, **kw)
        fn(pivot_r, name + "R", key, [x, y, z], *args, rotation=rot_r, **kw)

    # ---- the common figure

    def base(self, head="ball", torso="pill", limbs="Body", feet="Accent", hands="Body"):
        b = self.bulk
        if torso == "box":
            self.box("Body", "Torso", "Body", [0, 0.34, 0], [0.58 * b, 0.72, 0.42 * b])
        else:
            self.pill("Body", "Torso", "Body", [0, 0.34, 0], 0.58 * b, 0.8, 0.44 * b)
        if head == "box":
            self.box("Body/Head", "Head", "Body", [0, 0.28, 0], [0.6, 0.52, 0.52])
        else:
            self.ball("Body/Head", "Head", head if head != "ball" else "Skin", [0, 0.3, 0], [HEAD] * 3,
                      shared=head == "ball")
        for side, pivot in (("L", "Body/ArmL"), ("R", "Body/ArmR")):
            self.pill(pivot, "Arm" + side, limbs, [0, -0.24, 0], 0.17 * b, 0.52)
            self.ball(pivot, "Hand" + side, hands, [0, -0.5, 0], [0.2 * b] * 3)
        for side, pivot in (("L", "LegL"), ("R", "LegR")):
            self.pill(pivot, "Leg" + side, limbs, [0, -0.33, 0], 0.22 * b, 0.7)
            self.box(pivot, "Foot" + side, feet, [0, -0.67, 0.07], [0.24 * b, 0.12, 0.34])

    def eyes(self, key="Eye", shared=True, size=0.1, y=0.33, z=0.27):
        self.mirrored(self.ball, "Body/Head", "Body/Head", "Eye", key, [0.11, y, z], [size, size * 1.3, size * 0.6],
                      shared=shared)

    # ---- the force types

    def nomal(self):
        # The plain runner: a cap and, level by level, a scarf, a backpack, shoulder pads, a star.
        L = self.level
        self.base(feet="Accent")
        self.eyes()
        self.ball("Body/Head", "Cap", "Accent", [0, 0.47, -0.02], [0.64, 0.34, 0.64])
        self.box("Body/Head", "CapPeak", "Accent", [0, 0.45, 0.3], [0.42, 0.05, 0.24])
        if L >= 2:
            self.rod("Body", "Scarf", "Accent", [0, 0.66, 0], 0.5 * self.bulk, 0.12)
            self.box("Body", "ScarfTail", "Accent", [0.12, 0.5, -0.24], [0.12, 0.34, 0.05], [12, 0, 10])
        if L >= 3:
            self.box("Body", "Pack", "Light", [0, 0.38, -0.3 * self.bulk], [0.44, 0.46, 0.2])
        if L >= 4:
            self.mirrored(self.ball, "Body/ArmL", "Body/ArmR", "Pad", "Accent", [0, 0.0, 0], [0.3, 0.2, 0.3])
        if L >= 5:
            self.ball("Body/Head", "Star", "Light", [0, 0.78, 0], [0.22, 0.22, 0.22], [0, 0, 45])
            self.box("Body", "Belt", "Light", [0, 0.05, 0], [0.62 * self.bulk, 0.1, 0.48 * self.bulk])

    def fire(self):
        # A flame crest that grows a tongue a level, burning fists, shoulder flames, a tail of fire
        # and at the top a ring of flame behind the back.
        L = self.level
        self.base(head="Body", feet="Accent", hands="Light")
        self.eyes(key="Light", shared=False)
        tongues = L + 2
        for i in range(tongues):
            t = i / max(tongues - 1, 1)
            z = 0.22 - 0.5 * t
            h = (0.36 + 0.1 * L) * (1.0 - 0.4 * abs(t - 0.3))
            key = "Accent" if i % 2 == 0 else "Light"
            self.ball("Body/Head", f"Flame{i}", key, [0, 0.52 + h * 0.38, z], [0.18 + 0.02 * L, h, 0.22],
                      [-15 - 30 * t, 0, 0])
        # Side flames lick up past the ears from level 2.
        for i in range(L - 1):
            self.mirrored(self.ball, "Body/Head", "Body/Head", f"SideFlame{i}", "Accent",
                          [0.26, 0.42 + 0.06 * i, 0.06 - 0.14 * i], [0.12, 0.3 + 0.04 * L, 0.14],
                          rotation=[-10, 0, -25])
        if L >= 3:
            self.mirrored(self.ball, "Body/ArmL", "Body/ArmR", "ShoulderFlame", "Accent", [0.02, 0.14, 0],
                          [0.22, 0.4, 0.22], rotation=[0, 0, -20])
        if L >= 4:
            for i in range(L - 2):
                self.ball("Body", f"Tail{i}", "Accent" if i % 2 == 0 else "Light",
                          [0, 0.06 + 0.06 * i, -0.32 - 0.22 * i], [0.2 - 0.03 * i, 0.2 - 0.03 * i, 0.34],
                          [-30 - 10 * i, 0, 0])
        if L >= 5:
            # A ring of flame behind the back, wide enough to blaze around the figure.
            for i in range(7):
                a = 30 * i
                self.ball("Body", f"Halo{i}", "Light" if i % 2 else "Accent",
                          ring(0.86, a, 0.5, -0.3), [0.22, 0.5, 0.12], [0, 0, (a - 90) * 0.4])

    def dark(self):
        # A hood over a shadowed face with glowing eyes, a cape that lengthens, shoulder spikes,
        # and orbs that float beside the higher levels.
        L = self.level
        self.base(head="Accent", feet="Accent", limbs="Body")
        self.eyes(key="Light", shared=False, size=0.11, z=0.28)
        self.ball("Body/Head", "Hood", "Body", [0, 0.34, -0.1], [0.78, 0.8, 0.74])
        self.ball("Body/Head", "HoodPeak", "Body", [0, 0.56, -0.36], [0.3, 0.3, 0.5 + 0.06 * L], [-35, 0, 0])
        # Down to the knees at level 1, to just above the ground at the top.
        cape = min(0.78 + 0.14 * (L - 1), 1.28)
        self.box("Body", "Cape", "Body", [0, 0.62 - cape / 2, -0.28 * self.bulk],
                 [0.62 * self.bulk + 0.04 * L, cape, 0.05], [8, 0, 0])
        self.box("Body", "Collar", "Accent", [0, 0.64, -0.04], [0.66 * self.bulk, 0.14, 0.5 * self.bulk])
        if L >= 2:
            self.ball("Body", "Clasp", "Light", [0, 0.6, 0.22 * self.bulk], [0.14, 0.14, 0.08])
        if L >= 3:
            for i in range(L - 2):
                self.mirrored(self.ball, "Body/ArmL", "Body/ArmR", f"Spike{i}", "Accent",
                              [0.06 + 0.04 * i, 0.1 + 0.03 * i, -0.06 + 0.1 * i], [0.1, 0.36, 0.1],
                              rotation=[0, 0, -40 - 12 * i])
        if L >= 4:
            orbs = 2 if L == 4 else 4
            for i in range(orbs):
                a = 180 * i / max(orbs - 1, 1)
                self.ball("Body", f"Orb{i}", "Light", ring(0.7, a, 0.9, -0.1), [0.18, 0.18, 0.18])

    def fairy(self):
        # Wings (a second, lower pair from level 3), a bun of hair, antennae, a tiara and a wand.
        L = self.level
        self.base(feet="Accent", limbs="Body")
        self.eyes()
        self.ball("Body/Head", "Hair", "Body", [0, 0.38, -0.06], [0.66, 0.6, 0.64])
        self.ball("Body/Head", "Bun", "Body", [0, 0.62, -0.2], [0.26, 0.26, 0.26])
        self.pill("Body", "Skirt", "Accent", [0, 0.04, 0], 0.72 * self.bulk, 0.28, 0.58 * self.bulk)
        span = 0.5 + 0.09 * L
        self.mirrored(self.ball, "Body", "Body", "Wing", "Accent", [span * 0.5, 0.62, -0.3],
                      [span, 0.72 + 0.08 * L, 0.05], rotation=[0, 20, 30])
        if L >= 3:
            self.mirrored(self.ball, "Body", "Body", "WingLow", "Light", [span * 0.38, 0.24, -0.3],
                          [span * 0.7, 0.5, 0.05], rotation=[0, 20, -35])
        if L >= 2:
            self.mirrored(self.rod, "Body/Head", "Body/Head", "Antenna", "Body", [0.12, 0.72, 0.06], 0.03,
                          0.34, rotation=[0, 0, -20])
            self.mirrored(self.ball, "Body/Head", "Body/Head", "AntennaTip", "Light", [0.18, 0.9, 0.06],
                          [0.1, 0.1, 0.1])
        if L >= 4:
            for i in range(3):
                self.ball("Body/Head", f"Tiara{i}", "Light", [-0.14 + 0.14 * i, 0.64 + (0.05 if i == 1 else 0), 0.2],
                          [0.1, 0.14, 0.06])
        if L >= 5:
            self.rod("Body/ArmR", "Wand", "Light", [0, -0.5, 0.18], 0.04, 0.5, rotation=[90, 0, 0])
            self.ball("Body/ArmR", "WandStar", "Light", [0, -0.5, 0.46], [0.18, 0.18, 0.1], [0, 0, 45],)

    def poison(self):
        # A slime cap that drips (more drips a level), bubbles rising from the back and, at the top,
        # a tank of venom and a crown of bubbles.
        L = self.level
        self.base(feet="Light", limbs="Body", hands="Accent")
        self.eyes()
        self.ball("Body/Head", "Slime", "Accent", [0, 0.5, 0], [0.72, 0.42, 0.72])
        # Drips run from the cap's rim down over the face and the back of the head.
        drips = 2 + 2 * L
        for i in range(drips):
            a = 360 * (i + 0.5) / drips
            x = 0.33 * math.sin(math.radians(a))
            z = 0.33 * math.cos(math.radians(a))
            length = 0.2 + 0.08 * ((i * 7) % 3) + 0.02 * L
            self.pill("Body/Head", f"Drip{i}", "Accent", [x, 0.44 - length / 2, z], 0.1, length)
            self.ball("Body/Head", f"DripEnd{i}", "Accent", [x, 0.42 - length, z], [0.12, 0.14, 0.12])
        # And from the chest, dripping onto the belly.
        for i in range(L - 1):
            self.pill("Body", f"ChestDrip{i}", "Accent", [-0.18 + 0.12 * i, 0.52 - 0.05 * (i % 2), 0.22 * self.bulk],
                      0.09, 0.22 + 0.06 * (i % 2), 0.05)
        for side, pivot in (("L", "Body/ArmL"), ("R", "Body/ArmR")):
            for i in range(max(L - 1, 0)):
                self.pill(pivot, f"ArmDrip{side}{i}", "Accent", [0, -0.64 - 0.04 * i, 0.04 - 0.06 * i], 0.06,
                          0.12 + 0.04 * i)
        if L >= 3:
            for i in range(L):
                self.ball("Body", f"Bubble{i}", "Accent" if i % 2 else "Light",
                          [(-1) ** i * 0.14, 0.2 + 0.2 * i, -0.3 * self.bulk - 0.04 * i], [0.14 + 0.04 * (i % 3)] * 3)
        if L >= 4:
            self.rod("Body", "Tank", "Light", [0, 0.4, -0.36 * self.bulk], 0.3, 0.5)
            self.ball("Body", "TankTop", "Accent", [0, 0.68, -0.36 * self.bulk], [0.3, 0.16, 0.3])
        if L >= 5:
            for i in range(5):
                self.ball("Body/Head", f"Crown{i}", "Accent", [-0.24 + 0.12 * i, 0.72 + 0.06 * (2 - abs(i - 2)), 0],
                          [0.13, 0.13, 0.13])

    def robot(self):
        # A boxy head with a visor and an antenna, a boxy chest, and level by level a chest light,
        # shoulder plates, back jets and a second antenna with ear discs.
        L = self.level
        self.base(head="box", torso="box", limbs="Accent", feet="Accent", hands="Accent")
        self.box("Body/Head", "Visor", "Light", [0, 0.3, 0.26], [0.46, 0.12, 0.04])
        height = 0.28 + 0.06 * L
        self.rod("Body/Head", "Antenna", "Accent", [0, 0.54 + height / 2, 0], 0.04, height)
        self.ball("Body/Head", "AntennaTip", "Light", [0, 0.56 + height, 0], [0.12, 0.12, 0.12])
        if L >= 2:
            self.box("Body", "ChestLight", "Light", [0, 0.46, 0.22 * self.bulk], [0.22, 0.14, 0.04])
        if L >= 3:
            self.mirrored(self.box, "Body/ArmL", "Body/ArmR", "Plate", "Body", [0.02, 0.02, 0], [0.3, 0.16, 0.3])
        if L >= 4:
            self.mirrored(self.rod, "Body", "Body", "Jet", "Accent", [0.16, 0.34, -0.3 * self.bulk], 0.16, 0.5)
            self.mirrored(self.ball, "Body", "Body", "JetFlame", "Light", [0.16, 0.04, -0.3 * self.bulk],
                          [0.12, 0.16, 0.12])
        if L >= 5:
            self.mirrored(self.rod, "Body/Head", "Body/Head", "Ear", "Accent", [0.32, 0.28, 0], 0.2, 0.06,
                          rotation=[0, 0, 90])
            self.mirrored(self.rod, "Body/Head", "Body/Head", "EarAntenna", "Accent", [0.2, 0.66, 0], 0.03, 0.3,
                          rotation=[0, 0, -25])
            self.box("Body", "Belt", "Light", [0, 0.04, 0], [0.62 * self.bulk, 0.08, 0.46 * self.bulk])

    def monster(self):
        # Horns that grow with the level, claws, a row of spikes down the back, a tail and a third
        # horn at the top.
        L = self.level
        self.base(head="Body", feet="Accent", hands="Body")
        self.eyes(key="Glow", shared=True, size=0.11)
        self.box("Body/Head", "Mouth", "Accent", [0, 0.16, 0.27], [0.3, 0.05, 0.04])
        self.ball("Body", "Belly", "Accent", [0, 0.3, 0.13 * self.bulk], [0.4 * self.bulk, 0.5, 0.24])
        if L >= 2:
            self.mirrored(self.box, "Body/Head", "Body/Head", "Fang", "Light", [0.08, 0.11, 0.28], [0.05, 0.08, 0.03])
        horn = 0.28 + 0.08 * L
        self.mirrored(self.pill, "Body/Head", "Body/Head", "Horn", "Light", [0.24, 0.52 + horn * 0.3, 0], 0.11,
                      horn, rotation=[0, 0, -35])
        claws = 2 if L < 3 else 3
        for side, pivot in (("L", "Body/ArmL"), ("R", "Body/ArmR")):
            for i in range(claws):
                x = (i - (claws - 1) / 2) * 0.07
                self.pill(pivot, f"Claw{side}{i}", "Light", [x, -0.64, 0.05], 0.05, 0.14 + 0.02 * L, 0.05,
                          rotation=[30, 0, 0])
        if L >= 3:
            for i in range(L - 1):
                self.pill("Body", f"BackSpike{i}", "Light", [0, 0.66 - 0.18 * i, -0.24 * self.bulk], 0.1, 0.26,
                          rotation=[-60, 0, 0])
        if L >= 4:
            for i in range(3):
                self.pill("Body", f"Tail{i}", "Body" if i < 2 else "Light",
                          [0, 0.02 - 0.05 * i, -0.34 - 0.24 * i], 0.2 - 0.04 * i, 0.34, rotation=[-70 + 12 * i, 0, 0])
        if L >= 3:
            for i in range(L - 2):
                self.mirrored(self.pill, "Body/ArmL", "Body/ArmR", f"ShoulderSpike{i}", "Light",
                              [0.04 + 0.03 * i, 0.12 + 0.02 * i, 0.08 - 0.1 * i], 0.08, 0.3, rotation=[0, 0, -45 - 15 * i])
        if L >= 5:
            self.pill("Body/Head", "HornMid", "Light", [0, 0.72, 0.08], 0.12, 0.34, rotation=[20, 0, 0])

    # ---- output

    def build(self):
        getattr(self, self.force.lower())()
        n = self.name
        scale = BASE_SCALE + SCALE_PER_LEVEL * (self.level - 1)

        def pivot(path, position):
            return {"name": path.split("/")[-1], "position": rounded(position), "children": []}

        head = pivot("Body/Head", [0, NECK, 0])
        arm_l = pivot("Body/ArmL", [-0.36 * self.bulk, SHOULDER, 0])
        arm_r = pivot("Body/ArmR", [0.36 * self.bulk, SHOULDER, 0])
        body = pivot("Body", [0, HIP, 0])
        leg_l = pivot("LegL", [-0.15 * self.bulk, HIP, 0])
        leg_r = pivot("LegR", [0.15 * self.bulk, HIP, 0])
        head["children"] = self.nodes["Body/Head"]
        arm_l["children"] = self.nodes["Body/ArmL"]
        arm_r["children"] = self.nodes["Body/ArmR"]
        body["children"] = self.nodes["Body"] + [head, arm_l, arm_r]
        leg_l["children"] = self.nodes["LegL"]
        leg_r["children"] = self.nodes["LegR"]
        return {
            "name": n,
            "scale": rounded([scale] * 3),
            "components": [
                {"type": "Animator", "m_Controller": CONTROLLER},
                {"type": "PlayerAnimator"},
                {"type": "PlayerModel"},
            ],
            "children": self.nodes[""] + [body, leg_l, leg_r],
        }


def ring(radius, degrees, y, z):
    """A point on an upright half ring across the figure: 0 degrees at the left, 90 on top."""
    a = math.radians(degrees)
    return [-radius * math.cos(a), y + radius * math.sin(a), z]


def rounded(v, digits=4):
    return [round(x, digits) + 0.0 for x in v]


def write_json(path, data):
    text = json.dumps(data, indent=2, ensure_ascii=False)
    # Lists of numbers on one line each, as the hand-written assets have them.
    text = re.sub(r"\[\s*(-?[\d.]+(?:,\s*-?[\d.]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text + "\n")


def write_materials():
    for force, palette in PALETTES.items():
        for key, rgb in palette.items():
            write_json(ASSETS / f"{material(force, key)}.json", {"shader": "Lit", "colors": {"_Color": rgb + [255]}})
    for key, rgb in SHARED.items():
        write_json(ASSETS / f"{material(None, key)}.json", {"shader": "Lit", "colors": {"_Color": rgb + [255]}})


def write_models():
    for force in FORCE_TYPES:
        for level in range(1, LEVELS + 1):
            figure = Figure(force, level)
            write_json(ASSETS / "templates" / "PlayerModel" / f"{figure.name}.json", figure.build())


def write_changer():
    # Groups in ForceType order, models in level order: the changer's and the groups' indices.
    groups = []
    for force in FORCE_TYPES:
        models = [{"template": f"templates/PlayerModel/{force}{level}"} for level in range(1, LEVELS + 1)]
        groups.append({
            "name": force,
            "components": [{"type": "PlayerModelGroup",
                            "m_Models": [f"PlayerModels/{force}/{force}{level}" for level in range(1, LEVELS + 1)]}],
            "children": models,
        })
    write_json(ASSETS / "templates" / "PlayerModels.json", {
        "name": "PlayerModels",
        "components": [{"type": "PlayerModelChanger", "m_ModelGroups": [f"PlayerModels/{f}" for f in FORCE_TYPES]}],
        "children": groups,
    })


def write_sheet():
    # A row per force type (Nomal on top), a column per level; each figure turned a little so
    # that what it carries on its back shows too. A long lens keeps every row the same size.
    cell_x, cell_y = 3.4, 3.7
    objects = [
        {"name": "Main Camera", "position": [2 * cell_x, -3 * cell_y + 1.55, -120], "rotation": [0, 0, 0],
         "components": [{"type": "Camera", "m_FieldOfView": 13.3, "m_BackgroundColor": [226, 232, 240, 255],
                         "m_FarClipPlane": 300}]},
        {"name": "Directional Light", "rotation": [35, -25, 0], "components": [{"type": "Light"}]},
    ]
    for row, force in enumerate(FORCE_TYPES):
        y = -row * cell_y
        objects.append({"name": f"{force} Shelf", "position": [2 * cell_x, y - 0.06, 0],
                        "scale": [5 * cell_x - 0.3, 0.12, 2.2],
                        "components": [{"type": "MeshFilter", "m_Mesh": "meshes/Box"},
                                       {"type": "MeshRenderer", "m_Material": material(force, "Accent")}]})
        for level in range(1, LEVELS + 1):
            objects.append({"name": f"{force} {level}", "position": [(level - 1) * cell_x, y, 0],
                            "rotation": [0, 150, 0],
                            "children": [{"template": f"templates/PlayerModel/{force}{level}"}]})
    write_json(ASSETS / "scenes" / "ModelSheet.json", {"objects": objects})


def main():
    write_materials()
    write_models()
    write_changer()
    write_sheet()


if __name__ == "__main__":
    main()
