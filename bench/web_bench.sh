#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Figures for the WebAssembly build (the web preset), printed as Markdown:
#  - the compare-heavy input of bench/program_bench.sh (a 3,001-byte pattern
#    over a 600,000-byte text: 1.8 billion comparisons, a 600,000-line
#    trace) under node, against the native program, in paired rounds as
#    program_bench.sh times them; the goal is 2.0 times native, 3.0 at most;
#  - the compressed size of everything the page loads (gzip -9, as a static
#    server sends it); at most 250 KB;
#  - the time from navigation to the first prompt in headless Chromium.
#
# usage: bench/web_bench.sh [BUILD_DIR [WEB_BUILD_DIR]]
#   BUILD_DIR holds the native brute-search (default: build), WEB_BUILD_DIR
#   the web build (default: build-web). ROUNDS (default 8), RUNS (runs of
#   each program a round, default 3) and LOADS (page loads, default 5) may
#   be set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/paired.sh
. bench/inputs.sh

build=${1:-build}
web=${2:-build-web}
native=$build/brute-search
node=$web/brute-search-node
rounds=${ROUNDS:-8}
runs=${RUNS:-3}
loads=${LOADS:-5}
for tool in "$native" "$node"; do
    [ -x "$tool" ] || { echo "no $tool: build the project and its web preset first" >&2; exit 2; }
done
[ -f "$web/site/index.html" ] || { echo "no $web/site: build the web preset first" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 2; }
[ -d web/node_modules/puppeteer-core ] || { echo "run 'npm ci' in web/ first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

write compare-heavy >"$work/input"

sameOutput "$work" "$work/input" "$native" "$node" ||
    { echo "the node build's output differs from the native program's; no figures" >&2; exit 1; }

figures=$(pairedRounds "$work" "$rounds" "$runs" "$node < $work/input" "$native < $work/input")
read -r nodeTime nativeTime ratio low high <<<"$figures"

(cd web && BRUTE_SEARCH_SITE="$PWD/../$web/site" node bench/page-figures.js "$loads") >"$work/page.json"
read -r total files promptMedian promptLow promptHigh < <(node -e '
    const f = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const t = [...f.firstPrompt].sort((a, b) => a - b);
    const at = (q) => t[Math.round(q * (t.length - 1))];
    console.log(f.total, Object.keys(f.files).length, at(0.5).toFixed(0), t[0].toFixed(0), t[t.length - 1].toFixed(0));
' "$work/page.json")

echo "| figure | value | goal |"
echo "| --- | --- | --- |"
printf '| compare-heavy input under node | %s s against %s s native: %s times (%s–%s) | 2.0, at most 3.0 |\n' \
    "$nodeTime" "$nativeTime" "$ratio" "$low" "$high"
printf '| everything the page loads, gzip -9 | %s KB in %s files | at most 250 KB |\n' "$((total / 1000))" "$files"
printf '| navigation to the first prompt, headless Chromium | %s ms (%s–%s over %s loads) | reported |\n' \
    "$promptMedian" "$promptLow" "$promptHigh" "$loads"
