#!/usr/bin/env python3
"""Soak run: plays many autoplayed stages headless in one forcerun process and reports how its
resident memory grows and which warnings and errors it logged.

Every stage is one load of the main game scene, and the game logs "scene 'MainGame' loaded" as
each one starts; the tool reads the process's resident memory (VmRSS in /proc/<pid>/status) at
each of those lines. After the last stage it waits for the next load (the end of that stage),
takes a last sample and the run's peak (VmHWM), and stops the game.

A leak is judged over the second half of the run: its growth per stage must stay within
--max-leak-kb-per-stage. What the first half grows is each force's models, colours and boss
loading the first time a run meets them, and which stage that is depends on the seed: it is
reported ("loads"), not failed. --max-growth-mb optionally bounds the growth from stage 2 to
the last as well.

  tools/soak.py --exe build/release/src/forcerun --stages 200
  tools/soak.py --stages 3 --seed 1 --max-growth-mb 3 --max-leak-kb-per-stage 1536
      (what `make test` runs, through ctest)

Exit status: 0 when the stages played, no leak showed, the growth is within --max-growth-mb
(when given) and there were no more error lines than --max-errors; 1 otherwise; 2 for a bad
command line.
"""

import argparse
import json
import os
import random
import re
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVEL = re.compile(r"^\[(warning|error|critical)\] ")


