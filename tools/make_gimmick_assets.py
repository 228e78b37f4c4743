#!/usr/bin/env python3
"""Writes the gates and grow items from their numbers: the doorway icons, caption plates, label
plates and hint pictures (assets/textures, assets/sprites), the picture lists, the materials, the
six gate and six item templates, and GimmickParam and ObjectParam.

Words are never drawn into pictures here: a doorway's force name and its "Lv +1" label are
MeshTexts in the game's font, set from the language files at run time, so they are sharp at every
distance and follow the chosen language.

Standard library only. Run from anywhere: python3 tools/make_gimmick_assets.py

Doorway sides. The time table's gate ids put the positive force's doorway on the left for odd ids
(Gate, Fire_Dark_Gate, Fairy_Poison_Gate) and on the right for the "Revers" ids. Gate and
GateRevers are the Robot-Monster pair. Left means -x in the gate's own frame, which is the
runner's left as it runs along the course.
"""

import json
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"

FORCES = {
    # name: (pane colour, light colour)
    "Fire": ((235, 78, 38), (255, 226, 110)),
    "Dark": ((84, 46, 150), (196, 160, 255)),
    "Fairy": ((255, 128, 196), (255, 238, 140)),
    "Poison": ((86, 186, 58), (206, 255, 120)),
    "Robot": ((56, 160, 236), (170, 240, 255)),
    "Monster": ((166, 56, 180), (255, 214, 120)),
}

# Gate types in GimmickParam order, with their doorways (left, right) and hint picture.
GATES = [
    ("Gate", ("Robot", "Monster"), 0),
    ("GateRevers", ("Monster", "Robot"), 0),
    ("Fire_Dark_Gate", ("Fire", "Dark"), 1),
    ("Fire_Dark_GateRevers", ("Dark", "Fire"), 1),
    ("Fairy_Poison_Gate", ("Fairy", "Poison"), 1),
    ("Fairy_Poison_GateRevers", ("Poison", "Fairy"), 1),
]
GATE_LENGTH = 2.0  # course a gate takes up: its posts and doorway volumes are 0.6 deep
# Course labels are read from afar and passed close by: a font sampled large enough for both.
LABEL_FONT = "fonts/IPAGothicLabel"

# Item types in ObjectParam order.
ITEMS = [
    ("RobotGrowItem", "Robot"),
    ("MonsterGrowItem", "Monster"),
    ("FireGrowItem", "Fire"),
    ("DarkGrowItem", "Dark"),
    ("FairyGrowItem", "Fairy"),
    ("PoisonGrowItem", "Poison"),
]
ITEM_EXP = 2  # experience an item grants; the time table's balance is tuned to it
ITEM_LENGTH = 1.0

# ---------------------------------------------------------------------------------------------
# Pictures


def write_png(path, width, height, pixel):
    """pixel(i, j) -> (r, g, b, a) in 0..255, j = 0 at the top row."""
    rows = bytearray()
    for j in range(height):
        rows.append(0)
        for i in range(width):
            rows += bytes(max(0, min(255, round(c))) for c in pixel(i, j))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def smooth(d, width=0.03):
    """Coverage of a signed distance (inside < 0), anti-aliased over `width`."""
    return max(0.0, min(1.0, 0.5 - d / width))


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def polygon(x, y, pts):
    """Signed distance to a convex or concave polygon (even-odd inside)."""
    d = float("inf")
    inside = False
    n = len(pts)
    for k in range(n):
        ax, ay = pts[k]
        bx, by = pts[(k + 1) % n]
        d = min(d, segment(x, y, ax, ay, bx, by, 0.0))
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def star_points(cx, cy, r_out, r_in, n=5, turn=90.0):
    pts = []
    for k in range(2 * n):
        a = math.radians(turn + k * 180.0 / n)
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# Icon shapes in x, y in -1..1 with y up; each returns a signed distance.
def fire(x, y):
    # A tall tongue with two smaller ones leaning out at its sides and a core cut out of it.
    def tongue(cx, cy, r, tip_x, tip_y):
        return min(circle(x, y, cx, cy, r), polygon(x, y, [(cx - r * 0.95, cy + r * 0.3), (tip_x, tip_y),
                                                            (cx + r * 0.95, cy + r * 0.3)]))
    body = min(tongue(0, -0.35, 0.5, 0.05, 0.92), tongue(-0.38, -0.42, 0.3, -0.62, 0.25),
               tongue(0.38, -0.42, 0.3, 0.62, 0.25))
    core = tongue(0, -0.45, 0.22, 0.0, 0.12)
    return max(body, -core)


