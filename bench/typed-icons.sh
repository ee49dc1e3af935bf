#!/usr/bin/env bash
# Time to icons for a page of 240 addresses typed into the link table, of loopback sites that answer after
# 20 ms, by how many sites are asked side by side (Google Benchmark), in a release build of its own. Binds
# port 80 of 127.x.y.z addresses, so run it as root.
# usage: bench/typed-icons.sh [BENCHMARK ARGS...]   (e.g. --benchmark_repetitions=3)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps build bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_typedicons
build-gbench/bench/bench_typedicons "$@"