def status_kib(pid, key):
    """A VmRSS-like field of /proc/<pid>/status in KiB, or None once the process is gone."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii", errors="replace") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        return None
    return None


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def soak(args):
    data_dir = args.data_dir or tempfile.mkdtemp(prefix="forcerun-soak-")
    command = [args.exe, "--headless", f"--autoplay={args.policy}", "--frames", "2147483647",
               "--fixed-dt", args.fixed_dt, "--data-dir", data_dir, "--log-level", "info"]
    if args.seed == "random":
        args.seed = str(random.randrange(1, 2**31))  # chosen here, so the report can repeat it
    if args.seed is not None:
        command += ["--seed", str(args.seed)]
    command += args.extra
    marker = f"scene '{args.scene}' loaded"

    started = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ)
    samples = []  # KiB at each stage start; the last one is the end of the last stage
    stage_seconds = []
    warnings, errors = [], []
    peak = None
    failure = None
    pending = b""
    head, tail = [], []  # the game's first and last lines, shown when it fails
    last_mark = started
    try:
        while len(samples) < args.stages + 1:
            if time.monotonic() - last_mark > args.stage_timeout:
                failure = f"stage {len(samples)} did not end within {args.stage_timeout} s"
                break
            if not selector.select(timeout=1.0):
                continue
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                process.wait()
                failure = (f"the game ended after {max(len(samples) - 1, 0)} of {args.stages} stages "
                           f"(exit status {process.returncode})")
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                line = raw.decode("utf-8", errors="replace")
                if len(head) < 3:
                    head.append(line)
                tail = (tail + [line])[-8:]
                if args.echo:
                    print(line, file=sys.stderr)
                level = LEVEL.match(line)
                if level:
                    (warnings if level.group(1) == "warning" else errors).append(line)
                if line.endswith(marker):
                    now = time.monotonic()
                    rss = status_kib(process.pid, "VmRSS")
                    if rss is None:
                        continue
                    if samples:
                        stage_seconds.append(now - last_mark)
                    last_mark = now
                    samples.append(rss)
                    if len(samples) == args.stages + 1:
                        break
        peak = status_kib(process.pid, "VmHWM")
    finally:
        stop(process)
        if not args.data_dir:
            shutil.rmtree(data_dir, ignore_errors=True)

    report = {
        "command": command,
        "stages": max(len(samples) - 1, 0),
        "wall_seconds": round(time.monotonic() - started, 1),
        "seconds_per_stage": round(sum(stage_seconds) / len(stage_seconds), 2) if stage_seconds else None,
        "rss_kib_at_stage_starts": samples,
        "peak_rss_mb": round(peak / 1024, 1) if peak else None,
        "warnings": len(warnings),
        "errors": len(errors),
        "first_warnings": warnings[:5],
        "first_errors": errors[:5],
        "first_lines": head if failure else [],
        "last_lines": tail if failure else [],
    }
    if len(samples) >= 3:
        report["growth_mb_stage2_to_last"] = round((samples[-1] - samples[1]) / 1024, 3)
        # Models, colours and bosses load as their force type first shows up, so early stages
        # grow; the second half tells a steady run from a leak.
        half = (len(samples) - 1) // 2
        report["growth_mb_second_half"] = round((samples[-1] - samples[half]) / 1024, 3)
        report["loads_mb_first_half"] = round((samples[half] - samples[1]) / 1024, 3)
        report["leak_kb_per_stage"] = round((samples[-1] - samples[half]) / (len(samples) - 1 - half), 2)
    elif failure is None:
        failure = "too few stages to measure growth (2 or more are needed)"
    problems = [failure] if failure else []
    leak = report.get("leak_kb_per_stage")
    if leak is not None and leak > args.max_leak_kb_per_stage:
        problems.append(f"resident memory grew {leak} kB a stage over the second half, "
                        f"{report['growth_mb_second_half']} MB in all (at most {args.max_leak_kb_per_stage} kB a "
                        f"stage): a leak")
    growth = report.get("growth_mb_stage2_to_last")
    if growth is not None and args.max_growth_mb is not None and growth > args.max_growth_mb:
        problems.append(f"resident memory grew {growth} MB from stage 2 to the last (at most {args.max_growth_mb})")
    if len(errors) > args.max_errors:
        problems.append(f"{len(errors)} error lines (at most {args.max_errors}); the first: {errors[0]}")
    report["problems"] = problems
    return report


def failure_shown(report):
    return bool(report["first_lines"] or report["last_lines"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "src", "forcerun"),
                        help="the forcerun executable (default: the release build's)")
    parser.add_argument("--stages", type=int, default=200, help="stages to play (default 200)")
    parser.add_argument("--policy", default="random", choices=["best", "worst", "random"],
                        help="how the built-in player steers (default random)")
    parser.add_argument("--fixed-dt", default="0.0166667", help="seconds each frame advances (default 1/60)")
    parser.add_argument("--seed", help="seed of the game's random numbers, or \"random\" for one chosen and "
                                       "shown in the report")
    parser.add_argument("--data-dir", help="where the game keeps its save (default: a new temporary folder)")
    parser.add_argument("--scene", default="MainGame", help="the scene whose loads start the stages")
    parser.add_argument("--stage-timeout", type=float, default=120.0, help="wall seconds a stage may take")
    parser.add_argument("--max-leak-kb-per-stage", type=float, default=4.0,
                        help="resident memory growth a stage allowed over the run's second half (default 4 kB)")
    parser.add_argument("--max-growth-mb", type=float,
                        help="resident memory growth allowed from stage 2 to the last (default: not bounded; "
                             "the first loads of each force count here)")
    parser.add_argument("--max-errors", type=int, default=0, help="error lines allowed (default 0)")
    parser.add_argument("--echo", action="store_true", help="pass the game's log through to stderr")
    parser.add_argument("--json", action="store_true", help="print the report as JSON")
    parser.add_argument("extra", nargs="*", help="more forcerun options, after --")
    args = parser.parse_args()
    if args.seed not in (None, "random") and not args.seed.isdigit():
        parser.error("--seed takes a number or \"random\"")
    if args.stages < 2:
        parser.error("--stages must be 2 or more: growth is measured from stage 2")
    if not os.access(args.exe, os.X_OK):
        parser.error(f"{args.exe} is not an executable (build it first, or name it with --exe)")

    report = soak(args)
    if args.json:
        print(json.dumps(report, indent=1))
    else:
        print(f"soak: {report['stages']} stages in {report['wall_seconds']} s "
              f"({report['seconds_per_stage']} s a stage): {' '.join(report['command'])}")
        samples = report["rss_kib_at_stage_starts"]
        if samples:
            print(f"soak: resident memory {samples[0] / 1024:.1f} MB at stage 1, "
                  f"{samples[min(1, len(samples) - 1)] / 1024:.1f} MB at stage 2, "
                  f"{samples[-1] / 1024:.1f} MB after the last; peak {report['peak_rss_mb']} MB")
        if "growth_mb_stage2_to_last" in report:
            print(f"soak: growth from stage 2 to the last: {report['growth_mb_stage2_to_last']} MB: "
                  f"{report['loads_mb_first_half']} MB of first loads over the first half, "
                  f"{report['growth_mb_second_half']} MB over the second half "
                  f"({report['leak_kb_per_stage']} kB a stage)")
        print(f"soak: {report['warnings']} warning lines, {report['errors']} error lines")
        for line in report["first_errors"] + report["first_warnings"]:
            print(f"soak:   {line}")
        for line in report["first_lines"] + ["..."] + report["last_lines"] if failure_shown(report) else []:
            print(f"soak:   | {line}")
        for problem in report["problems"]:
            print(f"soak: FAILED: {problem}")
    return 1 if report["problems"] else 0


if __name__ == "__main__":
    sys.exit(main())
