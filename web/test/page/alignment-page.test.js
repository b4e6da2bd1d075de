// SPDX-License-Identifier: MIT
// The alignment view in real browsers: the rows it draws for a transcript,
// stepping through them with the keyboard, playing a query, and axe's WCAG
// 2.1 A and AA rules. The view is fed the program's output as the page feeds it: the
// whole output so far, growing, in several calls.
//
// Each row reads as "position matched compares [found] | cells" (see
// browser.js); the current step is marked with ▶.
//
// SCREENSHOT=path writes a picture of the worked example, stepped to its
// fourth comparison, from Chromium.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
    alignmentView,
    assertNoAxeViolations,
    eachBrowser,
    openPage,
    serveSite,
    typeKeys,
    waitFor,
} from '../browser.js';
import { compareHeavy, nativeOutput } from '../program.js';

// The worked example's rows, all of them.
const WORKED_ROWS = ['0 0 1 | !z .y', '1 0 2 | !z .y', '2 1 4 | =z !y', '3 2 6 found | =z =y'];
// Its six comparisons, one a step, by Next from all shown: the rows after
// the current one not yet tried, the match drawn only when reached.
const LATER = (from) => [0, 1, 2, 3].slice(from).map((i) => `${i} not yet tried`);
const WORKED_STEPS = [
    ['0 0 1 | !z* .y', ...LATER(1)],
    ['0 0 1 | !z .y', '1 0 2 | !z* .y', ...LATER(2)],
    ['0 0 1 | !z .y', '1 0 2 | !z .y', '2 1 3 | =z* .y', ...LATER(3)],
    ['0 0 1 | !z .y', '1 0 2 | !z .y', '2 1 4 | =z !y*', ...LATER(3)],
    ['0 0 1 | !z .y', '1 0 2 | !z .y', '2 1 4 | =z !y', '3 1 5 | =z* .y'],
    ['0 0 1 | !z .y', '1 0 2 | !z .y', '2 1 4 | =z !y', '3 2 6 found | =z =y*'],
];
// Keys pressed in turn, with the comparison they lead to and the one row
// highlighted then.
const WORKED_KEYS = [
    { keys: ['End'], comparison: '6', current: '3 2 6 found | =z =y*' },
    { keys: ['ArrowUp'], comparison: '5', current: '3 1 5 | =z* .y' },
    { keys: ['Shift+ArrowUp'], comparison: '4', current: '2 1 4 | =z !y*' },
    { keys: ['Home', 'ArrowUp'], comparison: '1', current: '0 0 1 | !z* .y' },
    { keys: ['Shift+ArrowDown'], comparison: '2', current: '1 0 2 | !z* .y' },
    { keys: ['m'], comparison: '3', current: '2 1 3 | =z* .y' },
    { keys: ['Escape'], comparison: '', current: null },
];

// The same for the compare-heavy input, whose rows are too long to list:
// the first two cells on screen and the last. Of its 597,000 rows, 14 are in
// the document at any time.
const HEAVY_KEYS = [
    { keys: [], step: 'all', first: '0 3,000 3,001 | =a =a =a', rows: 14 },
    { keys: ['End'], step: '596999', current: '596,999 3,000 1,791,597,000 | =a =a !b*', rows: 14 },
    { keys: ['PageUp'], step: '596985', current: '596,985 3,000 1,791,554,986 | =a =a !b*', rows: 14 },
    { keys: ['Home'], step: '0', current: '0 1 1 | =a* .a .a', rows: 14 },
    { keys: ['ArrowDown'], step: '0', current: '0 2 2 | =a =a* .a', rows: 14 },
    { keys: ['Shift+ArrowDown'], step: '1', current: '1 3,000 6,002 | =a =a !b*', rows: 14 },
    { keys: ['m'], step: '2', current: '2 1 6,003 | =a* .a .a', rows: 14 },
];

