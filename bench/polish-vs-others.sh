#!/usr/bin/env bash
# Times `rizava-tool polish` against ImageMagick and libvips doing the same work (laid on white, cut to the
# centred square, made at most 180 × 180) on a 4000 × 3000 photo and on a 16 × 16 icon, in one run. Whole
# processes are timed, start-up included, since that is what a user or a script calling the tool waits for.
# usage: bench/polish-vs-others.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps build bench
runs=${1:-20}
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIZAVA_TESTS=OFF -DRIZAVA_BENCH=OFF -DRIZAVA_GUI=OFF \
    >/dev/null
cmake --build "$build" --target rizava-tool >/dev/null
tool=$PWD/$build/tools/rizava-tool
# ImageMagick as the Debian package installs it.
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A photo-like picture: smooth shapes under fine grain, the detail a camera hands its encoder.
"$convert" -seed 7 -size 1000x750 plasma:fractal -resize '4000x3000!' -attenuate 0.4 +noise Gaussian -quality 90 \
    photo.jpg
"$convert" -seed 3 -size 16x16 plasma:fractal icon.ico

echo "== 4000 × 3000 JPEG photo to a 180 × 180 icon"
hyperfine --shell=none --warmup 3 --runs "$runs" \
    -n "rizava-tool polish" "$tool polish photo.jpg polished.png" \
    -n "ImageMagick convert" \
    "$convert photo.jpg -background white -flatten -gravity center -crop 3000x3000+0+0 +repage -resize 180x180 magick.png" \
    -n "vipsthumbnail" "vipsthumbnail photo.jpg --size 180x180 --smartcrop centre -o vips.png"

# The icon becomes a tile: each pixel a 3 × 3 block, in the middle of an 80 × 80 square of a colour taken
# from it. ImageMagick samples it three times as large onto a square of a fixed colour, which is about the
# same work; vipsthumbnail, which cannot pad, makes its centre-cropped 180 × 180 thumbnail.
echo "== 16 × 16 icon file to an 80 × 80 icon"
hyperfine --shell=none --warmup 3 --runs "$runs" \
    -n "rizava-tool polish" "$tool polish icon.ico polished.png" \
    -n "ImageMagick convert" \
    "$convert icon.ico -background '#d8e4f4' -flatten -sample 300% -gravity center -extent 80x80 magick.png" \
    -n "vipsthumbnail" "vipsthumbnail icon.ico --size 180x180 --smartcrop centre -o vips.png"
