"""`make run` on a machine with no display: scripts/run on the game built here (FORCERUN_EXE) plays
its round headless, tells each stage in a line with its outcome and level, and writes pictures
that show what a player sees: the corner where a development build puts its "Debug Menu" button
holds nothing of it."""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import apng_info  # noqa: E402

EXE = os.environ.get("FORCERUN_EXE", str(ROOT / "build" / "release" / "src" / "forcerun"))
# A package build (cmake --preset package), when there is one: what a player gets.
PACKAGE_EXE = ROOT / "build" / "package" / "src" / "forcerun"
STAGE_LINE = re.compile(r"^stage (\d+): (won|lost), (\w+) level (\d+), (\d+\.\d) s, (\d+) gates?, (\d+) items?$")
# The game's rule: the goal fight is won at this level or more.
WIN_LEVEL = 4


def read_png(path):
    """(width, height, RGBA bytes, top row first) of an 8-bit RGB or RGBA still."""
    data = pathlib.Path(path).read_bytes()
    header, idat = None, bytearray()
    for kind, body in apng_info.chunks(data):
        if kind == "IHDR":
            header = body
        elif kind == "IDAT":
            idat += body
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    bpp = apng_info.CHANNELS[header[9]]
    return width, height, apng_info.unfilter(zlib.decompress(bytes(idat)), width, height, bpp)


def strong_differences(a, b, corner, tolerance=8):
    """How many pixels of two same-sized pictures differ by more than `tolerance` in a channel,
    inside the top-left `corner` (width, height) and outside it."""
    (width, height, pa), (_, _, pb) = a, b
    inside = outside = 0
    for y in range(height):
        row = slice(y * width * 4, (y + 1) * width * 4)
        if pa[row] == pb[row]:
            continue
        for x in range(width):
            i = (y * width + x) * 4
            if max(abs(pa[i + k] - pb[i + k]) for k in range(3)) > tolerance:
                if x < corner[0] and y < corner[1]:
                    inside += 1
                else:
                    outside += 1
    return inside, outside


class MakeRunHeadlessTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.out = pathlib.Path(cls.dir.name) / "pictures"
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["FORCERUN_RUN_PICTURES"] = str(cls.out)
        cls.run_result = subprocess.run(["sh", str(ROOT / "scripts" / "run"), EXE], env=env, capture_output=True,
                                        text=True, timeout=540)
        cls.lines = cls.run_result.stdout.splitlines()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_it_plays_its_round_and_tells_each_stage_in_a_line(self):
        self.assertEqual(self.run_result.returncode, 0, self.run_result.stdout + self.run_result.stderr)
        told = [line for line in self.lines if line.startswith("stage ")]
        self.assertTrue(told, self.run_result.stdout)
        stages = [STAGE_LINE.match(line) for line in told]
        for match, line in zip(stages, told):
            self.assertIsNotNone(match, f"not a stage line: {line!r}")
        ids = [int(m.group(1)) for m in stages]
        self.assertEqual(ids[0], 1, "a fresh save starts on stage 1")
        for m in stages:
            with self.subTest(line=m.group(0)):
                level = int(m.group(4))
                self.assertEqual(m.group(2) == "won", level >= WIN_LEVEL, "the outcome follows the level")
                self.assertNotEqual(m.group(3), "Nomal", "every shipped stage's gates give a force")
                self.assertGreater(float(m.group(5)), 5.0, "a stage takes its runner seconds to run")
                self.assertGreater(int(m.group(6)) + int(m.group(7)), 0)
        # The best plan wins stage 1, so the round moves on.
        self.assertEqual(stages[0].group(2), "won")
        if len(ids) > 1:
            self.assertEqual(ids[1], 2)
        # No picture run tells the round again: one line a stage played.
        self.assertEqual(len(ids), len(set(ids)))

    def named_pictures(self):
        listed = [line for line in self.lines if line.startswith("run: pictures of the round in ")]
        self.assertEqual(len(listed), 1, self.run_result.stdout)
        folder, _, names = listed[0][len("run: pictures of the round in "):].partition(": ")
        return pathlib.Path(folder), [name.strip() for name in names.split(",")]

    def test_the_pictures_it_names_exist_and_it_says_how_to_play_for_real(self):
        folder, names = self.named_pictures()
        self.assertEqual(folder, self.out)
        self.assertEqual(names, ["ready.png", "run.png", "result.png"])
        for name in names:
            width, height, _ = read_png(folder / name)
            self.assertEqual((width, height), (540, 960))
        animated = [line for line in self.lines if line.startswith("run: the round animated: ")]
        self.assertEqual(len(animated), 1, self.run_result.stdout)
        path = animated[0][len("run: the round animated: "):].split(" ")[0]
        self.assertEqual(pathlib.Path(path), self.out / "round.png")
        _, actl, frames = apng_info.read(path)
        self.assertGreater(actl["frames"], 10)
        self.assertEqual(len(frames), actl["frames"])
        text = self.run_result.stdout
        self.assertIn("in a window", text)
        self.assertIn("make serve-web", text)

    def test_the_pictures_show_no_debug_menu_button(self):
        # Each picture against the same frame of the same seeded round with the debug menu in it:
        # the top-left corner, where the menu's button stands, must differ in most of the
        # button's pixels; elsewhere only the edges of a few letters may, sampled from a glyph
        # atlas that the menu's words also went into.
        shots = {"ready.png": 30, "run.png": 800, "result.png": 2230}
        for name, frame in shots.items():
            with self.subTest(picture=name), tempfile.TemporaryDirectory() as data:
                shot = pathlib.Path(data) / "with-menu.png"
                subprocess.run([EXE, "--headless", "--autoplay", "--seed", "1", "--data-dir",
                                str(pathlib.Path(data) / "save"), "--log-level", "error", "--screenshot", str(shot),
                                "--screenshot-frame", str(frame)],
                               check=True, capture_output=True, timeout=120)
                picture, with_menu = read_png(self.out / name), read_png(shot)
                width, height, _ = picture
                inside, outside = strong_differences(picture, with_menu, corner=(width * 2 // 5, height // 5))
                # The button covers some 190 x 55 pixels at this size, most of them unlike the
                # scene behind it.
                self.assertGreater(inside, 5000, f"{name} shows the debug menu's button")
                # The result screen's banner, level line and button are mostly letters: up to
                # half a percent of the picture may be their shifted edges.
                self.assertLess(outside, width * height // 200, f"{name} differs from a frame with the menu beyond its corner")

    def test_the_pictures_are_the_package_builds_frames(self):
        if not PACKAGE_EXE.is_file():
            self.skipTest(f"no package build at {PACKAGE_EXE} (cmake --preset package)")
        if PACKAGE_EXE.stat().st_mtime < pathlib.Path(EXE).stat().st_mtime:
            self.skipTest("the package build is older than the game under test: build it again to compare")
        for name, frame in {"ready.png": 30, "result.png": 2230}.items():
            with self.subTest(picture=name), tempfile.TemporaryDirectory() as data:
                shot = pathlib.Path(data) / "package.png"
                subprocess.run([str(PACKAGE_EXE), "--headless", "--autoplay", "--seed", "1", "--data-dir",
                                str(pathlib.Path(data) / "save"), "--log-level", "error", "--screenshot", str(shot),
                                "--screenshot-frame", str(frame)],
                               check=True, capture_output=True, timeout=120)
                self.assertEqual(read_png(self.out / name)[2], read_png(shot)[2], f"{name} is not what a package build draws")


if __name__ == "__main__":
    unittest.main()