def dark(x, y):
    return max(circle(x, y, -0.05, 0.0, 0.72), -circle(x, y, 0.3, 0.22, 0.6))


def fairy(x, y):
    return polygon(x, y, star_points(0, 0.02, 0.85, 0.36))


def poison(x, y):
    drop = min(circle(x, y, 0, -0.25, 0.5), polygon(x, y, [(-0.45, -0.05), (0.0, 0.85), (0.45, -0.05)]))
    return max(drop, -circle(x, y, -0.15, -0.25, 0.14), -circle(x, y, 0.17, -0.05, 0.09))


def robot(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    teeth = 0.12 * (1.0 if math.cos(8 * a) > 0.2 else 0.0)
    return max(r - (0.62 + teeth), -(r - 0.26))


def monster(x, y):
    # Three claw marks, slanting down to the right.
    return min(segment(x, y, -0.62, 0.55, -0.22, -0.7, 0.11),
               segment(x, y, -0.12, 0.75, 0.22, -0.65, 0.12),
               segment(x, y, 0.38, 0.55, 0.66, -0.45, 0.1))


ICONS = {"Fire": fire, "Dark": dark, "Fairy": fairy, "Poison": poison, "Robot": robot, "Monster": monster}


def icon_pixel(shape, size):
    """White fill with a dark rim: readable over any pane colour."""
    def pixel(i, j):
        x = (i + 0.5) / size * 2.0 - 1.0
        y = 1.0 - (j + 0.5) / size * 2.0
        d = shape(x * 1.08, y * 1.08)
        fill = smooth(d)
        rim = smooth(d - 0.09)
        a = max(fill, rim)
        if a <= 0.0:
            return (0, 0, 0, 0)
        w = fill / a if a > 0 else 0
        c = 255 * w + 30 * (1 - w)
        return (c, c, c, 255 * a)
    return pixel


# A 5 x 7 pixel font for the captions.
def plate_pixel(colour, width, height, frame=(255, 255, 255), frame_width=4.0):
    """A rounded plate of one colour (alpha included), framed; words go over it as text."""
    def pixel(i, j):
        r = height * 0.3
        cx = min(max(i + 0.5, r), width - r)
        cy = min(max(j + 0.5, r), height - r)
        d = math.hypot(i + 0.5 - cx, j + 0.5 - cy) - r
        if d > 0.5:
            return (0, 0, 0, 0)
        a = max(0.0, min(1.0, 0.5 - d))
        if d > -frame_width and frame is not None:
            return (*frame, 255 * a)
        return (*colour[:3], (colour[3] if len(colour) > 3 else 255) * a)
    return pixel


def hint_pixel(kind, size):
    """0: a double arrow (pick a side); 1: a downward pointer (this gate changes your force)."""
    def shape(x, y):
        if kind == 0:
            return min(segment(x, y, -0.55, 0, 0.55, 0, 0.1),
                       polygon(x, y, [(-0.9, 0), (-0.45, 0.38), (-0.45, -0.38)]),
                       polygon(x, y, [(0.9, 0), (0.45, 0.38), (0.45, -0.38)]))
        return min(polygon(x, y, [(-0.6, 0.2), (0.6, 0.2), (0, -0.75)]), segment(x, y, 0, 0.3, 0, 0.8, 0.16))

    def pixel(i, j):
        x = (i + 0.5) / size * 2.0 - 1.0
        y = 1.0 - (j + 0.5) / size * 2.0
        disc = circle(x, y, 0, 0, 0.95)
        d = shape(x, y)
        if disc > 0.02:
            return (0, 0, 0, 0)
        a = 255 * smooth(disc)
        if d < 0:
            return (255, 255, 255, a * smooth(d))
        return (255, 196, 40, a * 0.92)
    return pixel


# ---------------------------------------------------------------------------------------------
# Data files


def write_json(rel, value, compact_lists=True):
    path = ROOT / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(value, indent=2, ensure_ascii=False)
    if compact_lists:
        # Short number lists on one line, as the hand-written files have them.
        import re
        text = re.sub(r"\[\s+([-0-9.,\s]+?)\s+\]", lambda m: "[" + " ".join(m.group(1).split()) + "]", text)
    path.write_text(text + "\n")


def box(name, position, scale, material, rotation=None):
    node = {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshFilter", "m_Mesh": "meshes/Box"},
                           {"type": "MeshRenderer", "m_Material": material}]}
    if rotation:
        node["rotation"] = rotation
    return node


