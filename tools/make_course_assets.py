#!/usr/bin/env python3
"""Writes the course assets that are easier to compute than to type: the two curve pieces (their
road and edge meshes, their move paths with the Bezier's measured length), the cliff piece (a
bridge over a pit), the plate under every piece's start that keeps joins closed, the scenery model
beside the road, and the road texture.

Run from the project root after changing a number below: python3 tools/make_course_assets.py
"""
import json
import math
import re
import struct
import zlib
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"

ROAD_WIDTH = 10.0     # lanes 0..18 span 9 units; the runner moves 4.25 either way
CURVE_RADIUS = 10.0   # of the centre line; the inner edge turns at 5
ARC_STEP_DEGREES = 5  # mesh resolution along the arc
EDGE_WIDTH = 0.4
END_HAIR = 0.001
EDGE_TOP = 0.03       # the straights' edge boxes: 0.04 tall around 0.01
# Under every piece's start: a plate a hair below the road (and one below each edge) that shows,
# in the road's own colours, through any gap a rasterizer leaves between two pieces.
SEAM_DEPTH = 0.3      # along the course, centred on the join
SEAM_SINK = 0.01
# The cliff: a plank bridge over a pit whose walls drop away on both sides of the road. The ground
# (BackgroundManager's m_CliffGapHalfWidth) opens exactly over the pit.
PIT_HALF_WIDTH = 10.0
PIT_DEPTH = 14.0
WALL_THICKNESS = 0.5
GROUND_TOP = -0.05    # the background's ground lies this far below the road
PLANKS = 10
BEZIER_K = 4.0 / 3.0 * math.tan(math.pi / 8.0)  # control distance of a quarter circle, per radius


def arc_point(side, radius, degrees):
    """The point of a quarter turn starting at the origin heading +z; side +1 turns right."""
    a = math.radians(degrees)
    return [side * (CURVE_RADIUS - radius * math.cos(a)), 0.0, radius * math.sin(a)]


def bezier(p0, p1, p2, p3, t):
    u = 1.0 - t
    return [p0[i] * u ** 3 + p1[i] * 3 * u * u * t + p2[i] * 3 * u * t * t + p3[i] * t ** 3 for i in range(3)]


def bezier_length(points, steps=20000):
    total, prev = 0.0, bezier(*points, 0.0)
    for s in range(1, steps + 1):
        cur = bezier(*points, s / steps)
        total += math.dist(prev, cur)
        prev = cur
    return total


def rounded(v, digits=4):
    return [round(x, digits) + 0.0 for x in v]


def strip(side, radius, y, width):
    # Level with the straights, ending at the piece's start and exit: a curve lying lower than the
    # straight it meets bares a sliver of the straight's end face, a dark line across the road.
    # A point a hair beyond each end squares the end off (the strip's rows lie across the path's
    # direction, which at the arc's first point would be the first chord's, 2.5 degrees askew).
    path = []
    for d in range(0, 91, ARC_STEP_DEGREES):
        p = arc_point(side, radius, d)
        p[1] = y
        path.append(p)
    path.insert(0, [path[0][0], y, -END_HAIR])
    path.append([path[-1][0] + side * END_HAIR, y, path[-1][2]])
    return {"primitive": "strip", "path": [rounded(p) for p in path], "width": width}


def renderer(name, mesh, material, position=None, scale=None):
    node = {"name": name}
    if position is not None:
        node["position"] = rounded(position)
    if scale is not None:
        node["scale"] = rounded(scale)
    node["components"] = [{"type": "MeshFilter", "m_Mesh": mesh},
                          {"type": "MeshRenderer", "m_Material": material}]
    return node


def seam():
    """The plates under a piece's start, in the piece's own frame."""
    half = ROAD_WIDTH * 0.5
    t = 0.02
    return {"name": "Seam", "children": [
        renderer("Road", "meshes/Box", "materials/Course", [0, -SEAM_SINK - t / 2, 0],
                 [ROAD_WIDTH + EDGE_WIDTH, t, SEAM_DEPTH]),
        renderer("EdgeLeft", "meshes/Box", "materials/CourseEdge", [-half, EDGE_TOP - SEAM_SINK - t / 2, 0],
                 [EDGE_WIDTH, t, SEAM_DEPTH]),
        renderer("EdgeRight", "meshes/Box", "materials/CourseEdge", [half, EDGE_TOP - SEAM_SINK - t / 2, 0],
                 [EDGE_WIDTH, t, SEAM_DEPTH]),
    ]}


