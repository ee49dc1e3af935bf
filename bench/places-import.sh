#!/usr/bin/env bash
# Import of a browser profile of 10,000 bookmarks, each with an icon of its own (places.sqlite and
# favicons.sqlite), through `rizava-tool import`: every icon read and decoded, none written out; wall time and
# peak memory (GNU time), RUNS runs.
# usage: bench/places-import.sh [RUNS] [RIZAVA_TOOL]   (without RIZAVA_TOOL, the tool of a release build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
tool=${2:-}
if [[ -z $tool ]]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target rizava-tool
    tool=build-gbench/tools/rizava-tool
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/places-profile.py "$work/profile" 10000
for ((run = 1; run <= runs; ++run)); do
    /usr/bin/time -f "run $run: %e s, peak %M KiB" \
        env QT_QPA_PLATFORM=offscreen "$tool" import "$work/profile/places.sqlite" \
        >"$work/page.json" 2>"$work/messages"
    tail -n 2 "$work/messages"
done