def mesh(name, meshname, position, scale, material, rotation=None):
    node = box(name, position, scale, material, rotation)
    node["components"][0]["m_Mesh"] = meshname
    return node


def sprite_node(name, position, sprite=None, order=0):
    # Flipped: a sprite is drawn in its node's xy plane, and these face the runner coming along +z.
    comp = {"type": "SpriteRenderer", "m_SortingOrder": order, "m_FlipX": True}
    if sprite:
        comp["m_Sprite"] = sprite
    return {"name": name, "position": position, "components": [comp]}


def mesh_text(name, position, size, colour=(255, 255, 255, 255)):
    # Drawn after the plates it stands on.
    return {"name": name, "position": position,
            "components": [{"type": "MeshText", "m_SortingOrder": 4, "m_Text": "", "m_FontAsset": LABEL_FONT, "m_FontSize": size,
                            "m_Color": list(colour), "m_Alignment": "MiddleCenter", "m_RichText": False}]}


def door(root, name, x, force):
    path = f"{root}/{name}"
    return {
        "name": name, "position": [x, 0, 0],
        "components": [
            {"type": "BoxCollider", "m_IsTrigger": True, "m_Center": [0, 1.8, 0], "m_Size": [4.4, 3.6, 0.6]},
            {"type": "GrowGate", "m_TextSpriteList": f"params/GateCaption{force}",
             "m_SpriteList": f"params/GateIcon{force}", "m_ForceType": force,
             "m_TextImage": f"{path}/Caption", "m_Image": f"{path}/Icon"},
            # What this doorway would do to the runner as it is now; redrawn as the runner grows.
            {"type": "DoorwayLabel", "m_Param": "params/GrowthLabelParam", "m_Gate": path,
             "m_CaptionText": f"{path}/CaptionText", "m_LevelText": f"{path}/LevelText",
             "m_ForceText": f"{path}/ForceText", "m_Plate": f"{path}/LabelPlate"},
        ],
        "children": [
            box("Sill", [0, 3.62, 0], [4.6, 0.18, 0.2], f"materials/GateTrim{force}"),
            sprite_node("Icon", [0, 1.85, -0.12], order=1),
            sprite_node("Caption", [0, 4.3, -0.05], order=2),
            mesh_text("CaptionText", [0, 4.3, -0.09], 0.66),
            sprite_node("LabelPlate", [0, 5.5, -0.05], "sprites/GateLabelPlate", order=2),
            mesh_text("LevelText", [0, 5.7, -0.09], 0.86),
            mesh_text("ForceText", [0, 5.1, -0.09], 0.4),
        ],
    }


# A pane is 4.5 x 3.5: its ten pieces average 1.6, theirs 0.16.
PANE_MIN_BREAK_AREA = 0.25


def pane(root, name, x, force):
    # A slab of the gate's wall, sized by its scale: it stands still (no gravity, frozen, its
    # collider off) until the gate is used, then shatters into pieces that fly on ahead. A piece
    # the runner catches up with breaks once more; the smallest ones (a tenth of a pane's piece)
    # only fall, since breaking them again would keep a hundred shards alive for no visible gain.
    path = f"{root}/{name}"
    return {
        "name": name, "position": [x, 1.8, 0], "scale": [4.5, 3.5, 0.08],
        "components": [
            # Higher sleep thresholds than a body's defaults: the debris comes to rest sooner.
            {"type": "Rigidbody", "m_UseGravity": False, "m_Constraints": "FreezeAll",
             "m_SleepThreshold": 1.5, "m_AngularSleepThreshold": 2.5},
            {"type": "MeshCollider", "enabled": False},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "m_Material": f"materials/GatePane{force}"},
            {"type": "BreakableSurface", "m_Rigidbody": path, "m_MeshCollider": path, "m_Filter": path,
             "m_MinBreakArea": PANE_MIN_BREAK_AREA},
        ],
    }


