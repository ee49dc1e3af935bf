#!/usr/bin/env bash
# Opening and saving pages of 240 to 10,000 links, and start-up against a bare Qt window (Google Benchmark),
# in a release build of their own.
# usage: bench/profile-and-startup.sh [BENCHMARK ARGS...]   (e.g. --benchmark_filter=Open)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps build test bench
cmake --preset bench >/dev/null
cmake --build --preset bench
build-gbench/bench/bench_profile "$@"
xvfb-run -a build-gbench/bench/bench_startup "$@"
