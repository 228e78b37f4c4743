#!/usr/bin/env python3
"""Checks that every relative link in the project's pages points to a file or folder that exists,
and that a link's #anchor into a page names one of that page's headings.

  tools/check_links.py [ROOT]     ROOT: the checkout (default: this script's parent folder)

The pages are README.md, CONTRIBUTING.md and docs/*.md. A link is a Markdown link or picture,
[text](target) or ![alt](target); a target is read relative to its page. An anchor is a
heading's text as the usual Markdown renderers make it: lower case, spaces as hyphens, other
punctuation dropped ("## Options of `forcerun`" is #options-of-forcerun). Links to other sites
(http:, https:, mailto:) are left alone, and so is anything inside code (`spans` and fenced
blocks), where a bracket is just text.
Prints one line per broken link, "page:line: target", and exits with status 1 if there was any.
"""

import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
CODE_SPAN = re.compile(r"`+[^`]*`+")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def pages(root):
    found = [root / name for name in ("README.md", "CONTRIBUTING.md") if (root / name).is_file()]
    docs = root / "docs"
    if docs.is_dir():
        found += sorted(docs.glob("*.md"))
    return found


def anchors(text):
    """The anchors of a page's headings, outside code."""
    found = set()
    fence = None
    for line in text.splitlines():
        stripped = line.lstrip()
        if stripped.startswith("```") or stripped.startswith("~~~"):
            fence = None if fence is not None and stripped.startswith(fence) else (fence or stripped[:3])
            continue
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if fence is None and heading:
            slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
            found.add(slug)
    return found


def links(text):
    """(line number, target) of each link outside code."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        stripped = line.lstrip()
        if fence is None and (stripped.startswith("```") or stripped.startswith("~~~")):
            fence = stripped[:3]
            continue
        if fence is not None:
            if stripped.startswith(fence):
                fence = None
            continue
        for match in LINK.finditer(CODE_SPAN.sub("", line)):
            yield number, match.group(1)


def broken_links(root):
    """(page, line, target) of each link whose file, or whose heading, is missing."""
    root = pathlib.Path(root)
    for page in pages(root):
        for number, target in links(page.read_text(encoding="utf-8")):
            if EXTERNAL.match(target):
                continue
            path, _, anchor = target.partition("#")
            linked = page.parent / path if path else page
            if not linked.exists():
                yield page.relative_to(root), number, target
            elif anchor and linked.is_file() and linked.suffix == ".md":
                if anchor not in anchors(linked.read_text(encoding="utf-8")):
                    yield page.relative_to(root), number, target


def main(argv):
    if len(argv) > 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]) if len(argv) == 2 else pathlib.Path(__file__).resolve().parent.parent
    if not (root / "README.md").is_file():
        print(f"check_links: {root} has no README.md", file=sys.stderr)
        return 2
    broken = list(broken_links(root))
    for page, number, target in broken:
        print(f"{page}:{number}: {target}")
    checked = len(pages(root))
    if broken:
        print(f"check_links: {len(broken)} broken link(s) in {checked} page(s)", file=sys.stderr)
        return 1
    print(f"check_links: every link of {checked} page(s) points to a file that exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
