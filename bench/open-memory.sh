#!/usr/bin/env bash
# Peak memory and time of opening page folders with the very code the application opens them with
# (`rizava-tool show`, whole process, start-up included): pages of 240, 2,400 and 24,000 links, each
# link with a 180 × 180 icon file of its own, and a page of 60 links that all name one 5000 × 5000 PNG.
# Prints one line a page and the growth per link between the smallest and the largest page.
# usage: bench/open-memory.sh [RUNS]    (the best time of RUNS, 3 by default; peak memory of the largest)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps build
runs=${1:-3}
build=${BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIZAVA_TESTS=OFF -DRIZAVA_BENCH=OFF -DRIZAVA_GUI=OFF \
    >/dev/null
cmake --build "$build" --target rizava-tool >/dev/null
tool=$PWD/$build/tools/rizava-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Page folders written directly: a profile file and one PNG per icon, 20 links to an orbel.
python3 - "$work" <<'PY'
import os, struct, sys, zlib

def png(width, height, seed):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    rows = b''.join(b'\0' + bytes(v for x in range(width)
                                  for v in ((x * 7 + seed) % 256, (y * 5 + seed * 3) % 256, (x ^ y ^ seed) % 256))
                    for y in range(height)) if width <= 180 else None
    if rows is None:
        rows = b''.join(b'\0' + bytes((51, 102, 153)) * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 1)) + chunk(b'IEND', b''))

def page(folder, links, icon_of):
    os.makedirs(os.path.join(folder, 'icons'))
    text = '<Profile title="Benchmark page">\n\n'
    for i in range(links):
        if i % 20 == 0:
            text += ('</Orbel>\n' if i else '') + '<Orbel title="Orbel %d">\n' % (i // 20 + 1)
        text += '<Link title="Site number %d" iconFilename="%s" URL="http://site%d.example.com/"/>\n' % (
            i + 1, icon_of(i), i + 1)
    text += '</Orbel>\n\n</Profile>\n'
    with open(os.path.join(folder, 'rizava.xml'), 'wb') as f:
        f.write(b'\xff\xfe' + text.encode('utf-16-le'))

work = sys.argv[1]
icons = [png(180, 180, seed) for seed in range(64)]
for links in (240, 2400, 24000):
    folder = os.path.join(work, 'links-%d.rizava' % links)
    page(folder, links, lambda i: 'icon_%d.png' % (i + 1))
    for i in range(links):
        with open(os.path.join(folder, 'icons', 'icon_%d.png' % (i + 1)), 'wb') as f:
            f.write(icons[i % len(icons)])
shared = os.path.join(work, 'shared-large-icon.rizava')
page(shared, 60, lambda i: 'big.png')
with open(os.path.join(shared, 'icons', 'big.png'), 'wb') as f:
    f.write(png(5000, 5000, 0))
PY

printf '%-24s %8s %12s %14s\n' page links "best time s" "peak memory MB"
declare -A peak
for name in links-240 links-2400 links-24000 shared-large-icon; do
    best=
    for ((run = 0; run < runs; ++run)); do
        read -r seconds kilobytes < <({ /usr/bin/time -f '%e %M' "$tool" show "$work/$name.rizava" >/dev/null; } 2>&1)
        if [ -z "$best" ] || awk "BEGIN { exit !($seconds < $best) }"; then best=$seconds; fi
        peak[$name]=$kilobytes
    done
    links=$(iconv -f UTF-16 -t UTF-8 "$work/$name.rizava/rizava.xml" | grep -c '<Link ')
    printf '%-24s %8d %12s %14.1f\n' "$name" "$links" "$best" "$(awk "BEGIN { print ${peak[$name]} / 1024 }")"
done
awk "BEGIN { printf \"growth per link: %.1f KB (decoded 180 x 180 icon: %.1f KB)\n\", \
    (${peak[links-24000]} - ${peak[links-240]}) / (24000 - 240), 180 * 180 * 4 / 1024 }"