def gate_template(name, sides, hint):
    left, right = sides
    return {
        "name": name,
        "components": [{"type": "ChoiceGate", "m_Gates": [f"{name}/DoorLeft", f"{name}/DoorRight"],
                        "m_EffectPositions": [f"{name}/EffectLeft", f"{name}/EffectRight"]},
                       # The pieces alive at once: past it the oldest go first, so a gate's second
                       # of shattering stays light.
                       {"type": "GimmickWall", "m_BreakableSurfaces": [f"{name}/PaneLeft", f"{name}/PaneRight"],
                        "m_MaxLivePieces": 24}],
        "children": [
            # Entering and leaving the whole gate: the character marks itself as passing between.
            {"name": "Passage", "position": [0, 1.5, 0],
             "components": [{"type": "BoxCollider", "m_IsTrigger": True, "m_Size": [10, 3, GATE_LENGTH]},
                            {"type": "GimmickHitObserer", "m_GimmickParam": "params/GimmickParam",
                             "m_GimmickType": name},
                            {"type": "GimmickExitObserver", "m_GimmickType": name}]},
            box("PostLeft", [-5, 2.3, 0], [0.4, 4.6, 0.4], "materials/GatePost"),
            box("PostMiddle", [0, 2.3, 0], [0.4, 4.6, 0.4], "materials/GatePost"),
            box("PostRight", [5, 2.3, 0], [0.4, 4.6, 0.4], "materials/GatePost"),
            door(name, "DoorLeft", -2.5, left),
            door(name, "DoorRight", 2.5, right),
            # The panes stand beside the doorways, not in them: a used doorway is hidden, and the
            # pieces of its pane must stay in the world.
            pane(name, "PaneLeft", -2.5, left),
            pane(name, "PaneRight", 2.5, right),
            # The course has no floor to land on: the pieces come to rest on this one, which
            # reaches as far ahead as they fly in their life time. Static, so it touches nothing else.
            {"name": "ShardFloor", "position": [0, -0.5, 12],
             "components": [{"type": "BoxCollider", "m_Size": [14, 1, 28]}]},
            {"name": "EffectLeft", "position": [-2.5, 1.8, 0]},
            {"name": "EffectRight", "position": [2.5, 1.8, 0]},
            {"name": "Hint", "position": [0, 6.7, 0],
             "components": [{"type": "SpriteRenderer", "m_SortingOrder": 3, "m_FlipX": True},
                            {"type": "GimmickHint", "m_GimmickParam": "params/GimmickParam",
                             "m_GimmickType": name, "m_SpriteRenderer": f"{name}/Hint",
                             "m_FadeStartDistance": 22, "m_FadeEndDistance": 12, "m_EdgeFade": 0.03}]},
        ],
    }


def gem(name, size, material, y=0.0):
    # A cube stood on a corner reads as a cut gem from every side.
    return mesh(name, "meshes/Box", [0, y, 0], [size, size, size], material, [35.26, 0, 45])


def item_models(force):
    body = f"materials/Item{force}"
    light = f"materials/ItemLight{force}"
    models = []
    for level in range(1, 6):
        size = 0.5 + 0.1 * level
        children = [gem("Gem", size, body)]
        if level >= 2:
            children.append(mesh("Band", "meshes/Cylinder", [0, 0, 0], [size * 1.5, 0.04, size * 1.5], light))
        for k in range(0 if level < 3 else (2 if level == 3 else 4)):
            a = math.radians(90 * k if level > 3 else 180 * k)
            children.append(gem(f"Moon{k}", 0.22, light, 0.0))
            children[-1]["position"] = [round(math.cos(a) * size * 1.2, 3), 0.1, round(math.sin(a) * size * 1.2, 3)]
        if level == 5:
            children.append(mesh("Halo", "meshes/Cylinder", [0, 0.75, 0], [0.7, 0.03, 0.7], light))
        models.append({"name": f"Level{level}", "active": level == 1, "children": children})
    return models


def item_template(name, force):
    models = item_models(force)
    return {
        "name": name,
        "components": [
            {"type": "SphereCollider", "m_IsTrigger": True, "m_Center": [0, 1, 0], "m_Radius": 0.9},
            {"type": "GrowItem", "m_ForceType": force, "m_EarnExp": ITEM_EXP,
             "m_ItemModels": [f"{name}/Spin/{m['name']}" for m in models]},
            # Whether picking it up helps or hurts the runner as it is now, as the ring's look.
            {"type": "ItemEffectMark", "m_Item": name, "m_Ring": f"{name}/Mark",
             "m_HelpMaterial": "materials/ItemMarkHelp", "m_HurtMaterial": "materials/ItemMarkHurt",
             "m_NoEffectMaterial": "materials/ItemMarkNone"},
        ],
        "children": [
            {"name": "Mark", "position": [0, 0.015, 0], "scale": [1.7, 0.01, 1.7],
             "components": [{"type": "MeshFilter", "m_Mesh": "meshes/Cylinder"},
                            {"type": "MeshRenderer", "m_Material": "materials/ItemMarkNone"}]},
            {"name": "Shadow", "position": [0, 0.02, 0], "scale": [0.9, 0.01, 0.9],
             "components": [{"type": "MeshFilter", "m_Mesh": "meshes/Cylinder"},
                            {"type": "MeshRenderer", "m_Material": "materials/ItemShadow"}]},
            {"name": "Spin", "position": [0, 1.1, 0],
             "components": [{"type": "Common.Rotator", "m_Angle": [0, 150, 0]}],
             "children": models},
        ],
    }


