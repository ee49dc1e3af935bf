#!/usr/bin/env bash
# The saved page of 12 orbels x 20 links with 180-pixel icons, served over loopback: Lighthouse's mobile
# and desktop profiles, several runs each, in Debian's Chromium, and the HTML checker on its rizava.html.
# Goals: mobile performance >= 95, total blocking time < 200 ms, no task over 100 ms; desktop performance
# 100; no checker error. Exit status 1 when a median misses a goal or the checker reports an error.
# usage: bench/page-lighthouse.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps build test
command -v java >/dev/null || scripts/deps lighthouse-java
command -v npm >/dev/null || scripts/deps lighthouse-node
runs=${1:-3}

# The tools stay beside the benchmark, outside version control, at the versions these goals were
# measured with.
npm install --silent --no-audit --no-fund --prefix bench/node-tools lighthouse@12.8.2 vnu-jar@26.10.12

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$(bench/page-folder.sh "$work" 180)

status=0
echo "== HTML checker, rizava.html"
java -jar bench/node-tools/node_modules/vnu-jar/build/dist/vnu.jar --errors-only --format text "$folder/rizava.html" ||
    status=1
echo "== Lighthouse, $runs runs of each profile"
python3 bench/page-lighthouse.py "$folder" "$runs" bench/node-tools/node_modules/.bin/lighthouse || status=1
exit $status
