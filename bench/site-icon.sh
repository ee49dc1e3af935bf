#!/usr/bin/env bash
# Time to a finished link icon from web sites on loopback addresses (Google Benchmark), in a release build of
# its own: a site with a large favicon (exactly one favicon fetch), a site that offers only a small favicon
# (the page and the root touch icon asked for too), and one that needs its page and web app manifest; each in
# the process and through rizava-tool favicon; in the process also with every answer held back 20 ms, a round
# trip across a network. Binds port 80 of 127.x.y.z addresses, so run it as root.
# usage: bench/site-icon.sh [BENCHMARK ARGS...]   (e.g. --benchmark_repetitions=5)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps build bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_siteicon rizava-tool
build-gbench/bench/bench_siteicon "$@"
