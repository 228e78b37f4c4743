#!/usr/bin/env python3
"""Draws the pictures of the game's screens: the FORCE RUN title, the start and next buttons and
the win and lose banners (without words: their words are texts of the language files, drawn
over them), the status display's level badge, gauge and force names, the settings' gear, switch
and close icons, the first-run steering hint's hand and two-way track, and writes their sprite assets (assets/textures/ui/*.png,
assets/sprites/ui/*.json), the force-name list and the gauge colours
(assets/params/StatusForceNames.json, StatusForceColors.json).

Letters are thick strokes along polylines with round ends, measured as a distance field, so an
outline, a drop shadow and a gradient fill come from one pass. Standard library only.
Run from anywhere: python3 tools/make_ui_sprites.py
"""

import json
import math
import pathlib

from make_gimmick_assets import write_png

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"

# Force types in GameDefine order: the name's picture and the gauge's colour (the gates' pane
# colours, the darker ones lifted so a thin bar still reads on a dark track). The picture of the
# neutral force reads NORMAL: the code's spelling of it is not for players.
FORCE_NAMES = [
    ("Nomal", "NORMAL", (236, 240, 250)),
    ("Fire", "FIRE", (245, 92, 44)),
    ("Dark", "DARK", (150, 96, 230)),
    ("Fairy", "FAIRY", (255, 128, 196)),
    ("Poison", "POISON", (110, 206, 70)),
    ("Robot", "ROBOT", (66, 170, 244)),
    ("Monster", "MONSTER", (196, 82, 210)),
]

# ---------------------------------------------------------------------------------------------
# Letters: polylines in a cell one unit high, with the cell's width. Arcs are sampled.


def arc(cx, cy, rx, ry, a0, a1, steps=14):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * k / steps))) for k in range(steps + 1)]