def main():
    # Pictures and their sprite assets.
    for force, (colour, _) in FORCES.items():
        write_png(ROOT / "textures" / f"GateIcon{force}.png", 128, 128, icon_pixel(ICONS[force], 128))
        write_png(ROOT / "textures" / f"GateCaption{force}.png", 512, 128, plate_pixel(colour, 512, 128, frame_width=6.0))
        write_json(f"sprites/GateIcon{force}.json",
                   {"m_Texture": f"textures/GateIcon{force}.png", "m_PixelsPerUnit": 46})
        write_json(f"sprites/GateCaption{force}.json",
                   {"m_Texture": f"textures/GateCaption{force}.png", "m_PixelsPerUnit": 112})
        # One entry each: every gate of a stage shows the same caption and icon for its force.
        write_json(f"params/GateCaption{force}.json", {"m_Sprites": [f"sprites/GateCaption{force}"]})
        write_json(f"params/GateIcon{force}.json", {"m_Sprites": [f"sprites/GateIcon{force}"]})
    write_png(ROOT / "textures" / "GateLabelPlate.png", 384, 128, plate_pixel((18, 20, 40, 200), 384, 128, frame=None))
    write_json("sprites/GateLabelPlate.json", {"m_Texture": "textures/GateLabelPlate.png", "m_PixelsPerUnit": 100})
    for kind in (0, 1):
        # Drawn large and shown small, so it stays sharp as it comes close.
        write_png(ROOT / "textures" / f"GateHint{kind}.png", 256, 256, hint_pixel(kind, 256))
        write_json(f"sprites/GateHint{kind}.json", {"m_Texture": f"textures/GateHint{kind}.png",
                                                    "m_PixelsPerUnit": 213})

    # Materials.
    write_json("materials/GatePost.json", {"shader": "Lit", "colors": {"_Color": [245, 245, 250, 255]}})
    write_json("materials/ItemShadow.json",
               {"shader": "Unlit", "transparent": True, "colors": {"_Color": [0, 0, 0, 70]}})
    # An item's mark: gain, loss, no change (the colours of params/GrowthLabelParam).
    for look, colour in (("Help", (70, 225, 90, 170)), ("Hurt", (255, 70, 70, 170)), ("None", (200, 200, 210, 90))):
        write_json(f"materials/ItemMark{look}.json", {"shader": "Unlit", "transparent": True, "colors": {"_Color": list(colour)}})
    for force, (colour, light) in FORCES.items():
        write_json(f"materials/GatePane{force}.json",
                   {"shader": "Lit", "transparent": True, "colors": {"_Color": [*colour, 195]}})
        write_json(f"materials/GateTrim{force}.json", {"shader": "Lit", "colors": {"_Color": [*colour, 255]}})
        write_json(f"materials/Item{force}.json", {"shader": "Lit", "colors": {"_Color": [*colour, 255]}})
        write_json(f"materials/ItemLight{force}.json", {"shader": "Unlit", "colors": {"_Color": [*light, 255]}})

    # Templates and parameters.
    gimmick_list = [{"m_Template": "", "m_Length": 0, "m_CourseReplacePartsType": "None", "m_PassageSplitSteps": []}]
    for name, sides, hint in GATES:
        write_json(f"templates/gimmicks/{name}.json", gate_template(name, sides, hint))
        gimmick_list.append({"m_Template": f"templates/gimmicks/{name}", "m_Length": GATE_LENGTH,
                             "m_CourseReplacePartsType": "None", "m_PassageSplitSteps": [hint]})
    write_json("params/GimmickParam.json", {
        "m_GimmickList": gimmick_list,
        "m_IsDispHint": True,
        "m_HintSprites": ["sprites/GateHint0", "sprites/GateHint1"],
    })
    object_list = [{"m_Template": "", "m_Length": 0}]
    for name, force in ITEMS:
        write_json(f"templates/items/{name}.json", item_template(name, force))
        object_list.append({"m_Template": f"templates/items/{name}", "m_Length": ITEM_LENGTH})
    write_json("params/ObjectParam.json", {"m_ObjectList": object_list})


if __name__ == "__main__":
    main()
