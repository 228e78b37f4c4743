#!/usr/bin/env python3
"""Stands in for forcerun in the soak tool's tests: logs a main scene load per "stage" on
stderr, as the game does, and misbehaves as the environment says.

FAKE_LEAK_MB: megabytes kept (and touched) per stage; FAKE_FIRST_MB: megabytes loaded once,
during stage 1; FAKE_EARLY_MB: megabytes loaded in each of stages 2 to 4, as a game meets its
forces for the first time; FAKE_ERROR_AT: the stage that logs an error line; FAKE_EXIT_AFTER:
stages played before exiting with status 3.
"""
import mmap
import os
import sys
import time


def keep(mb):
    """Memory that stays resident: mapped pages of its own and touched, so that no free block of
    the interpreter's heap can stand in for it."""
    size = int(mb * 1024 * 1024)
    if size > 0:
        block = mmap.mmap(-1, size)
        block.write(b"\x01" * size)
        kept.append(block)


leak_mb = float(os.environ.get("FAKE_LEAK_MB", "0"))
error_at = int(os.environ.get("FAKE_ERROR_AT", "0"))
exit_after = int(os.environ.get("FAKE_EXIT_AFTER", "0"))
first_mb = float(os.environ.get("FAKE_FIRST_MB", "0"))
early_mb = float(os.environ.get("FAKE_EARLY_MB", "0"))
kept = []
print("[info] scene 'Boot' loaded", file=sys.stderr, flush=True)
print("[info] args " + " ".join(sys.argv[1:]), file=sys.stderr, flush=True)
stage = 0
while True:
    stage += 1
    if exit_after and stage > exit_after:
        sys.exit(3)
    keep(leak_mb)
    print("[info] scene 'MainGame' loaded", file=sys.stderr, flush=True)
    if stage == 1:
        time.sleep(0.2)  # after the tool has read the stage's start
        keep(first_mb)
    if 2 <= stage <= 4:
        time.sleep(0.1)  # after the tool has read the stage's start
        keep(early_mb)
    if stage == error_at:
        print("[error] MainGameStateManager: something broke", file=sys.stderr, flush=True)
    print("[warning] a warning of stage {}".format(stage), file=sys.stderr, flush=True)
    time.sleep(0.05)
