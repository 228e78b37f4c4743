#!/usr/bin/env python3
"""Writes the boss who waits at the goal: one figure per force type the boss can take, their
materials, and the Boss template that holds them.

The boss always shows the rival force of the character's: Dark against Fire, Fire against Dark,
Poison against Fairy, Fairy against Poison. The other force types have no boss of their own (the
boss keeps its last look), so those group slots stay empty.

A boss is the character's top-level figure of its force, grown far past it and made meaner:
bulkier, in deeper colours, with glowing eyes under a scowling brow, a jaw of fangs, horns, spiked
shoulders and knuckles. It stands on the same skeleton and plays the same clips (animations/Runner),
so it has every animation state the character has.

Run from the project root after changing a number below: python3 tools/make_boss_models.py
"""
import math

from make_player_models import ASSETS, CONTROLLER, PALETTES, Figure, rounded, write_json

FORCE_TYPES = ["Nomal", "Fire", "Dark", "Fairy", "Poison", "Robot", "Monster"]
BOSS_FORCES = ["Fire", "Dark", "Fairy", "Poison"]
# A level-5 character is scaled 1.56; the boss stands two thirds taller than that, and is bulkier.
BOSS_SCALE = 2.6
BOSS_BULK = 1.45
# How far along the laid goal piece the boss waits (the goal's floor runs 30 units deep).
GOAL_DISTANCE = 14
# Colours are pressed towards black so the boss reads darker than the runner of the same force.
DARKEN = 0.62
EYE = [255, 40, 20]
FANG = [245, 240, 225]
# The bare faces (Fairy, Poison) go a sickly grey.
SKIN = [176, 168, 178]


def boss_material(force, key):
    return f"materials/Boss{force}{key}" if force else f"materials/Boss{key}"


class BossFigure(Figure):
    """The level-5 figure of a force, on boss materials, with the boss's extras hung on it."""

    def __init__(self, force):
        super().__init__(force, 5)
        self.name = f"Boss{force}"
        self.bulk = BOSS_BULK
        # Figure.build hangs the force's parts by calling the method named after it; the boss's
        # own parts go on right after them.
        force_parts = getattr(Figure, force.lower())
        setattr(self, force.lower(), lambda: (force_parts(self), self.menace()))

    def part(self, pivot, name, mesh, key, position, scale, rotation=None, shared=False):
        super().part(pivot, name, mesh, key, position, scale, rotation, shared)
        renderer = self.nodes[pivot][-1]["components"][1]
        renderer["m_Material"] = boss_material(None if shared else self.force, key)

    def menace(self):
        # Glowing eyes over whatever the force's face has, under a brow drawn down in the middle.
        self.mirrored(self.ball, "Body/Head", "Body/Head", "GlowEye", "Eye", [0.12, 0.34, 0.3], [0.12, 0.08, 0.05],
                      rotation=[0, 0, -18], shared=True)
        self.mirrored(self.box, "Body/Head", "Body/Head", "Brow", "Accent", [0.12, 0.43, 0.3], [0.2, 0.06, 0.06],
                      rotation=[0, 0, -22])
        self.box("Body/Head", "Jaw", "Accent", [0, 0.12, 0.26], [0.36, 0.1, 0.08])
        for i in range(4):
            x = -0.12 + 0.08 * i
            self.box("Body/Head", f"Fang{i}", "Fang", [x, 0.17 if i % 3 else 0.15, 0.3], [0.04, 0.08 if i % 3 else 0.12, 0.03],
                     shared=True)
        # Horns sweep back from the temples.
        self.mirrored(self.pill, "Body/Head", "Body/Head", "BossHorn", "Fang", [0.3, 0.62, -0.06], 0.12, 0.5,
                      rotation=[-25, 0, -40], shared=True)
        # Spiked pauldrons and knuckles.
        for side, pivot in (("L", "Body/ArmL"), ("R", "Body/ArmR")):
            self.ball(pivot, f"Pauldron{side}", "Accent", [0, 0.04, 0], [0.42, 0.28, 0.42])
            for i in range(3):
                a = math.radians(-40 + 40 * i)
                self.pill(pivot, f"PauldronSpike{side}{i}", "Fang", [0.08 * math.sin(a), 0.22, 0.16 * math.cos(a) - 0.08],
                          0.07, 0.26, rotation=[0, 0, -30 if side == "R" else 30], shared=True)
            for i in range(3):
                self.box(pivot, f"Knuckle{side}{i}", "Fang", [-0.06 + 0.06 * i, -0.56, 0.1], [0.04, 0.04, 0.1], shared=True)
        # A heavy belt with a glowing buckle.
        self.box("Body", "BossBelt", "Accent", [0, 0.06, 0], [0.66 * self.bulk, 0.14, 0.5 * self.bulk])
        self.ball("Body", "Buckle", "Eye", [0, 0.06, 0.25 * self.bulk], [0.16, 0.16, 0.06], shared=True)


def build_boss(force):
    figure = BossFigure(force)
    tree = figure.build()
    tree["name"] = figure.name
    tree["scale"] = rounded([BOSS_SCALE] * 3)
    return tree


def darker(rgb):
    return [round(c * DARKEN) for c in rgb]


def write_materials():
    for force in BOSS_FORCES:
        for key, rgb in PALETTES[force].items():
            # The highlight keeps its brightness: it is what glows on a dark figure.
            colour = rgb if key == "Light" else darker(rgb)
            write_json(ASSETS / f"{boss_material(force, key)}.json", {"shader": "Lit", "colors": {"_Color": colour + [255]}})
    for key, rgb in (("Eye", EYE), ("Fang", FANG), ("Skin", SKIN)):
        write_json(ASSETS / f"{boss_material(None, key)}.json", {"shader": "Unlit" if key == "Eye" else "Lit",
                                                                 "colors": {"_Color": rgb + [255]}})


def write_models():
    for force in BOSS_FORCES:
        write_json(ASSETS / "templates" / "BossModel" / f"{force}.json", build_boss(force))


def write_boss():
    # Slots in ForceType order, as Boss.m_ModelGroups indexes them; the ones no boss takes are null.
    groups, slots = [], []
    for force in FORCE_TYPES:
        if force not in BOSS_FORCES:
            slots.append(None)
            continue
        slots.append(f"Boss/{force}")
        groups.append({
            "name": force,
            "components": [{"type": "PlayerModelGroup", "m_Models": [f"Boss/{force}/Boss{force}"]}],
            "children": [{"template": f"templates/BossModel/{force}"}],
        })
    write_json(ASSETS / "templates" / "Boss.json", {
        "name": "Boss",
        "components": [{"type": "Boss", "m_PlayerParam": "params/PlayerParam", "m_ModelGroups": slots,
                        "m_GoalDistance": GOAL_DISTANCE}],
        "children": groups,
    })


def main():
    write_materials()
    write_models()
    write_boss()


if __name__ == "__main__":
    main()