GLYPHS = {
    "A": (0.9, [[(0, 0), (0.45, 1), (0.9, 0)], [(0.2, 0.38), (0.7, 0.38)]]),
    "B": (0.8, [[(0, 0), (0, 1), (0.5, 1)] + arc(0.5, 0.76, 0.26, 0.24, 90, -90, 8) + [(0, 0.52)],
                [(0, 0.52), (0.52, 0.52)] + arc(0.52, 0.26, 0.28, 0.26, 90, -90, 8) + [(0, 0)]]),
    "C": (0.85, [arc(0.47, 0.5, 0.47, 0.5, 48, 312, 20)]),
    "D": (0.85, [[(0, 0), (0, 1), (0.35, 1)] + arc(0.35, 0.5, 0.5, 0.5, 90, -90, 16) + [(0, 0)]]),
    "E": (0.72, [[(0.72, 1), (0, 1), (0, 0), (0.72, 0)], [(0, 0.5), (0.6, 0.5)]]),
    "F": (0.72, [[(0.72, 1), (0, 1), (0, 0)], [(0, 0.5), (0.6, 0.5)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    "K": (0.8, [[(0, 0), (0, 1)], [(0.8, 1), (0, 0.38)], [(0.26, 0.58), (0.85, 0)]]),
    "L": (0.7, [[(0, 1), (0, 0), (0.7, 0)]]),
    "M": (1.0, [[(0, 0), (0, 1), (0.5, 0.3), (1, 1), (1, 0)]]),
    "N": (0.82, [[(0, 0), (0, 1), (0.82, 0), (0.82, 1)]]),
    "O": (0.95, [arc(0.475, 0.5, 0.475, 0.5, 0, 360, 28)]),
    "P": (0.78, [[(0, 0), (0, 1), (0.5, 1)] + arc(0.5, 0.73, 0.28, 0.27, 90, -90, 10) + [(0, 0.46)]]),
    "R": (0.8, [[(0, 0), (0, 1), (0.5, 1)] + arc(0.5, 0.73, 0.28, 0.27, 90, -90, 10) + [(0, 0.46)],
                [(0.42, 0.46), (0.82, 0)]]),
    "S": (0.8, [arc(0.4, 0.75, 0.38, 0.25, 20, 270, 12) + arc(0.4, 0.25, 0.4, 0.25, 90, -160, 12)]),
    "T": (0.86, [[(0, 1), (0.86, 1)], [(0.43, 1), (0.43, 0)]]),
    "U": (0.82, [[(0, 1)] + arc(0.41, 0.4, 0.41, 0.4, 180, 360, 14) + [(0.82, 1)]]),
    "W": (1.2, [[(0, 1), (0.28, 0), (0.6, 0.72), (0.92, 0), (1.2, 1)]]),
    "X": (0.86, [[(0, 1), (0.86, 0)], [(0, 0), (0.86, 1)]]),
    "Y": (0.86, [[(0, 1), (0.43, 0.5), (0.86, 1)], [(0.43, 0.5), (0.43, 0)]]),
    "!": (0.0, [[(0, 1), (0, 0.42)], [(0, 0.0), (0, 0.0)]]),
    " ": (0.35, []),
}


def layout(text, height, stroke, gap, slant):
    """Segments of `text` in pixels (y up from the baseline, x from 0) and the text's width.

    `height` is the letters' centre-line height, `stroke` the half thickness; letters lean by
    `slant` (x per y)."""
    segments = []
    x = stroke
    for ch in text:
        width, lines = GLYPHS[ch]
        for line in lines:
            pts = [(x + px * height + slant * py * height, py * height) for px, py in line]
            if len(pts) == 1:
                pts = pts * 2
            segments.extend(zip(pts, pts[1:]))
        x += width * height + 2 * stroke + gap
    return segments, x - gap + stroke + slant * height


class Field:
    """Distance, in pixels, from every pixel of a w x h picture to the nearest segment."""

    def __init__(self, w, h, segments, ox, oy, reach):
        self.w, self.h = w, h
        far = 1e9
        self.d = [far] * (w * h)
        for (ax, ay), (bx, by) in segments:
            ax, bx = ax + ox, bx + ox
            ay, by = ay + oy, by + oy
            x0 = max(0, int(min(ax, bx) - reach))
            x1 = min(w - 1, int(max(ax, bx) + reach) + 1)
            y0 = max(0, int(min(ay, by) - reach))
            y1 = min(h - 1, int(max(ay, by) + reach) + 1)
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy
            for j in range(y0, y1 + 1):
                py = j + 0.5 - ay
                row = j * w
                for i in range(x0, x1 + 1):
                    px = i + 0.5 - ax
                    t = 0.0 if ll == 0 else max(0.0, min(1.0, (px * dx + py * dy) / ll))
                    ex, ey = px - t * dx, py - t * dy
                    dd = ex * ex + ey * ey
                    k = row + i
                    if dd < self.d[k]:
                        self.d[k] = dd
        self.d = [math.sqrt(v) for v in self.d]

    def at(self, i, j):
        if 0 <= i < self.w and 0 <= j < self.h:
            return self.d[j * self.w + i]
        return 1e9


# ---------------------------------------------------------------------------------------------
# Pictures: rows of (r, g, b, a) floats 0..1, row 0 at the bottom while drawing.


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def over(self, i, j, colour, a):
        """Paints `colour` with coverage `a` over what is there (straight alpha)."""
        if a <= 0.0:
            return
        p = self.px[j * self.w + i]
        out_a = a + p[3] * (1.0 - a)
        for c in range(3):
            p[c] = (colour[c] * a + p[c] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def write(self, path):
        # PNG rows run from the top; the canvas keeps them from the bottom.
        write_png(path, self.w, self.h, lambda i, j: [v * 255 for v in self.px[(self.h - 1 - j) * self.w + i]])


def cover(d, edge):
    """Anti-aliased coverage of the region where d < edge."""
    return max(0.0, min(1.0, edge - d + 0.5))


def mix(a, b, t):
    return tuple(a[c] + (b[c] - a[c]) * t for c in range(3))


def rgb(*c):
    return tuple(v / 255.0 for v in c)


def rounded_box(pic, x0, y0, x1, y1, r, fill_top, fill_bottom, border=None, border_w=0.0, shadow=0.0):
    """A rounded rectangle with a vertical gradient, an optional border and a soft shadow below."""
    def dist(i, j, dy=0.0):
        px, py = i + 0.5, j + 0.5 + dy
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return math.hypot(px - cx, py - cy) - r
    for j in range(pic.h):
        for i in range(pic.w):
            if shadow > 0.0:
                ds = dist(i, j, shadow)
                if ds < shadow:
                    pic.over(i, j, (0.0, 0.0, 0.0), 0.35 * max(0.0, min(1.0, (shadow - ds) / shadow)))
            d = dist(i, j)
            a = cover(d, 0.0)
            if a <= 0.0:
                continue
            t = (j + 0.5 - y0) / max(1.0, y1 - y0)
            colour = mix(fill_bottom, fill_top, t)
            # A soft gloss across the top half.
            if t > 0.55:
                colour = mix(colour, (1.0, 1.0, 1.0), 0.18 * (t - 0.55) / 0.45)
            if border is not None and d > -border_w:
                colour = border
            pic.over(i, j, colour, a)


def letters(pic, text, height, stroke, outline, fill_top, fill_bottom, outline_colour,
            slant=0.0, gap=0.0, shadow=(0.0, 0.0), centre=None, shine=True):
    """Outlined, gradient-filled letters centred at `centre` (default: the picture's middle)."""
    segments, width = layout(text, height, stroke, gap, slant)
    # Too wide for the picture (outline and shadow included): the whole text shrinks to fit.
    room = pic.w - 2 * (outline + max(abs(shadow[0]), abs(shadow[1]))) - 8
    if width > room:
        k = room / width
        height, stroke, outline, gap = height * k, stroke * k, outline * k, gap * k
        shadow = (shadow[0] * k, shadow[1] * k)
        segments, width = layout(text, height, stroke, gap, slant)
    cx, cy = centre if centre else (pic.w / 2, pic.h / 2)
    ox = cx - width / 2
    oy = cy - height / 2
    reach = stroke + outline + 2 + max(abs(shadow[0]), abs(shadow[1]))
    field = Field(pic.w, pic.h, segments, ox, oy, reach)
    sx, sy = int(round(shadow[0])), int(round(shadow[1]))
    for j in range(pic.h):
        for i in range(pic.w):
            if sx or sy:
                ds = field.at(i - sx, j - sy)
                pic.over(i, j, (0.05, 0.04, 0.1), 0.55 * cover(ds, stroke + outline))
            d = field.d[j * pic.w + i]
            a_out = cover(d, stroke + outline)
            if a_out <= 0.0:
                continue
            pic.over(i, j, outline_colour, a_out)
            a_in = cover(d, stroke)
            if a_in > 0.0:
                t = max(0.0, min(1.0, (j + 0.5 - oy + stroke) / (height + 2 * stroke)))
                colour = mix(fill_bottom, fill_top, t)
                # A highlight along the upper edge of each stroke reads as a bevel.
                if shine and d > stroke * 0.45 and field.at(i, j - 2) < d:
                    colour = mix(colour, (1.0, 1.0, 1.0), 0.35)
                pic.over(i, j, colour, a_in)
    return width


def rays(pic, cx, cy, count, colour, alpha, inner, outer):
    """A sun-burst of soft wedges behind a banner."""
    for j in range(pic.h):
        for i in range(pic.w):
            dx, dy = (i + 0.5 - cx) / outer[0], (j + 0.5 - cy) / outer[1]
            r = math.hypot(dx, dy)
            if r > 1.0 or r < inner:
                continue
            ang = math.atan2(dy, dx) * count / (2 * math.pi)
            wedge = abs(ang - round(ang))  # 0 in a ray's middle, 0.5 between rays
            if wedge < 0.22:
                fade = (1.0 - r) * min(1.0, (r - inner) * 8)
                pic.over(i, j, colour, alpha * fade * min(1.0, (0.22 - wedge) * 12))


# ---------------------------------------------------------------------------------------------
# The pictures


def title():
    pic = Picture(1024, 560)
    # Speed streaks behind the letters.
    for k, (y, length, a) in enumerate([(150, 620, 0.55), (205, 760, 0.4), (392, 520, 0.45), (440, 680, 0.35)]):
        x1 = 980 - k * 40
        for j in range(y - 7, y + 8):
            for i in range(max(0, x1 - length), x1):
                t = (i - (x1 - length)) / length
                edge = 1.0 - abs(j - y) / 7.5
                pic.over(i, j, rgb(255, 255, 255), a * t * max(0.0, edge))
    orange_top, orange_bottom = rgb(255, 244, 140), rgb(255, 120, 30)
    letters(pic, "FORCE", 150, 22, 10, orange_top, orange_bottom, rgb(60, 20, 70), slant=0.2, gap=14,
            shadow=(9, -11), centre=(512, 392))
    letters(pic, "RUN", 160, 23, 10, rgb(160, 240, 255), rgb(40, 110, 240), rgb(20, 24, 80), slant=0.2, gap=14,
            shadow=(9, -11), centre=(560, 160))
    return pic


def button(top, bottom, border):
    pic = Picture(512, 176)
    rounded_box(pic, 14, 22, 498, 166, 60, top, bottom, border=border, border_w=7, shadow=12)
    return pic


def gear():
    """A white cog with eight teeth on a dark round plate: the settings button."""
    pic = Picture(128, 128)
    cx = cy = 64.0
    for j in range(pic.h):
        for i in range(pic.w):
            dx, dy = i + 0.5 - cx, j + 0.5 - cy - 2
            r = math.hypot(dx, dy)
            # The plate, with a soft shadow under it.
            shadow = math.hypot(dx, dy + 5)
            pic.over(i, j, (0.0, 0.0, 0.0), 0.3 * cover(shadow, 58))
            pic.over(i, j, mix(rgb(24, 28, 60), rgb(64, 72, 120), (j / pic.h)), cover(r, 56))
            pic.over(i, j, rgb(255, 255, 255), cover(r, 56) - cover(r, 52))
            # The cog: a ring with square-ish teeth, a hole in the middle.
            a = math.atan2(dy, dx) * 8 / (2 * math.pi)
            tooth = abs(a - round(a)) < 0.22
            outer = 38.0 if tooth else 29.0
            body = cover(r, outer) - cover(r, 12.0)
            pic.over(i, j, rgb(255, 255, 255), max(0.0, body))
    return pic


def switch(on):
    """A slide switch: green with the knob right when on, grey with it left when off."""
    pic = Picture(200, 96)
    if on:
        rounded_box(pic, 4, 8, 196, 88, 40, rgb(110, 226, 120), rgb(34, 160, 80), border=rgb(255, 255, 255),
                    border_w=4, shadow=4)
    else:
        rounded_box(pic, 4, 8, 196, 88, 40, rgb(120, 124, 150), rgb(70, 74, 100), border=rgb(220, 224, 236),
                    border_w=4, shadow=4)
    kx = 148.0 if on else 52.0
    for j in range(pic.h):
        for i in range(pic.w):
            d = math.hypot(i + 0.5 - kx, j + 0.5 - 48.0)
            pic.over(i, j, (0.0, 0.0, 0.0), 0.25 * cover(math.hypot(i + 0.5 - kx, j + 3.5 - 48.0), 32))
            pic.over(i, j, mix(rgb(220, 224, 236), rgb(255, 255, 255), j / pic.h), cover(d, 30))
    return pic


def close_icon():
    """A white cross on a dark round plate: closes a panel."""
    pic = Picture(96, 96)
    for j in range(pic.h):
        for i in range(pic.w):
            x, y = i + 0.5 - 48.0, j + 0.5 - 48.0
            r = math.hypot(x, y)
            pic.over(i, j, mix(rgb(24, 28, 60), rgb(64, 72, 120), j / pic.h), cover(r, 44))
            pic.over(i, j, rgb(255, 255, 255), cover(r, 44) - cover(r, 40))
            # Distance to the two diagonals, cut off at the arms' ends.
            d = min(abs(x - y), abs(x + y)) / math.sqrt(2.0)
            if max(abs(x), abs(y)) < 19.0:
                pic.over(i, j, rgb(255, 255, 255), cover(d, 5.0))
    return pic


def banner(top, bottom, border, ray_colour):
    """The plate behind the outcome's words (a text of the language files): a ribbon with a
    border, and a sun-burst behind it for a win."""
    pic = Picture(1024, 420)
    if ray_colour:
        rays(pic, 512, 210, 16, ray_colour, 0.55, 0.12, (520, 260))
    rounded_box(pic, 150, 110, 874, 310, 90, top, bottom, border=border, border_w=9, shadow=14)
    return pic


def badge():
    pic = Picture(176, 80)
    rounded_box(pic, 4, 6, 172, 76, 33, rgb(70, 74, 110), rgb(24, 26, 48), border=rgb(255, 255, 255),
                border_w=4, shadow=4)
    return pic


def gauge(fill):
    pic = Picture(256, 40)
    if fill:
        rounded_box(pic, 6, 8, 250, 32, 12, rgb(255, 255, 255), rgb(200, 200, 200))
    else:
        rounded_box(pic, 1, 2, 255, 38, 18, rgb(40, 42, 66), rgb(14, 14, 28), border=rgb(255, 255, 255),
                    border_w=3)
    return pic


def force_name(text):
    # White letters with a dark rim: the level-up flash tints them the force's colour.
    pic = Picture(256, 64)
    height = 36
    width = layout(text, height, 5, 3, 0.1)[1]
    if width > 240:
        height = int(height * 240 / width)
    letters(pic, text, height, 5, 4, rgb(255, 255, 255), rgb(226, 230, 240), rgb(20, 22, 40), slant=0.1, gap=3,
            shadow=(2, -3), shine=False)
    return pic


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def hand():
    """A pointing hand seen from the back, finger up, in a blue cuff, with a ring where the
    fingertip touches: the steering hint swings it left and right."""
    pic = Picture(160, 220)
    # Capsules (a segment and its radius) whose union is the hand; the palm is a rounded box.
    fingers = [((66, 122), (66, 190), 15), ((90, 116), (92, 128), 14), ((112, 112), (114, 122), 13),
               ((132, 104), (133, 112), 12), ((50, 78), (26, 108), 13)]

    def hand_d(x, y):
        qx = max(abs(x - 92.0) - 24.0, 0.0)
        qy = max(abs(y - 82.0) - 26.0, 0.0)
        d = math.hypot(qx, qy) - 18.0
        for (a, b, r) in fingers:
            d = min(d, segment_distance(x, y, a[0], a[1], b[0], b[1]) - r)
        return d

    for j in range(pic.h):
        for i in range(pic.w):
            x, y = i + 0.5, j + 0.5
            ring = abs(math.hypot(x - 66.0, y - 196.0) - 20.0)
            pic.over(i, j, rgb(255, 255, 255), 0.55 * cover(ring, 3.0))
            d = hand_d(x, y)
            pic.over(i, j, (0.0, 0.0, 0.0), 0.3 * cover(hand_d(x + 3.0, y + 4.0), 0.0))
            pic.over(i, j, rgb(24, 28, 60), cover(d, 4.5))
            pic.over(i, j, mix(rgb(255, 214, 178), rgb(255, 240, 222), y / pic.h), cover(d, 0.0))
            # The cuff across the wrist.
            cuff = max(abs(x - 92.0) - 40.0, abs(y - 22.0) - 16.0)
            pic.over(i, j, rgb(24, 28, 60), cover(cuff, 4.5))
            pic.over(i, j, mix(rgb(40, 120, 230), rgb(90, 170, 255), y / pic.h), cover(cuff, 0.0))
    return pic


def two_way_track():
    """A bar with an arrowhead at each end: the way the hand swings."""
    pic = Picture(480, 64)
    for j in range(pic.h):
        for i in range(pic.w):
            x, y = i + 0.5, j + 0.5
            d = segment_distance(x, y, 40, 32, 440, 32) - 5.0
            for sx in (1, -1):
                tip = 240 + sx * 228
                d = min(d, segment_distance(x, y, tip, 32, tip - sx * 26, 56) - 5.0,
                        segment_distance(x, y, tip, 32, tip - sx * 26, 8) - 5.0)
            pic.over(i, j, rgb(24, 28, 60), 0.6 * cover(d, 3.0))
            pic.over(i, j, rgb(255, 255, 255), cover(d, 0.0))
    return pic


def write_sprite(name, pic, pixels_per_unit=100):
    pic.write(ROOT / "textures" / "ui" / f"{name}.png")
    path = ROOT / "sprites" / "ui" / f"{name}.json"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps({"m_Texture": f"textures/ui/{name}.png", "m_PixelsPerUnit": pixels_per_unit},
                               indent=2) + "\n")


def main():
    write_sprite("Title", title())
    write_sprite("ButtonStart", button(rgb(255, 176, 40), rgb(240, 84, 24), rgb(255, 250, 230)))
    write_sprite("ButtonNext", button(rgb(90, 214, 120), rgb(24, 150, 96), rgb(240, 255, 240)))
    write_sprite("Gear", gear())
    write_sprite("SwitchOn", switch(True))
    write_sprite("SwitchOff", switch(False))
    write_sprite("Close", close_icon())
    write_sprite("ResultWin", banner(rgb(255, 196, 60), rgb(240, 110, 20), rgb(255, 246, 210),
                                     rgb(255, 236, 140)))
    write_sprite("ResultLose", banner(rgb(120, 136, 190), rgb(56, 66, 112), rgb(210, 218, 240), None))
    write_sprite("LevelBadge", badge())
    write_sprite("GaugeBack", gauge(False))
    write_sprite("GaugeFill", gauge(True))
    write_sprite("HintHand", hand())
    write_sprite("HintTrack", two_way_track())
    names = []
    for force, text, _ in FORCE_NAMES:
        write_sprite(f"ForceName{force}", force_name(text))
        names.append(f"sprites/ui/ForceName{force}")
    (ROOT / "params" / "StatusForceNames.json").write_text(json.dumps({"m_Sprites": names}, indent=2) + "\n")
    colours = ",\n".join(f"    [{r}, {g}, {b}, 255]" for _, _, (r, g, b) in FORCE_NAMES)
    (ROOT / "params" / "StatusForceColors.json").write_text('{\n  "m_Colors": [\n' + colours + "\n  ]\n}\n")


if __name__ == "__main__":
    main()
