// SPDX-License-Identifier: MIT
// The alignment view in real browsers: the rows it draws for a transcript,
// stepping through them with the keyboard, and axe's WCAG 2.1 A and AA
// rules. The view is fed the program's output as the page feeds it: the
// whole output so far, growing, in several calls.
//
// Each row reads as "position matched compares [found] | cells" (see
// browser.js); the current step is marked with ▶.
//
// SCREENSHOT=path writes a picture of the worked example, stepped to its
// third alignment, from Chromium.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { alignmentView, assertNoAxeViolations, eachBrowser, openPage, serveSite } from './browser.js';
import { nativeOutput } from './program.js';

// The benchmarks' compare-heavy input: 3,000 'a' then 'b', over 600,000 'a'.
// Every alignment fails at the pattern's last byte.
const compareHeavy = `${'a'.repeat(3000)}b\n${'a'.repeat(600000)}\n`;

// The worked example's rows, and keys pressed in turn with the step they
// lead to and the one row highlighted then.
const WORKED_ROWS = ['0 0 1 | !z .y', '1 0 2 | !z .y', '2 1 4 | =z !y', '3 2 6 found | =z =y'];
const WORKED_KEYS = [
    { keys: [], step: 'all', current: null },
    { keys: ['ArrowDown'], step: '0', current: '0 0 1 | !z .y' },
    { keys: ['ArrowDown', 'ArrowDown'], step: '2', current: '2 1 4 | =z !y' },
    { keys: ['End'], step: '3', current: '3 2 6 found | =z =y' },
    { keys: ['ArrowUp'], step: '2', current: '2 1 4 | =z !y' },
    { keys: ['Home', 'ArrowUp'], step: '0', current: '0 0 1 | !z .y' },
    { keys: ['Escape'], step: 'all', current: null },
];

// The same for the compare-heavy input, whose rows are too long to list:
// the first two cells on screen and the last. Of its 597,000 rows, 14 are in
// the document at any time.
const HEAVY_KEYS = [
    { keys: [], step: 'all', first: '0 3,000 3,001 | =a =a =a', rows: 14 },
    { keys: ['End'], step: '596999', current: '596,999 3,000 1,791,597,000 | =a =a !b', rows: 14 },
    { keys: ['PageUp'], step: '596985', current: '596,985 3,000 1,791,554,986 | =a =a !b', rows: 14 },
    { keys: ['Home'], step: '0', current: '0 3,000 3,001 | =a =a !b', rows: 14 },
    { keys: ['ArrowDown'], step: '1', current: '1 3,000 6,002 | =a =a !b', rows: 14 },
];

const FIXTURE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Alignment view</title>
<link rel="stylesheet" href="alignment.css"></head>
<body><main><h1>Alignment view</h1><section id="alignment" aria-label="Alignments"></section></main>
<script type="module">
import { createAlignmentView } from './alignment-view.js';
window.view = createAlignmentView(document.getElementById('alignment'));
</script></body></html>`;

const site = fileURLToPath(new URL('../site/', import.meta.url));
let dir;
let server;

before(async () => {
    // The view's own files beside a page that holds only the view.
    dir = await mkdtemp(join(tmpdir(), 'alignment-view-'));
    await writeFile(join(dir, 'index.html'), FIXTURE);
    for (const f of await readdir(site)) if (f !== 'index.html') await symlink(join(site, f), join(dir, f));
    await writeFile(join(dir, 'worked.out'), nativeOutput('zy xyzzy\n'));
    await writeFile(join(dir, 'compare-heavy.out'), nativeOutput(compareHeavy));
    server = await serveSite(dir);
});
after(async () => {
    await server?.close();
    if (dir) await rm(dir, { recursive: true, force: true });
});

// Hands the transcript over in ten growing calls, the last one at the end
// of the run, and waits until the view has read it all.
async function feed(page, file) {
    return page.evaluate(async (file) => {
        const bytes = new Uint8Array(await (await fetch(file)).arrayBuffer());
        const root = document.querySelector('.av');
        const start = performance.now();
        let longest = 0;
        let last = start;
        const probe = setInterval(() => {
            const now = performance.now();
            longest = Math.max(longest, now - last);
            last = now;
        }, 5);
        for (let k = 1; k <= 10; k++) {
            window.view.update(bytes.subarray(0, Math.floor((bytes.length * k) / 10)), { ended: k === 10 });
            await new Promise((r) => setTimeout(r, 20));
        }
        while (root.dataset.busy !== 'no') await new Promise((r) => setTimeout(r, 5));
        clearInterval(probe);
        return { ms: performance.now() - start, longestGap: longest };
    }, file);
}

// A long row's cells, shortened to its first two and its last one.
const shorten = (line) =>
    line.replace(/\| (.*)$/, (_, cells) => {
        const c = cells.split(' ');
        return '| ' + (c.length > 3 ? [c[0], c[1], c.at(-1)] : c).join(' ');
    });

async function press(page, keys) {
    await page.focus('.av-list');
    for (const k of keys) await page.keyboard.press(k);
}

// A fresh page holding only the view.
async function openView(browser) {
    const page = await openPage(browser, server.url, 1000);
    await page.waitForFunction(() => window.view);
    return page;
}

eachBrowser(openView, (name, withView) => {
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
            for (const { keys, step, current } of WORKED_KEYS) {
                await press(page, keys);
                view = await alignmentView(page);
                assert.equal(view.step, step, keys.join(' '));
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
            await press(page, ['Home', 'ArrowDown', 'ArrowDown']);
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
});
