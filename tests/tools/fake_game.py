#!/usr/bin/env python3
"""Stands in for forcerun in the soak tool's tests: logs a main scene load per "stage" on
stderr, as the game does, and misbehaves as the environment says.

FAKE_LEAK_MB: megabytes kept (and touched) per stage; FAKE_FIRST_MB: megabytes loaded once,
during stage 1; FAKE_ERROR_AT: the stage that logs an
error line; FAKE_EXIT_AFTER: stages played before exiting with status 3.
"""
import os
import sys
import time

leak_mb = float(os.environ.get("FAKE_LEAK_MB", "0"))
error_at = int(os.environ.get("FAKE_ERROR_AT", "0"))
exit_after = int(os.environ.get("FAKE_EXIT_AFTER", "0"))
first_mb = float(os.environ.get("FAKE_FIRST_MB", "0"))
kept = []
print("[info] scene 'Boot' loaded", file=sys.stderr, flush=True)
print("[info] args " + " ".join(sys.argv[1:]), file=sys.stderr, flush=True)
stage = 0
while True:
    stage += 1
    if exit_after and stage > exit_after:
        sys.exit(3)
    kept.append(bytearray(b"\x01" * int(leak_mb * 1024 * 1024)))
    print("[info] scene 'MainGame' loaded", file=sys.stderr, flush=True)
    if stage == 1:
        time.sleep(0.2)  # after the tool has read the stage's start
        kept.append(bytearray(b"\x01" * int(first_mb * 1024 * 1024)))
    if stage == error_at:
        print("[error] MainGameStateManager: something broke", file=sys.stderr, flush=True)
    print("[warning] a warning of stage {}".format(stage), file=sys.stderr, flush=True)
    time.sleep(0.05)
