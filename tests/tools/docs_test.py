"""The newcomer's pages and commands: tools/check_links.py finds the links that lead nowhere and
only those, and `make help` has a line for every target the Makefile declares."""

import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import check_links  # noqa: E402


class CheckLinksTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)
        (self.root / "docs").mkdir()
        (self.root / "docs" / "shot.png").write_bytes(b"")
        (self.root / "tools").mkdir()

    def tearDown(self):
        self.dir.cleanup()

    def broken(self, readme, docs_page=""):
        (self.root / "README.md").write_text(readme, encoding="utf-8")
        (self.root / "docs" / "guide.md").write_text(docs_page, encoding="utf-8")
        return [(str(page), line, target) for page, line, target in check_links.broken_links(self.root)]

    def test_links_that_lead_nowhere_are_named_with_their_page_and_line(self):
        cases = [
            # (README, docs/guide.md, broken links expected)
            ("![a](docs/shot.png) [b](docs/guide.md#the-top-of-it) [c](tools/)", "## The top, of it\n", []),
            # An anchor must name a heading of the page it points into, or of its own page.
            ("# Here we are\n[a](#here-we-are) [b](#gone) [c](docs/guide.md#Top)", "## Top\n",
             [("README.md", 2, "#gone"), ("README.md", 2, "docs/guide.md#Top")]),
            ("[a](docs/guide.md#options-of-forcerun)", "```\n# not a heading\n```\n## Options of `forcerun`\n", []),
            ("see [the guide](docs/gide.md)\n", "", [("README.md", 1, "docs/gide.md")]),
            # A page's links are read from its own folder.
            ("", "![a](shot.png)\n[b](../README.md)\n[c](docs/shot.png)\n",
             [(str(pathlib.Path("docs/guide.md")), 3, "docs/shot.png")]),
            ("text\n![gone](docs/none.png \"title\")", "", [("README.md", 2, "docs/none.png")]),
            # Other sites and code are not links to check.
            ("# Layout\n[w](https://example.org/x) [m](mailto:a@b.c) [s](#layout) `[x](nowhere)`\n"
             "```\n[y](nowhere)\n```\n", "", []),
        ]
        for readme, page, expected in cases:
            with self.subTest(readme=readme, page=page):
                self.assertEqual(self.broken(readme, page), expected)

    def test_the_command_fails_on_a_broken_link_and_passes_the_shipped_pages(self):
        (self.root / "README.md").write_text("[x](docs/missing.md)\n", encoding="utf-8")
        bad = subprocess.run([sys.executable, str(ROOT / "tools" / "check_links.py"), str(self.root)],
                             capture_output=True, text=True)
        self.assertEqual(bad.returncode, 1)
        self.assertIn("README.md:1: docs/missing.md", bad.stdout)
        good = subprocess.run([sys.executable, str(ROOT / "tools" / "check_links.py"), str(ROOT)],
                              capture_output=True, text=True)
        self.assertEqual(good.returncode, 0, good.stdout + good.stderr)


class MakeHelpTest(unittest.TestCase):
    def test_every_declared_target_has_a_line(self):
        makefile = (ROOT / "Makefile").read_text(encoding="utf-8")
        phony = re.search(r"^\.PHONY:(.*)$", makefile, re.M).group(1).split()
        out = subprocess.run(["make", "-s", "-C", str(ROOT), "help"], capture_output=True, text=True, check=True)
        described = {}
        for line in out.stdout.splitlines():
            name, _, text = line.partition(" ")
            described[name] = text.strip()
        for target in phony:
            with self.subTest(target=target):
                self.assertTrue(described.get(target), f"make help has no line for {target}:\n{out.stdout}")


if __name__ == "__main__":
    unittest.main()
