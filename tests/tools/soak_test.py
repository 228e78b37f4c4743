"""tools/soak.py against a stand-in game (fake_game.py) that leaks, logs errors or stops early
on demand: the tool must pass a clean run and fail each fault."""
import json
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOAK = os.path.join(HERE, "..", "..", "tools", "soak.py")
FAKE = os.path.join(HERE, "fake_game.py")


def soak(stages, *options, **env):
    environment = dict(os.environ, **{k: str(v) for k, v in env.items()})
    result = subprocess.run([sys.executable, SOAK, "--exe", FAKE, "--stages", str(stages), "--json",
                             "--stage-timeout", "20", *options],
                            env=environment, capture_output=True, text=True, timeout=120)
    return result.returncode, json.loads(result.stdout) if result.stdout.startswith("{") else result.stdout


class SoakTest(unittest.TestCase):
    def test_a_clean_run_passes_and_samples_every_stage(self):
        status, report = soak(4)
        self.assertEqual(status, 0, report)
        self.assertEqual(report["stages"], 4)
        self.assertEqual(len(report["rss_kib_at_stage_starts"]), 5, "the starts and the end of the last")
        self.assertLess(report["growth_mb_stage2_to_last"], 1.0)
        self.assertEqual(report["errors"], 0)
        self.assertEqual(report["warnings"], 4, "warnings are counted, and do not fail the run")
        self.assertEqual(report["problems"], [])
        # Headless, autoplayed, one process, a fixed step.
        for option in ("--headless", "--autoplay=random", "--fixed-dt"):
            self.assertIn(option, report["command"])

    def test_each_fault_fails_the_run(self):
        cases = [
            ("growth", dict(FAKE_LEAK_MB=3), "resident memory grew"),
            ("an error line", dict(FAKE_ERROR_AT=2), "1 error lines"),
            ("an early end", dict(FAKE_EXIT_AFTER=2), "the game ended after 1 of 4 stages (exit status 3)"),
        ]
        for what, env, gist in cases:
            with self.subTest(what):
                status, report = soak(4, **env)
                self.assertEqual(status, 1, report)
                self.assertTrue(any(gist in p for p in report["problems"]), report["problems"])

    def test_first_loads_of_the_early_stages_are_reported_and_a_steady_leak_fails(self):
        # 1.5 MB over stages 2 to 4 (each force's models met for the first time), then steady.
        status, report = soak(40, FAKE_EARLY_MB=0.5)
        self.assertEqual(status, 0, report)
        self.assertGreater(report["loads_mb_first_half"], 1.2, "the first loads are reported")
        self.assertLess(report["leak_kb_per_stage"], 4.0)
        # 10 kB kept by every stage: small beside the first loads, and still a leak.
        status, report = soak(40, FAKE_EARLY_MB=0.5, FAKE_LEAK_MB=10 / 1024)
        self.assertEqual(status, 1, report)
        self.assertTrue(any("a leak" in p for p in report["problems"]), report["problems"])
        self.assertGreater(report["leak_kb_per_stage"], 7.0)

    def test_a_random_seed_is_chosen_and_shown(self):
        status, report = soak(2, "--seed", "random")
        self.assertEqual(status, 0, report)
        seed = report["command"][report["command"].index("--seed") + 1]
        self.assertTrue(seed.isdigit(), report["command"])

    def test_what_the_first_stage_loads_once_is_not_growth(self):
        status, report = soak(3, FAKE_FIRST_MB=8)
        self.assertEqual(status, 0, report)
        samples = report["rss_kib_at_stage_starts"]
        self.assertGreater(samples[1] - samples[0], 7 * 1024, "the one-off load shows in stage 1")
        self.assertLess(report["growth_mb_stage2_to_last"], 1.0)


if __name__ == "__main__":
    unittest.main()
