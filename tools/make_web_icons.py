#!/usr/bin/env python3
"""Draws the browser build's home-screen icons into web/icons/: the sizes phones ask for (192 and
512 for Android, 180 for iOS) and a maskable 512 whose picture keeps inside the circle a launcher
may cut it to. The picture: two chevrons running up a lane on the page's night colours, with the
loading bar's orange-to-yellow on them.

    python3 tools/make_web_icons.py
"""

import math
import pathlib

from make_gimmick_assets import polygon, smooth, write_png

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "web" / "icons"

# The page's colours (web/shell.html): its background, the glow of its overlays, and the bar.
NIGHT = (16, 16, 24)
GLOW = (42, 36, 80)
ORANGE = (255, 138, 61)
YELLOW = (255, 210, 61)
LANE = (60, 54, 104)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def over(base, colour, alpha):
    return mix(base, colour, alpha)


def chevron(x, y, cy, half_width, height, thickness):
    """An upward chevron whose tip is at (0, cy + height / 2)."""
    tip = cy + height / 2
    foot = cy - height / 2
    return polygon(x, y, [(0.0, tip), (half_width, foot), (half_width - thickness, foot),
                          (0.0, tip - thickness * 1.25), (-half_width + thickness, foot), (-half_width, foot)])


def picture(x, y, scale):
    """The colour at (x, y) in -1..1, y up; `scale` shrinks the drawing towards the centre."""
    glow = math.hypot(x, y + 0.2)
    colour = mix(GLOW, NIGHT, glow / 1.3)
    px, py = x / scale, y / scale
    # The lane: a road narrowing to the horizon, under the chevrons.
    lane = polygon(px, py, [(-0.62, -1.05), (0.62, -1.05), (0.16, 0.55), (-0.16, 0.55)])
    colour = over(colour, LANE, smooth(lane, 0.02) * 0.55)
    for cy, size in ((-0.28, 1.0), (0.22, 0.72)):
        d = chevron(px, py, cy, 0.62 * size, 0.5 * size, 0.2 * size)
        paint = mix(ORANGE, YELLOW, (py + 0.6) / 1.1)
        colour = over(colour, paint, smooth(d, 0.02))
    return colour


def draw(name, size, scale, rounded):
    def pixel(i, j):
        # Four samples a pixel: the small sizes keep smooth edges.
        total = [0.0, 0.0, 0.0, 0.0]
        for si, sj in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
            x = (i + si) / size * 2.0 - 1.0
            y = 1.0 - (j + sj) / size * 2.0
            r, g, b = picture(x, y, scale)
            # A rounded square, as launchers without masks show it; the maskable icon fills
            # the whole square and leaves the cutting to the launcher.
            corner = 0.36
            qx, qy = max(abs(x) - (1.0 - corner), 0.0), max(abs(y) - (1.0 - corner), 0.0)
            alpha = smooth(math.hypot(qx, qy) - corner, 0.01) if rounded else 1.0
            for k, v in enumerate((r, g, b, 255.0 * alpha)):
                total[k] += v / 4.0
        return tuple(total)

    write_png(OUT / name, size, size, pixel)


def main():
    draw("icon-192.png", 192, 0.9, True)
    draw("icon-512.png", 512, 0.9, True)
    draw("apple-touch-icon-180.png", 180, 0.9, False)
    # The launcher's mask keeps a circle of 80 % of the width: the chevrons stay inside it.
    draw("icon-maskable-512.png", 512, 0.66, False)


if __name__ == "__main__":
    main()
