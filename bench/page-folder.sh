#!/usr/bin/env bash
# Makes the benchmarks' page folder: 12 orbels of 20 links, each link with an icon of its own file, saved
# by `rizava-tool build` (a release build of its own in build-page-bench/) so that the folder holds exactly
# what a save writes.
# usage: bench/page-folder.sh WORK_FOLDER ICON_PIXELS
# Writes WORK_FOLDER/bench.rizava and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$1
size=$2
build=build-page-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIZAVA_TESTS=OFF -DRIZAVA_BENCH=OFF -DRIZAVA_GUI=OFF \
    >/dev/null
cmake --build "$build" --target rizava-tool >/dev/null
tool=$PWD/$build/tools/rizava-tool

# Twenty different pictures, reused across the links; the tool writes one file per link.
half=$((size / 2))
for picture in $(seq 1 20); do
    convert -size "${size}x${size}" "xc:hsl($((picture * 18)),70%,55%)" -fill white \
        -draw "circle $half,$half $half,$((size * (3 + picture / 4) / 16))" "$work/picture_$picture.png"
done

{
    printf '{"title": "Benchmark page", "orbels": ['
    for orbel in $(seq 1 12); do
        [ "$orbel" -gt 1 ] && printf ','
        printf '{"title": "Orbel %d", "links": [' "$orbel"
        for link in $(seq 1 20); do
            [ "$link" -gt 1 ] && printf ','
            number=$(((orbel - 1) * 20 + link))
            printf '{"title": "Site %d", "url": "https://site%d.example/", "iconFilename": "icon_%d.png", "iconFile": "%s"}' \
                "$number" "$number" "$number" "$work/picture_$link.png"
        done
        printf ']}'
    done
    printf ']}\n'
} >"$work/profile.json"
"$tool" build "$work/profile.json" "$work/bench.rizava" >/dev/null
echo "$work/bench.rizava"
