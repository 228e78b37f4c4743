#!/usr/bin/env python3
"""Writes the libFuzzer dictionaries in tests/fuzz/dict/ from the seed corpora beside them.

Every object key and every short string value found in a target's JSON seeds becomes a quoted
dictionary entry, so mutations can build well-formed fields instead of guessing letters. JSON's
own tokens and a few values at the edges of the integer range are added to every JSON target.
Run it again after adding seeds: python3 tools/make_fuzz_dicts.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "tests" / "fuzz" / "corpus"
DICT = ROOT / "tests" / "fuzz" / "dict"

JSON_TOKENS = ["{", "}", "[", "]", ":", ",", "\"", "true", "false", "null", "0", "-1", "1e999",
               "2147483647", "2147483648", "-2147483649", "0.5", "-0.0", "\\u0000", "\\ud800", "\\\""]
# The options of the forcerun executable, and values they take.
COMMAND_LINE = ["--help", "-h", "--data-dir", "--scene", "--headless", "--frames", "--fixed-dt",
                "--seed", "--log-level", "--width", "--height", "--screenshot", "--screenshot-frame",
                "--record", "--replay", "--autoplay", "--capture", "--capture-from", "--capture-frames",
                "--capture-every", "--capture-width", "=", "info", "warning", "error", "off", "Boot",
                "MainGame", "\x00", "-", "0x10", "1e3", "nan", "inf"]
BINARY = {"assets": ["RIFF", "WAVE", "fmt ", "data", "LIST", "\x01\x00", "\xfe\xff", "\x89PNG\r\n\x1a\n",
                     "IHDR", "IDAT", "IEND", "PLTE", "tRNS"]}


def strings_of(node, out):
    if isinstance(node, dict):
        for key, value in node.items():
            out.add(json.dumps(key))
            strings_of(value, out)
    elif isinstance(node, list):
        for value in node:
            strings_of(value, out)
    elif isinstance(node, str) and len(node) <= 40:
        out.add(json.dumps(node))


def entry(text):
    escaped = "".join(c if 32 <= ord(c) < 127 and c not in "\"\\" else "\\x%02X" % ord(c) for c in text)
    return '"%s"' % escaped


def main():
    DICT.mkdir(exist_ok=True)
    for folder in sorted(p for p in CORPUS.iterdir() if p.is_dir()):
        words = set()
        for seed in sorted(folder.iterdir()):
            data = seed.read_bytes()
            if folder.name == "assets":
                data = data[1:]  # the first byte picks the kind
            for line in data.splitlines() if folder.name == "input_recording" else [data]:
                try:
                    strings_of(json.loads(line), words)
                except (ValueError, UnicodeDecodeError):
                    pass
        if folder.name == "command_line":
            tokens = COMMAND_LINE
        else:
            tokens = sorted(words) + JSON_TOKENS + BINARY.get(folder.name, [])
        lines = ["# Made by tools/make_fuzz_dicts.py from tests/fuzz/corpus/%s." % folder.name]
        lines += [entry(t) for t in tokens]
        (DICT / (folder.name + ".dict")).write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
