#!/usr/bin/env python3
"""Writes the course assets that are easier to compute than to type: the two curve pieces (their
road and edge meshes, their move paths with the Bezier's measured length) and the road texture.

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
OVERLAP = 0.1
SINK = -0.002         # curves lie this far below the straights they meet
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
    # Each end reaches OVERLAP into the neighbouring piece, a hair below its surface, so that no
    # crack of sky shows through the seam.
    path = [[0.0 if radius == CURVE_RADIUS else side * (CURVE_RADIUS - radius), y, -OVERLAP]]
    for d in range(0, 91, ARC_STEP_DEGREES):
        p = arc_point(side, radius, d)
        p[1] = y
        path.append(p)
    end = path[-1]
    path.append([end[0] + side * OVERLAP, y, end[2]])
    return {"primitive": "strip", "path": [rounded(p) for p in path], "width": width}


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
        "Road": strip(side, r, SINK, ROAD_WIDTH),
        "EdgeInner": strip(side, r - half, 0.02 + SINK, EDGE_WIDTH),
        "EdgeOuter": strip(side, r + half, 0.02 + SINK, EDGE_WIDTH),
    }
    children = []
    for part, mesh in meshes.items():
        write_json(ASSETS / "meshes" / f"{name}{part}.json", mesh)
        children.append({"name": part, "components": [
            {"type": "MeshFilter", "m_Mesh": f"meshes/{name}{part}"},
            {"type": "MeshRenderer", "m_Material": "materials/Course" if part == "Road" else "materials/CourseEdge"}]})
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
    png(ASSETS / "textures" / "Road.png", 40, 16, road_pixel)


if __name__ == "__main__":
    main()
