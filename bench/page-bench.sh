#!/usr/bin/env bash
# The saved page with 12 orbels of 20 links against a static HTML page showing the same 240 icons, in one
# headless Chromium run, opened from disk and from a loopback web server. The page folder is made by
# `rizava-tool build`, so it holds exactly what a save writes; static.html is put beside it.
# Goal: the page shows the icons of its first screen within 1.5 times the time of the static page.
# usage: bench/page-bench.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps build test bench
rounds=${1:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$(bench/page-folder.sh "$work" 128)

# The same icons, titles and round look in plain markup: what a hand-written start page would be.
{
    printf '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Benchmark page</title>\n'
    printf '<style>ul{list-style:none;display:grid;grid-template-columns:repeat(auto-fill,minmax(6.25rem,1fr))}'
    printf 'img{width:4rem;height:4rem;border-radius:50%%;object-fit:cover}a{display:flex;flex-direction:column;'
    printf 'align-items:center}</style></head><body><h1>Benchmark page</h1><main>\n'
    for orbel in $(seq 1 12); do
        printf '<section><h2>Orbel %d</h2><ul>\n' "$orbel"
        for link in $(seq 1 20); do
            number=$(((orbel - 1) * 20 + link))
            printf '<li><a href="https://site%d.example/"><img src="icons/icon_%d.png" alt="Site %d" width="64" height="64"><span>Site %d</span></a></li>\n' \
                "$number" "$number" "$number" "$number"
        done
        printf '</ul></section>\n'
    done
    printf '</main></body></html>\n'
} >"$folder/static.html"

python3 bench/page-bench.py "$folder" "$rounds"