const FIXTURE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Alignment view</title>
<link rel="stylesheet" href="view/alignment.css"></head>
<body><main><h1>Alignment view</h1><section id="alignment" aria-label="Alignments"></section></main>
<script type="module">
import { PACES } from './view/alignment-play.js';
import { createAlignmentView } from './view/alignment-view.js';
// The timers of play pending, by their delay: those set for one of its paces
// (the view's reading waits none).
const paces = new Set(PACES.map((p) => p.ms));
const pending = new Map();
const [set, clear] = [setTimeout, clearTimeout];
window.setTimeout = (fn, ms = 0, ...args) => {
    const id = set(() => (pending.delete(id), fn(...args)), ms);
    if (paces.has(ms)) pending.set(id, ms);
    return id;
};
window.clearTimeout = (id) => (pending.delete(id), clear(id));
window.playTimers = () => [...pending.values()];
window.view = createAlignmentView(document.getElementById('alignment'));
</script></body></html>`;

// Playing the worked example by keys and by buttons: each way's moves to
// play, to pause, and to step by hand, with the step that hand step leads to.
const PLAY_WAYS = {
    keys: { play: [' '], pause: ['p'], hand: ['Escape'], handStep: 'all' },
    buttons: { play: '.av-play', pause: '.av-play', hand: '[data-go="last"]', handStep: '6' },
};
// Its run through the 6 comparisons, each state as "playing:comparison".
const PLAYED_THROUGH = ['yes:1', 'yes:2', 'yes:3', 'yes:4', 'yes:5', 'no:6'];

// What prefers-reduced-motion changes: the pace at first. The view has no
// animation or smooth scrolling to leave out.
const MOTION = [
    { reduce: false, pace: '500' },
    { reduce: true, pace: '1000' },
];

// A query of 199 alignments, more than are on screen: b in 198 'a' then 'b'.
const manyRows = `b ${'a'.repeat(198)}b\n`;

// Ways to scroll the rows, in the engines that can make them: a swipe on a
// touch screen (Chromium emulates one), the wheel, and the scroll position
// set as a scroll bar sets it.
const SCROLL_WAYS = {
    touch: { engines: ['chromium'], scroll: swipe },
    wheel: {
        engines: ['chromium', 'firefox'],
        scroll: (page, at) => page.mouse.move(at.x, at.y).then(() => page.mouse.wheel({ deltaY: 300 })),
    },
    'scroll position': {
        engines: ['chromium', 'firefox', 'webkit'],
        scroll: (page) => page.evaluate(() => (document.querySelector('.av-list').scrollTop = 300)),
    },
};

async function swipe(page, at) {
    await page.touchscreen.touchStart(at.x, at.y);
    for (let k = 1; k <= 10; k++) await page.touchscreen.touchMove(at.x, at.y - k * 20);
    await page.touchscreen.touchEnd();
}

const site = fileURLToPath(new URL('../../site/', import.meta.url));
let dir;
let server;
let pageServer; // the whole page, as built
let workedFirst;
let twoFirst;
let twoSecond;

before(async () => {
    // The view's own files beside a page that holds only the view.
    dir = await mkdtemp(join(tmpdir(), 'alignment-view-'));
    await writeFile(join(dir, 'index.html'), FIXTURE);
    for (const f of await readdir(site)) if (f !== 'index.html') await symlink(join(site, f), join(dir, f));
    const worked = nativeOutput('zy xyzzy\n');
    await writeFile(join(dir, 'worked.out'), worked);
    // Up to the second prompt: the worked example's query alone.
    workedFirst = worked.indexOf('what pattern', worked.indexOf('FOUND'));
    await writeFile(join(dir, 'compare-heavy.out'), nativeOutput(compareHeavy));
    const two = nativeOutput('zy xyzzy\nab xxab\n');
    await writeFile(join(dir, 'two.out'), two);
    twoFirst = two.indexOf('what pattern', two.indexOf('FOUND'));
    twoSecond = two.indexOf('what pattern', two.indexOf('FOUND', twoFirst));
    await writeFile(join(dir, 'many-rows.out'), nativeOutput(manyRows));
    server = await serveSite(dir);
    pageServer = await serveSite();
});
after(async () => {
    await server?.close();
    await pageServer?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
});

// Hands the transcript over in ten growing calls, the last one at the end
// of the run, and waits until the view has read it all; then how long that
// took from the first call, and the page's longest pause meanwhile.
async function feed(page, file) {
    await page.evaluate(async (file) => {
        const bytes = new Uint8Array(await (await fetch(file)).arrayBuffer());
        const fed = { start: performance.now(), longestGap: 0 };
        let last = fed.start;
        fed.gaps = setInterval(() => {
            const now = performance.now();
            fed.longestGap = Math.max(fed.longestGap, now - last);
            last = now;
        }, 5);
        window.fed = fed;
        for (let k = 1; k <= 10; k++) {
            window.view.update(bytes.subarray(0, Math.floor((bytes.length * k) / 10)), { ended: k === 10 });
            await new Promise((r) => setTimeout(r, 20));
        }
    }, file);
    await page.waitForFunction(() => document.querySelector('.av').dataset.busy === 'no', {
        timeout: 60000,
        polling: 5,
    });
    return page.evaluate(() => {
        clearInterval(window.fed.gaps);
        return { ms: performance.now() - window.fed.start, longestGap: window.fed.longestGap };
    });
}

// A long row's cells, shortened to its first two and its last one.
const shorten = (line) =>
    line.replace(/\| (.*)$/, (_, cells) => {
        const c = cells.split(' ');
        return '| ' + (c.length > 3 ? [c[0], c[1], c.at(-1)] : c).join(' ');
    });

// Keys pressed in the rows (typeKeys' names and chords).
async function press(page, keys) {
    await page.focus('.av-list');
    await typeKeys(page, keys);
}

// A fresh page holding only the view.
async function openView(browser, options = {}) {
    const page = await openPage(browser, server.url, 1000, options);
    await page.waitForFunction(() => window.view);
    return page;
}

// Keys pressed in the rows, or a button clicked.
const act = (page, move) => (Array.isArray(move) ? press(page, move) : page.click(move));

// From now on, the view's states as "playing:comparison" ('all' for
// none), each once.
async function watchPlay(page) {
    await page.evaluate(() => {
        const root = document.querySelector('.av');
        window.playLog = [];
        const note = () => {
            const state = `${root.dataset.playing}:${root.dataset.comparison || 'all'}`;
            if (window.playLog.at(-1) !== state) window.playLog.push(state);
        };
        new MutationObserver(note).observe(root, {
            attributes: true,
            attributeFilter: ['data-comparison', 'data-playing'],
        });
    });
}

// The states logged since last asked.
const playLog = (page) => page.evaluate(() => window.playLog.splice(0));

// Waits until the view plays or not (playing 'yes' or 'no'), at a
// comparison ('all' for none) when given; then what it shows of play, and
// the delays of its timers.
async function playState(page, playing, step = null) {
    await page.waitForFunction(
        (playing, step) => {
            const root = document.querySelector('.av');
            return root.dataset.playing === playing && (step === null || (root.dataset.comparison || 'all') === step);
        },
        { timeout: 10000, polling: 20 },
        playing,
        step,
    );
    return page.evaluate(() => {
        const root = document.querySelector('.av');
        return {
            step: root.dataset.comparison || 'all',
            button: root.querySelector('.av-play').textContent,
            live: root.querySelector('.av-detail').getAttribute('aria-live'),
            says: root.querySelector('.av-detail + .av-sr').textContent,
            timers: window.playTimers(),
        };
    });
}

eachBrowser(
    (name, withView) => {
        withView(
            'the worked example',
            async (page, t) => {
                await feed(page, 'worked.out');
                await page.select('.av-query', '0');
                let view = await alignmentView(page);
                assert.deepEqual(
                    view.rows.map((r) => r.line),
                    WORKED_ROWS,
                );
                assert.match(view.check, /add up to 6, the count in the program's summary line/);
                await assertNoAxeViolations(page);
                assert.match(view.status, /, 6 comparisons, at most 8 \(2 bytes × 4 alignments\)\.$/);
                // Comparison 1 from all shown, then Next five times.
                for (const [k, rows] of WORKED_STEPS.entries()) {
                    await page.click('[data-go="next"]');
                    view = await alignmentView(page);
                    assert.equal(view.comparison, String(k + 1));
                    assert.match(view.detail, new RegExp(`^Comparison ${k + 1} of 6: `));
                    assert.deepEqual(
                        view.rows.map((r) => r.line),
                        rows,
                        `comparison ${k + 1}`,
                    );
                }
                assert.match(
                    view.detail,
                    /they are equal, the last of the pattern's 2 bytes, so the pattern is found at 3\./,
                );
                // Next at the last comparison stays there.
                await page.click('[data-go="next"]');
                assert.equal((await alignmentView(page)).comparison, '6');
                for (const { keys, comparison, current } of WORKED_KEYS) {
                    await press(page, keys);
                    view = await alignmentView(page);
                    assert.equal(view.comparison, comparison, keys.join(' '));
                    const selected = view.rows.filter((r) => r.selected);
                    assert.deepEqual(
                        selected.map((r) => r.line),
                        current ? [current] : [],
                        keys.join(' '),
                    );
                    assert.deepEqual(
                        view.rows.filter((r) => r.marked).map((r) => r.line),
                        current ? [current] : [],
                    );
                }
                await press(page, ['Home', 'ArrowDown', 'ArrowDown', 'ArrowDown']);
                await assertNoAxeViolations(page);
                if (name === 'chromium' && process.env.SCREENSHOT) {
                    await (await page.$('#alignment')).screenshot({ path: process.env.SCREENSHOT });
                    t.diagnostic(`screenshot in ${process.env.SCREENSHOT}`);
                }
            },
            { webkit: true },
        );

        withView('the compare-heavy input', async (page, t) => {
            const { ms, longestGap } = await feed(page, 'compare-heavy.out');
            t.diagnostic(
                `read and drawn ${Math.round(ms)} ms after the first call (ten calls 20 ms apart); longest pause of the page ${Math.round(longestGap)} ms`,
            );
            await page.select('.av-query', '0');
            let view = await alignmentView(page);
            assert.equal(view.setsize, '597000');
            assert.match(view.check, /add up to 1,791,597,000, the count in the program's summary line/);
            for (const { keys, step, current, first, rows } of HEAVY_KEYS) {
                await press(page, keys);
                view = await alignmentView(page);
                assert.equal(view.step, step, keys.join(' '));
                assert.equal(view.rows.length, rows, 'rows in the document');
                if (first) assert.equal(shorten(view.rows[0].line), first);
                const selected = view.rows.filter((r) => r.selected).map((r) => shorten(r.line));
                assert.deepEqual(selected, current ? [current] : []);
            }
            await assertNoAxeViolations(page);
        });

        for (const [way, moves] of Object.entries(PLAY_WAYS)) {
            withView(
                `playing the worked example, by ${way}`,
                async (page) => {
                    await feed(page, 'worked.out');
                    await page.select('.av-query', '0');
                    await watchPlay(page);
                    // It never plays by itself.
                    let state = await playState(page, 'no', 'all');
                    assert.deepEqual([state.button, state.live, state.timers], ['Play', 'polite', []]);
                    assert.equal(await page.$eval('.av-pace-select', (e) => e.value), '500');

                    // At 10 steps a second, through every comparison to the
                    // last; then Play is ready again.
                    await page.select('.av-pace-select', '100');
                    await act(page, moves.play);
                    state = await playState(page, 'no', '6');
                    assert.deepEqual(await playLog(page), PLAYED_THROUGH);
                    assert.deepEqual([state.button, state.live, state.timers], ['Play', 'polite', []]);
                    assert.match(state.says, /^Played to the last comparison\. Comparison 6 of 6: alignment 3, /);

                    // From the end, play starts again at the first; the detail
                    // line is quiet while a step is said in brief.
                    await page.select('.av-pace-select', '2000');
                    await act(page, moves.play);
                    state = await playState(page, 'yes');
                    assert.equal((await playLog(page))[0], 'yes:1');
                    assert.deepEqual([state.button, state.live, state.timers], ['Pause', 'off', [2000]]);
                    assert.match(state.says, new RegExp(`^Comparison ${state.step} of 6: alignment \\d, `));
                    // A new pace holds at once.
                    await page.select('.av-pace-select', '1000');
                    assert.deepEqual((await playState(page, 'yes')).timers, [1000]);

                    // Paused, the step holds: no timer is left.
                    await act(page, moves.pause);
                    state = await playState(page, 'no');
                    const held = Number(state.step);
                    assert.ok(held < 6, `paused at ${held}`);
                    assert.deepEqual([state.button, state.live, state.timers], ['Play', 'polite', []]);
                    assert.equal(state.says, `Paused at comparison ${held} of 6.`);

                    // Resumed, it goes on from there.
                    await page.select('.av-pace-select', '100');
                    await playLog(page);
                    await act(page, moves.play);
                    await playState(page, 'no', '6');
                    assert.deepEqual(await playLog(page), PLAYED_THROUGH.slice(held - 1).with(0, `yes:${held}`));

                    // A step by hand stops play.
                    await page.select('.av-pace-select', '2000');
                    await act(page, moves.play);
                    await playState(page, 'yes');
                    await act(page, moves.hand);
                    state = await playState(page, 'no', moves.handStep);
                    assert.deepEqual([state.button, state.says, state.timers], ['Play', '', []]);
                    await assertNoAxeViolations(page);
                },
                { webkit: true },
            );
        }

        withView(
            'play goes on as the query after the end of input arrives, and stops for another query and for a new run',
            async (page) => {
                const shown = () => page.evaluate(() => document.querySelector('.av').dataset.selected);
                await page.evaluate(async (upTo) => {
                    const bytes = new Uint8Array(await (await fetch('worked.out')).arrayBuffer());
                    window.worked = bytes;
                    window.view.update(bytes.subarray(0, upTo));
                }, workedFirst);
                await page.waitForSelector('.av[data-queries="1"][data-busy="no"]');
                await page.select('.av-pace-select', '2000');
                await act(page, ['p']);
                await playState(page, 'yes');
                // The query after the end of input arrives: play goes on.
                await page.evaluate(() => window.view.update(window.worked, { ended: true, inputEnded: true }));
                await page.waitForSelector('.av[data-queries="2"][data-busy="no"]');
                assert.deepEqual((await playState(page, 'yes')).timers, [2000]);
                assert.equal(await shown(), '0');
                // Another query chosen: play stops.
                await page.select('.av-query', '1');
                assert.deepEqual((await playState(page, 'no', 'all')).timers, []);
                assert.equal(await shown(), '1');
                // The run starts again while playing: play stops.
                await act(page, ['p']);
                await playState(page, 'yes');
                await page.evaluate(() => window.view.reset());
                assert.deepEqual((await playState(page, 'no', 'all')).timers, []);
            },
            { webkit: true },
        );

        withView(
            'a new query stops play and is shown',
            async (page) => {
                // The first query, then the second: the learner's both.
                await page.evaluate(
                    async ([first, second]) => {
                        const bytes = new Uint8Array(await (await fetch('two.out')).arrayBuffer());
                        window.two = bytes.subarray(0, second);
                        window.view.update(bytes.subarray(0, first));
                    },
                    [twoFirst, twoSecond],
                );
                await page.waitForSelector('.av[data-queries="1"][data-busy="no"]');
                await page.select('.av-pace-select', '2000');
                await act(page, ['p']);
                assert.equal((await playState(page, 'yes')).step, '1');
                await page.evaluate(() => window.view.update(window.two));
                await page.waitForSelector('.av[data-queries="2"][data-busy="no"]');
                const state = await playState(page, 'no', 'all');
                assert.deepEqual([state.button, state.says, state.timers], ['Play', '', []]);
                assert.equal(await page.evaluate(() => document.querySelector('.av').dataset.selected), '1');
                assert.equal(await page.$eval('.av-query', (e) => e.value), '1');
            },
            { webkit: true },
        );

        for (const [way, { engines, scroll }] of Object.entries(SCROLL_WAYS)) {
            if (!engines.includes(name)) continue;
            withView(
                `the rows scroll by ${way}, and only those on screen are drawn`,
                async (page) => {
                    if (way === 'touch') {
                        await page.setViewport({ width: 1000, height: 900, isMobile: true, hasTouch: true });
                        await page.reload();
                        await page.waitForFunction(() => window.view);
                    }
                    await feed(page, 'many-rows.out');
                    await page.select('.av-query', '0');
                    const shown = () =>
                        page.evaluate(() =>
                            [...document.querySelectorAll('.av-row[data-row]')].map((r) => Number(r.dataset.row)),
                        );
                    assert.deepEqual(await shown(), [...Array(14).keys()]);
                    const at = await page.$eval('.av-list', (e) => {
                        const r = e.getBoundingClientRect();
                        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
                    });
                    await scroll(page, at);
                    await page.waitForFunction(() => document.querySelector('.av-row[data-row]').dataset.row !== '0', {
                        timeout: 10000,
                        polling: 20,
                    });
                    // A swipe may fling the rows on for a moment: they are read once
                    // they rest, with what the view says of them.
                    const read = () =>
                        page.evaluate(() => ({
                            rows: [...document.querySelectorAll('.av-row[data-row]')].map((r) => Number(r.dataset.row)),
                            sentence: document.querySelector('.av-window').textContent,
                        }));
                    let seen = null;
                    const { rows, sentence } = await waitFor(
                        'the rows to rest',
                        async () => {
                            const before = JSON.stringify(seen);
                            seen = await read();
                            return before === JSON.stringify(seen) && seen;
                        },
                        { every: 250 },
                    );
                    assert.equal(rows.length, 14);
                    assert.deepEqual(
                        rows,
                        [...Array(14).keys()].map((k) => rows[0] + k),
                    );
                    assert.match(sentence, new RegExp(`^Alignments ${rows[0]} to ${rows[0] + 13} of 199 on screen`));
                    // A step by key brings its row back on screen.
                    await press(page, ['Home']);
                    assert.deepEqual(await shown(), [...Array(14).keys()]);
                },
                { webkit: true },
            );
        }

        withView(
            'beside the terminal at 1280×800, a 15-byte text is shown whole',
            async (page) => {
                await page.setViewport({ width: 1280, height: 800 });
                await page.goto(`${pageServer.url}?pattern=ing&text=stringsearching`);
                await page.waitForSelector('.av[data-queries="1"][data-busy="no"]', { timeout: 60000 });
                const view = await alignmentView(page);
                assert.deepEqual(
                    view.rows.map((r) => r.line),
                    ['0 0 1 | !i .n .g', '1 0 2 | !i .n .g', '2 0 3 | !i .n .g', '3 3 6 found | =i =n =g'],
                );
                const text = await page.evaluate(() =>
                    [...document.querySelectorAll('.av-text-cells .av-cell')].map((c) => c.textContent).join(''),
                );
                assert.equal(text, 'stringsearching');
                assert.equal(await page.$eval('.av-pan', (e) => e.hidden), true, 'nothing to pan along');
            },
            { webkit: true },
        );

        withView(
            'at 1280×800, the current row and its comparison stay in the window, at the last of 5,000 bytes too',
            async (page) => {
                await page.setViewport({ width: 1280, height: 800 });
                await page.goto(`${pageServer.url}?pattern=b&text=${'a'.repeat(4999)}b`);
                await page.waitForSelector('.av[data-queries="1"][data-busy="no"]', { timeout: 60000 });
                // Where the row and the text's byte of the comparison stand.
                const where = () =>
                    page.evaluate(() => {
                        const row = document.querySelector('.av-row.av-current').getBoundingClientRect();
                        const now = document.querySelector('.av-text-cells .av-now').getBoundingClientRect();
                        return {
                            row: [row.top, row.bottom],
                            now: [now.left, now.right],
                            window: [innerWidth, innerHeight],
                            comparison: document.querySelector('.av').dataset.comparison,
                        };
                    });
                for (const keys of [['End'], ['Home'], ['End', 'ArrowUp'], ['PageUp']]) {
                    await press(page, keys);
                    const at = await where();
                    const [width, height] = at.window;
                    assert.ok(at.row[0] >= 0 && at.row[1] <= height, `${keys}: row at ${at.row} in ${height} px`);
                    assert.ok(at.now[0] >= 0 && at.now[1] <= width, `${keys}: byte at ${at.now} in ${width} px`);
                }
                assert.equal((await where()).comparison, '4986');
            },
            { webkit: true },
        );

        // Chromium emulates the media feature.
        if (name === 'chromium')
            withView('in a dark page the view is dark, and axe finds nothing', async (page) => {
                await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
                await page.reload();
                await page.waitForFunction(() => window.view);
                await feed(page, 'worked.out');
                await page.select('.av-query', '0');
                await press(page, ['ArrowDown', 'ArrowDown', 'ArrowDown']);
                // The lightness (0 to 255) of each part's background, and its text's.
                const light = await page.evaluate(() => {
                    const lightness = (colour) => {
                        const [r, g, b] = colour.match(/[\d.]+/g).map(Number);
                        return Math.round(0.2126 * r + 0.7152 * g + 0.0722 * b);
                    };
                    const parts = [
                        '.av',
                        '.av button',
                        '.av select',
                        '.av-text',
                        '.av-row.av-current',
                        '.av-eq',
                        '.av-ne',
                    ];
                    return parts.map((sel) => {
                        const style = getComputedStyle(document.querySelector(sel));
                        return [sel, lightness(style.backgroundColor) < 80, lightness(style.color) > 150];
                    });
                });
                assert.deepEqual(
                    light.filter(([, dark, lightText]) => !dark || !lightText),
                    [],
                    'parts with a light background or dark text',
                );
                await assertNoAxeViolations(page);
            });

        for (const { reduce, pace } of MOTION) {
            // Chromium emulates the media feature.
            if (name !== 'chromium') break;
            withView(`prefers-reduced-motion ${reduce ? 'reduce' : 'not set'}`, async (page) => {
                const value = reduce ? 'reduce' : 'no-preference';
                await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value }]);
                await page.reload();
                await page.waitForFunction(() => window.view);
                await feed(page, 'worked.out');
                await page.select('.av-query', '0');
                assert.equal((await playState(page, 'no', 'all')).button, 'Play', 'it never plays by itself');
                assert.equal(await page.$eval('.av-pace-select', (e) => e.value), pace);
                // Play goes on at that pace, and nothing in the view moves but its step.
                await act(page, ['p']);
                assert.deepEqual((await playState(page, 'yes')).timers, [Number(pace)]);
                const moving = await page.evaluate(() => [
                    document.getAnimations().length,
                    getComputedStyle(document.querySelector('.av-list')).scrollBehavior,
                ]);
                assert.deepEqual(moving, [0, 'auto']);
            });
        }
    },
    { open: openView },
);
