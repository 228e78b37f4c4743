#!/usr/bin/env python3
"""Checks that every relative link in the project's pages points to a file or folder that exists.

  tools/check_links.py [ROOT]     ROOT: the checkout (default: this script's parent folder)

The pages are README.md, CONTRIBUTING.md and docs/*.md. A link is a Markdown link or picture,
[text](target) or ![alt](target); a target is read relative to its page, without its #anchor.
Links to other sites (http:, https:, mailto:) and to anchors of the same page are left alone,
and so is anything inside code (`spans` and fenced blocks), where a bracket is just text.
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
    """(page, line, target) of each link whose file is missing."""
    root = pathlib.Path(root)
    for page in pages(root):
        for number, target in links(page.read_text(encoding="utf-8")):
            if EXTERNAL.match(target) or target.startswith("#"):
                continue
            path = target.split("#", 1)[0]
            if not (page.parent / path).exists():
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