def write_json(path, data):
    text = json.dumps(data, indent=2, ensure_ascii=False)
    # Lists of numbers on one line each, as the hand-written assets have them.
    text = re.sub(r"\[\s*(-?[\d.]+(?:,\s*-?[\d.]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    path.write_text(text + "\n")


def curve(name, side):
    r = CURVE_RADIUS
    k = BEZIER_K * r
    control = [[0.0, 0.0, 0.0], [0.0, 0.0, k], [side * (r - k), 0.0, r], [side * r, 0.0, r]]
    length = round(bezier_length(control), 4)
    half = ROAD_WIDTH * 0.5
    meshes = {
        "Road": strip(side, r, 0.0, ROAD_WIDTH),
        "EdgeInner": strip(side, r - half, EDGE_TOP, EDGE_WIDTH),
        "EdgeOuter": strip(side, r + half, EDGE_TOP, EDGE_WIDTH),
    }
    children = []
    for part, mesh in meshes.items():
        write_json(ASSETS / "meshes" / f"{name}{part}.json", mesh)
        children.append(renderer(part, f"meshes/{name}{part}",
                                 "materials/Course" if part == "Road" else "materials/CourseEdge"))
    children.append(seam())
    children.append({"name": "ConnectionPoint", "position": rounded(control[3])})
    template = {
        "name": name,
        "components": [
            {"type": "CourseCurve", "m_ConnecttionPoint": f"{name}/ConnectionPoint",
             "m_AddDirectionOfTravel": [0, 90 * side, 0]},
            {"type": "CourseMovePath", "m_Length": length, "m_MovePaths": [
                {"m_StartPosition": rounded(control[0]), "m_StartTangent": rounded(control[1]),
                 "m_EndTangent": rounded(control[2]), "m_EndPosition": rounded(control[3]), "m_Length": length}]},
        ],
        "children": children,
    }
    write_json(ASSETS / "templates" / f"{name}.json", template)
    print(f"{name}: Bezier length {length} (the arc is {math.pi * r / 2:.4f})")


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


class MeshBuilder:
    """Explicit meshes with a colour per vertex, wound as the engine's own primitives are."""

    def __init__(self):
        self.positions, self.normals, self.colors, self.indices = [], [], [], []

    def box(self, lo, hi, color):
        """An axis-aligned box from corner lo to corner hi; color(p) gives each corner's colour."""
        c = [(lo[i] + hi[i]) / 2 for i in range(3)]
        h = [(hi[i] - lo[i]) / 2 for i in range(3)]
        for axis in range(3):
            for sign in (1, -1):
                n = [0.0, 0.0, 0.0]
                n[axis] = float(sign)
                v = [0.0, 0.0, 0.0]
                v[(axis + 1) % 3 if axis != 0 else 1] = 1.0
                u = cross(n, v)
                centre = [c[i] + n[i] * h[i] for i in range(3)]
                hu = sum(abs(u[i]) * h[i] for i in range(3))
                hv = sum(abs(v[i]) * h[i] for i in range(3))
                base = len(self.positions)
                for su, sv in ((-1, -1), (-1, 1), (1, 1), (1, -1)):
                    p = [centre[i] + u[i] * hu * su + v[i] * hv * sv for i in range(3)]
                    self.positions.append(rounded(p))
                    self.normals.append(n)
                    self.colors.append(list(color(p)))
                self.indices += [base, base + 1, base + 2, base, base + 2, base + 3]

    def json(self):
        return {"positions": self.positions, "normals": self.normals, "colors": self.colors,
                "indices": self.indices}


def cliff():
    """The cliff, modelled one unit long along +z under its Stretch node (its shape group scales
    that node to the cliff's length, as a straight's), with the seam plate at its start."""
    half = ROAD_WIDTH * 0.5
    # Planks across the road, alternating two tones of wood, on two beams; the deck's top is the
    # road's level, so the runner's path over it is unchanged.
    deck = MeshBuilder()
    for k in range(PLANKS):
        tone = (255, 238, 214, 255) if k % 2 == 0 else (226, 204, 176, 255)
        deck.box([-half - 0.2, -0.25, k / PLANKS], [half + 0.2, 0.0, (k + 1) / PLANKS], lambda p, t=tone: t)
    for x in (-half * 0.6, half * 0.6):
        deck.box([x - 0.3, -0.85, 0.0], [x + 0.3, -0.25, 1.0], lambda p: (120, 96, 80, 255))
    write_json(ASSETS / "meshes" / "CourseCliffDeck.json", deck.json())

    # Rock that darkens with depth, so the pit reads as a drop rather than a floor.
    rock = MeshBuilder()
    def shade(p):
        t = min(max(-p[1] / (PIT_DEPTH * 0.4), 0.0), 1.0) ** 0.6  # dark well before the bottom
        return tuple(round(a + (b - a) * t) for a, b in zip((235, 222, 206), (34, 30, 38))) + (255,)
    w, d, g = PIT_HALF_WIDTH, PIT_DEPTH, GROUND_TOP - 0.01  # walls stay just under the ground's rim
    rock.box([-w - WALL_THICKNESS, -d, 0.0], [-w, g, 1.0], shade)     # left
    rock.box([w, -d, 0.0], [w + WALL_THICKNESS, g, 1.0], shade)       # right
    rock.box([-w - WALL_THICKNESS, -d, -0.05], [w + WALL_THICKNESS, g, 0.0], shade)  # the near face
    rock.box([-w - WALL_THICKNESS, -d, 1.0], [w + WALL_THICKNESS, g, 1.05], shade)   # the far face
    rock.box([-w, -d - 0.5, 0.0], [w, -d, 1.0], lambda p: (26, 24, 32, 255))          # the bottom
    write_json(ASSETS / "meshes" / "CourseCliffPit.json", rock.json())

    stretch = [
        renderer("Deck", "meshes/CourseCliffDeck", "materials/CourseCliff"),
        renderer("Pit", "meshes/CourseCliffPit", "materials/CourseCliff"),
        # Hand rails on posts, in the road edges' colour so the eye follows the road across.
        renderer("RailLeft", "meshes/Box", "materials/CourseEdge", [-half - 0.1, 0.9, 0.5], [0.16, 0.12, 1.0]),
        renderer("RailRight", "meshes/Box", "materials/CourseEdge", [half + 0.1, 0.9, 0.5], [0.16, 0.12, 1.0]),
    ]
    for i, z in enumerate((0.02, 0.5, 0.98)):
        for side, x in (("Left", -half - 0.1), ("Right", half + 0.1)):
            stretch.append(renderer(f"Post{side}{i}", "meshes/Box", "materials/CourseCliff", [x, 0.45, z],
                                    [0.22, 0.9, 0.04]))
    template = {
        "name": "CourseCliff",
        "components": [
            {"type": "CourseCliff"},
            {"type": "CourseShapeGroup", "m_StraightShapers": ["CourseCliff/Stretch"]},
            {"type": "CourseMovePath", "m_Length": 1, "m_MovePaths": [
                {"m_StartPosition": [0, 0, 0], "m_StartTangent": [0, 0, 0.3333333],
                 "m_EndTangent": [0, 0, 0.6666667], "m_EndPosition": [0, 0, 1], "m_Length": 1}]},
        ],
        "children": [
            {"name": "Stretch", "components": [{"type": "CourseStraightShaper"}], "children": stretch},
            seam(),
        ],
    }
    write_json(ASSETS / "templates" / "CourseCliff.json", template)


def with_seam(name):
    """Adds (or renews) the seam plates of a hand-written piece template."""
    path = ASSETS / "templates" / f"{name}.json"
    template = json.loads(path.read_text())
    template["children"] = [c for c in template.get("children", []) if c.get("name") != "Seam"] + [seam()]
    write_json(path, template)


def scenery():
    """One scenery model, 10 units deep, laid 2.75 units right of the centre line (BackgroundManager
    mirrors it for the left). The ground comes from BackgroundManager; everything here stands
    beyond the cliff's pit, since scenery is laid along cliffs too."""
    m = MeshBuilder()
    offset = 2.75
    near = PIT_HALF_WIDTH + WALL_THICKNESS + 0.3 - offset  # first local x clear of the pit
    solid = lambda color: (lambda p: color)
    # A low hedge along the road side, then a tree and a house.
    m.box([near, GROUND_TOP, 0.0], [near + 0.6, 0.7, 10.0], solid((96, 150, 84, 255)))
    m.box([near + 1.85, GROUND_TOP, 2.3], [near + 2.15, 1.5, 2.7], solid((120, 84, 58, 255)))
    m.box([near + 1.1, 1.3, 1.6], [near + 2.9, 2.5, 3.4], solid((86, 150, 84, 255)))
    m.box([near + 1.45, 2.5, 1.95], [near + 2.55, 3.3, 3.05], solid((104, 170, 96, 255)))
    m.box([near + 3.6, GROUND_TOP, 4.5], [near + 7.4, 3.8, 9.5], solid((236, 226, 206, 255)))
    m.box([near + 3.35, 3.8, 4.25], [near + 7.65, 4.4, 9.75], solid((186, 96, 74, 255)))
    # Further out, a taller block and a second tree, so a wide screen sees more than one row.
    m.box([near + 9.0, GROUND_TOP, 1.0], [near + 13.0, 6.5, 5.0], solid((214, 206, 196, 255)))
    m.box([near + 8.85, 6.5, 0.85], [near + 13.15, 6.9, 5.15], solid((120, 132, 150, 255)))
    m.box([near + 10.35, GROUND_TOP, 7.35], [near + 10.65, 1.7, 7.65], solid((120, 84, 58, 255)))
    m.box([near + 9.4, 1.5, 6.5], [near + 11.6, 3.0, 8.5], solid((78, 140, 78, 255)))
    write_json(ASSETS / "meshes" / "BackgroundScenery.json", m.json())


def png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, height - 1 - y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def road_pixel(x, y):
    """u across the road (40 pixels for 10 units), v along it (16 pixels for one 2-unit repeat);
    y counts from the bottom, as the texture is sampled."""
    if x in (2, 37):                        # side lines
        return (250, 250, 250, 255)
    if x in (19, 20) and y < 8:             # dashed centre line, a dash every 2 units
        return (245, 245, 235, 255)
    shade = 222 if y in (0, 15) else 232    # faint seams between slabs
    return (shade, shade, shade + 4, 255)


def main():
    curve("CourseCurveRight", +1)
    curve("CourseCurveLeft", -1)
    cliff()
    with_seam("CourseStraight")
    with_seam("CourseGoal")
    scenery()
    png(ASSETS / "textures" / "Road.png", 40, 16, road_pixel)


if __name__ == "__main__":
    main()
