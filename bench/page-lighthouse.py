#!/usr/bin/env python3
"""Lighthouse's mobile and desktop profiles on a page folder served over loopback.

usage: page-lighthouse.py PAGE_FOLDER RUNS LIGHTHOUSE

Serves PAGE_FOLDER on 127.0.0.1, runs LIGHTHOUSE RUNS times per profile against its rizava.html in
Debian's Chromium (headless, no sandbox, no GPU, no background traffic), and prints each run and the
median of the figures the goals name: performance score, total blocking time, longest main-thread task,
largest contentful paint. Exits 1 when a median misses a goal.
"""

import importlib
import json
import os
import statistics
import subprocess
import sys

# Per profile: the lowest performance score, the blocking time in ms to stay under, and the longest task
# in ms allowed.
GOALS = {
    "mobile": {"score": 95, "blocking": 200, "task": 100},
    "desktop": {"score": 100, "blocking": None, "task": None},
}


def run(lighthouse, url, profile, flags):
    command = [lighthouse, url, "--quiet", "--output=json", "--output-path=stdout",
               "--only-categories=performance,accessibility,best-practices", f"--chrome-flags={flags}"]
    if profile == "desktop":
        command.append("--preset=desktop")
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True,
                                       env={**os.environ, "CHROME_PATH": "/usr/bin/chromium"}).stdout)
    audits = report["audits"]
    tasks = audits["long-tasks"].get("details", {}).get("items", [])
    return {
        "score": round(report["categories"]["performance"]["score"] * 100),
        "accessibility": round(report["categories"]["accessibility"]["score"] * 100),
        "practices": round(report["categories"]["best-practices"]["score"] * 100),
        "blocking": audits["total-blocking-time"]["numericValue"],
        "task": max((task["duration"] for task in tasks), default=0),
        "paint": audits["largest-contentful-paint"]["numericValue"],
        "shift": audits["cumulative-layout-shift"]["numericValue"],
    }


def line(figures):
    return (f"performance {figures['score']:3.0f}, blocking {figures['blocking']:4.0f} ms, "
            f"longest task {figures['task']:4.0f} ms, largest paint {figures['paint']:5.0f} ms, "
            f"layout shift {figures['shift']:.3f}, accessibility {figures['accessibility']:3.0f}, "
            f"best practices {figures['practices']:3.0f}")


def main():
    folder, runs, lighthouse = os.path.abspath(sys.argv[1]), int(sys.argv[2]), os.path.abspath(sys.argv[3])
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    page_bench = importlib.import_module("page-bench")
    flags = " ".join(page_bench.QUIET_HEADLESS_FLAGS)
    server = page_bench.serve(folder)
    url = f"http://127.0.0.1:{server.server_address[1]}/rizava.html"
    met = True
    try:
        for profile, goal in GOALS.items():
            results = []
            for number in range(1, runs + 1):
                results.append(run(lighthouse, url, profile, flags))
                print(f"{profile:7} run {number}: {line(results[-1])}", flush=True)
            median = {key: statistics.median(result[key] for result in results) for key in results[0]}
            misses = [name for name, fails in (
                ("score", median["score"] < goal["score"]),
                ("blocking", goal["blocking"] is not None and median["blocking"] >= goal["blocking"]),
                ("task", goal["task"] is not None and median["task"] > goal["task"]),
            ) if fails]
            met = met and not misses
            print(f"{profile:7} median: {line(median)}" + (f"  MISSED: {', '.join(misses)}" if misses else ""))
    finally:
        server.shutdown()
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
