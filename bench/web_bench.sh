#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Figures for the WebAssembly builds (the web preset), printed as Markdown,
# each paired with the native program in one run:
#  - under node, with its default flags as a browser runs it: the
#    compare-heavy input of bench/program_bench.sh (a 3,001-byte pattern
#    over a 600,000-byte text: 1.8 billion comparisons, a 597,000-line
#    trace), and its 100,000 small queries, each at most 1.25 times
#    native; paired rounds as program_bench.sh times them;
#  - in the page, in each browser that runs here (Chromium, Firefox and
#    WebKit) and each way that it runs the program (its reads blocking on
#    shared memory, on a page served cross-origin isolated; else suspended
#    through JSPI, where the engine has it, and through Asyncify): the
#    compare-heavy input from its paste to the next prompt on screen, each
#    round a native run and a fresh page (web/bench/paste-figures.js); at
#    most 1.25 times native;
#  - in the page, in each browser that runs here, served isolated and not:
#    the longest time between two frames drawn while the program writes
#    the compare-heavy input's trace, against the length of the run
#    (web/bench/frame-figures.js), at most 50 ms;
#  - the compressed size of everything the page loads (gzip -9, as a static
#    server sends it), at most 205 KB, and the time from navigation to the
#    first prompt in headless Chromium.
#
# usage: bench/web_bench.sh [BUILD_DIR [WEB_BUILD_DIR]]
#   BUILD_DIR holds the native brute-search (default: build), WEB_BUILD_DIR
#   the web build (default: build-web). ROUNDS (default 8), RUNS (runs of
#   each program a round, default 3), PASTES (page rounds, default 5),
#   FRAMES (page rounds of the frames' figure, default 3) and LOADS (page
#   loads, default 5) may be set in the environment.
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
pastes=${PASTES:-5}
frames=${FRAMES:-3}
loads=${LOADS:-5}
for tool in "$native" "$node"; do
    [ -x "$tool" ] || { echo "no $tool: build the project and its web preset first" >&2; exit 2; }
done
[ -f "$web/site/index.html" ] || { echo "no $web/site: build the web preset first" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 2; }
[ -d web/node_modules/puppeteer-core ] || { echo "run 'npm ci' in web/ first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "| figure | value | goal |"
echo "| --- | --- | --- |"

# nodeRow INPUT LABEL GOAL: the row of INPUT under node.
nodeRow() {
    write "$1" >"$work/input"
    sameOutput "$work" "$work/input" "$native" "$node" ||
        { echo "$1: the node build's output differs from the native program's; no figures" >&2; exit 1; }
    local figures nodeTime nativeTime ratio low high
    figures=$(pairedRounds "$work" "$rounds" "$runs" "$node < $work/input" "$native < $work/input")
    read -r nodeTime nativeTime ratio low high <<<"$figures"
    printf '| %s under node | %s s against %s s native: %s times (%s–%s) | %s |\n' \
        "$2" "$nodeTime" "$nativeTime" "$ratio" "$low" "$high" "$3"
}
nodeRow compare-heavy "compare-heavy input" "at most 1.25"
nodeRow small-queries "100,000 small queries" "at most 1.25"

# The page's rounds, summed up as pairedRounds does: the mean times, and the
# median ratio with the range of the middle half.
write compare-heavy >"$work/input"
(cd web && BRUTE_SEARCH_SITE="$PWD/../$web/site" node bench/paste-figures.js "$pastes" "$PWD/../$native" "$work/input") \
    >"$work/pastes.json"
node -e '
    const figures = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    for (const [name, pairs] of Object.entries(figures)) {
        const ratios = pairs.map(([page, native]) => page / native).sort((a, b) => a - b);
        const at = (q) => ratios[Math.round(q * (ratios.length - 1))];
        const mean = (k) => (pairs.reduce((sum, pair) => sum + pair[k], 0) / pairs.length).toFixed(3);
        const [browser, way] = name.split(" ");
        const engine = { chromium: "Chromium", firefox: "Firefox", webkit: "WebKit" }[browser];
        const how = { "shared-memory": "reads blocking on shared memory", JSPI: "JSPI", Asyncify: "Asyncify" }[way];
        console.log(`| compare-heavy input in the page, ${engine}, ${how}, paste to the next prompt | ` +
            `${mean(0)} s against ${mean(1)} s native: ${at(0.5).toFixed(2)} times ` +
            `(${at(0.25).toFixed(2)}–${at(0.75).toFixed(2)}) | at most 1.25 |`);
    }
' "$work/pastes.json"

# The frames drawn during the trace: the median round by its longest gap.
(cd web && BRUTE_SEARCH_SITE="$PWD/../$web/site" node bench/frame-figures.js "$frames" "$work/input") \
    >"$work/frames.json"
node -e '
    const figures = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    for (const [name, rounds] of Object.entries(figures)) {
        const sorted = [...rounds].sort((a, b) => a.longest - b.longest);
        const { longest, run, frames } = sorted[Math.round(0.5 * (sorted.length - 1))];
        const [browser, way] = name.split(" ");
        const engine = { chromium: "Chromium", firefox: "Firefox", webkit: "WebKit" }[browser];
        const how = way === "shared-memory" ? "served isolated" : "served without isolation";
        const range = `${sorted[0].longest.toFixed(0)}–${sorted.at(-1).longest.toFixed(0)}`;
        console.log(`| longest time between two frames while the compare-heavy trace is written, ${engine}, ${how} | ` +
            `${longest.toFixed(0)} ms (${range} over ${rounds.length} rounds), in a run of ${run.toFixed(0)} ms ` +
            `with ${frames} frames | at most 50 ms |`);
    }
' "$work/frames.json"

(cd web && BRUTE_SEARCH_SITE="$PWD/../$web/site" node bench/page-figures.js "$loads") >"$work/page.json"
read -r total files promptMedian promptLow promptHigh < <(node -e '
    const f = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const t = [...f.firstPrompt].sort((a, b) => a - b);
    const at = (q) => t[Math.round(q * (t.length - 1))];
    console.log(f.total, Object.keys(f.files).length, at(0.5).toFixed(0), t[0].toFixed(0), t[t.length - 1].toFixed(0));
' "$work/page.json")
printf '| everything the page loads, gzip -9 | %s KB in %s files | at most 205 KB |\n' "$((total / 1000))" "$files"
printf '| navigation to the first prompt, headless Chromium | %s ms (%s–%s over %s loads) | reported |\n' \
    "$promptMedian" "$promptLow" "$promptHigh" "$loads"
