// SPDX-License-Identifier: MIT
// The page for every learner, in Chromium, Firefox and WebKit: at a
// phone's size, by keyboard alone, with what a screen reader gets; the
// query made after the input ended, copying, the saved transcript, and a
// failure of the program, as the page shows them.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    alignmentView,
    assertNoAxeViolations,
    assertSameAsNative,
    eachBrowser,
    launchBrowser,
    openSession,
    paste,
    programOutput,
    screenText,
    serveSite,
    shows,
    typeKeys,
    waitFor,
    waitForState,
    saveScreenshot,
} from '../browser.js';
import { nativeOutput } from '../program.js';

const site = await serveSite();
after(() => site.close());

// The sizes of phones, portrait and on their side.
const PHONES = [
    { width: 320, height: 640 },
    { width: 390, height: 844 },
    { width: 844, height: 390 },
];

// A text of 62 bytes, as a learner might try.
const LONG_TEXT = 'the_quick_brown_fox_jumps_over_the_lazy_dog,_twice:_zyzzyva_zy';

const statusText = (page) => page.$eval('#status', (e) => e.textContent);

// Waits until one of the terminal's rows is row, whole.
async function showsRow(page, row) {
    let rows = [];
    await waitFor(
        () => `a row ${JSON.stringify(row)} in ${JSON.stringify(rows)}`,
        async () => (rows = (await screenText(page)).split('\n')).includes(row),
    );
}

// How wide the page is against its viewport.
const widths = (page) => page.evaluate(() => ({ page: document.documentElement.scrollWidth, screen: innerWidth }));

async function assertNoWiderThanScreen(page, when) {
    const w = await widths(page);
    assert.ok(w.page <= w.screen, `${when}: the page is ${w.page} px wide on a ${w.screen} px screen`);
}

// Whether an element (the terminal's cursor, a button) is wholly on screen.
const onScreen = (page, selector) =>
    page.evaluate((s) => {
        const r = document.querySelector(s).getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
    }, selector);

const activeElement = (page) =>
    page.evaluate(() => {
        const e = document.activeElement;
        return e.id || e.className || e.tagName;
    });

// What a screen reader gets of the terminal: in Chromium, the names in the
// browser's own accessibility tree; elsewhere, where no accessibility API is
// open to the test, the text of the terminal's accessible rows, when nothing
// hides them from it.
async function accessibleText(page, name) {
    if (name === 'chromium') {
        const names = [];
        const walk = (node) => {
            if (node.name) names.push(node.name);
            node.children?.forEach(walk);
        };
        walk(await page.accessibility.snapshot({ interestingOnly: false }));
        return names;
    }
    return page.evaluate(() => {
        const tree = document.querySelector('.xterm-accessibility-tree');
        if (!tree || tree.closest('[aria-hidden="true"]')) return [];
        return [...tree.children].map((row) => row.textContent);
    });
}

// Waits until a screen reader gets each of the lines in the terminal (see
// accessibleText).
async function assertHeard(page, name, lines) {
    let missing = lines;
    await waitFor(
        () => `a screen reader to get ${JSON.stringify(missing)}`,
        async () => {
            const got = await accessibleText(page, name);
            missing = lines.filter((line) => !got.some((text) => text.includes(line)));
            return missing.length === 0;
        },
        { every: 100 },
    );
}

// What the terminal's live region holds: what it reads out.
const liveRegion = (page) => page.$eval('.xterm-accessibility .live-region', (region) => region.textContent);

eachBrowser((name, session) => {
    for (const size of PHONES) {
        session(
            `a phone, ${size.width} by ${size.height}: the page at its top, the banner and the worked example's lines a row each, nothing wider than the screen, the typed line on screen, End input`,
            async (browser) => {
                const page = await openSession(browser, site.url, { ...size, touch: name === 'chromium' });
                assert.equal(await page.evaluate(() => scrollY), 0, 'the page opens scrolled down');
                assert.ok(await onScreen(page, 'h1'), 'the heading is off screen');
                await assertNoWiderThanScreen(page, 'at the first prompt');
                // On the smallest screens the heading's text and the
                // examples come first: the learner scrolls to the terminal.
                await page.evaluate(() => document.getElementById('terminal').scrollIntoView({ block: 'nearest' }));
                // The banner whole, and in the worked example each prompt
                // with its word on one row, neither wrapped.
                await showsRow(page, 'Sub String Search: Brute Force (Solution)');
                await typeKeys(page, ['zy']);
                await showsRow(page, 'what pattern are you searching for? zy');
                assert.ok(await onScreen(page, '.xterm-rows .xterm-cursor'), 'the typed line is off screen');
                assert.ok(await onScreen(page, '#stop'), 'Stop is off screen');
                await typeKeys(page, ['Enter']);
                await shows(page, 'what text you would like to search?');
                await typeKeys(page, ['xyzzy']);
                await showsRow(page, 'what text you would like to search? xyzzy');
                await typeKeys(page, ['Enter']);
                await shows(page, 'FOUND        zy');
                await waitForState(page, 'waiting');
                await typeKeys(page, ['zy ', LONG_TEXT, 'Enter']);
                await waitForState(page, 'waiting');
                await page.waitForSelector('.av[data-queries="2"][data-busy="no"]');
                await assertNoWiderThanScreen(page, 'with the view drawn');
                const cells = await page.evaluate(() => document.querySelectorAll('.av-text-cells .av-cell').length);
                assert.ok(cells >= 8, `the view shows ${cells} bytes of the text at a time`);
                if (name === 'chromium' && size.width === 390) {
                    // The view, stacked under the terminal, stepped to the
                    // alignment that matched.
                    await page.focus('.av-list');
                    await typeKeys(page, ['End']);
                    await page.evaluate(() => document.querySelector('.av-steps').scrollIntoView());
                    await saveScreenshot(page, 'phone.png');
                }
                // The on-screen key for the end of input.
                await page.click('#end-input');
                await waitForState(page, 'ended');
                assert.equal(await statusText(page), 'The program ended with exit status 0.');
                await assertSameAsNative(page, `zy\nxyzzy\nzy ${LONG_TEXT}\n`);
                await assertNoWiderThanScreen(page, 'at the end');
            },
            { webkit: true },
        );
    }

    session(
        'a desktop, 1280 by 800: the page fits, Stop on screen',
        async (browser) => {
            const page = await openSession(browser, site.url, { width: 1280, height: 800 });
            const height = await page.evaluate(() => ({
                page: document.documentElement.scrollHeight,
                screen: innerHeight,
            }));
            assert.ok(
                height.page <= height.screen,
                `the page is ${height.page} px high on a ${height.screen} px screen`,
            );
            assert.ok(await onScreen(page, '#stop'), 'Stop is off screen');
        },
        { webkit: true },
    );

    session(
        'by keyboard alone: out of the terminal to the view while the program waits, and back',
        async (browser) => {
            const page = await openSession(browser, site.url);
            await typeKeys(page, ['zy xyzzy', 'Enter']);
            await waitForState(page, 'waiting');
            await page.waitForSelector('.av[data-queries="1"][data-busy="no"]');
            await typeKeys(page, ['Escape']);
            assert.ok(await page.evaluate(() => !document.getElementById('leaving').hidden), 'no word of leaving');
            await typeKeys(page, ['Tab']);
            assert.equal(await activeElement(page), 'end-input');
            let steps = 0;
            while ((await activeElement(page)) !== 'av-list' && steps++ < 30) await typeKeys(page, ['Tab']);
            assert.equal(await activeElement(page), 'av-list', 'Tab never reached the alignment rows');
            await typeKeys(page, ['ArrowDown']);
            assert.equal((await alignmentView(page)).step, '0');
            assert.equal(await page.evaluate(() => document.body.dataset.state), 'waiting');
            await typeKeys(page, ['Control+Enter']);
            assert.equal(await activeElement(page), 'xterm-helper-textarea');
            // Escape then another key: both go into the word.
            await typeKeys(page, ['z']);
            await typeKeys(page, ['Escape']);
            await typeKeys(page, ['y xyz', 'Enter']);
            await waitForState(page, 'waiting');
            await typeKeys(page, ['Control+d']);
            await waitForState(page, 'ended');
            await assertSameAsNative(page, 'zy xyzzy\nz\x1by xyz\n');
        },
        { webkit: true },
    );

    session(
        "a screen reader gets the program's prompts and lines",
        async (browser) => {
            const page = await openSession(browser, site.url);
            await typeKeys(page, ['zy xyzzy', 'Enter']);
            await waitForState(page, 'waiting');
            await shows(page, 'FOUND        zy');
            const lines = ['what text you would like to search?', 'FOUND        zy', 'search(): performed 6 compares.'];
            // They follow the screen.
            await assertHeard(page, name, lines);
            // And they are read out, the next prompt too.
            const read = await liveRegion(page);
            const missing = [...lines, 'what pattern are you searching for?'].filter((line) => !read.includes(line));
            assert.deepEqual(missing, [], `not read out: ${JSON.stringify(read)}`);
            assert.equal(await statusText(page), 'Waiting for input.');
        },
        { webkit: true },
    );

    session(
        'after 35,000 lines of output, a screen reader finds the prompt in the rows and hears how much was written',
        async (browser) => {
            const page = await openSession(browser, site.url);
            const before = (await programOutput(page)).toString('latin1');
            const messagesBefore = await page.evaluate(() => window.pageProbe.outputMessages());
            await paste(page, `${'zy xyzzy '.repeat(5000)}\n`);
            await waitForState(page, 'waiting');
            // The worker gathers the output of queries that need no wait,
            // prompts and all, where a message per prompt kept Firefox
            // busy for a minute.
            const messages = (await page.evaluate(() => window.pageProbe.outputMessages())) - messagesBefore;
            assert.ok(messages < 5000, `the output of 5,000 queries came in ${messages} messages`);
            // The terminal's accessible rows end with the last query and
            // the prompt after it (within a few seconds of the screen).
            const last = ['search(): performed 6 compares.', 'Text    = xyzzy', 'FOUND        zy'];
            last.push('what pattern are you searching for?');
            let rows = [];
            await waitFor(
                () => `the terminal's accessible rows to end with ${JSON.stringify(last)}: ${JSON.stringify(rows)}`,
                async () => {
                    rows = await page.evaluate(() =>
                        [...document.querySelectorAll('.xterm-accessibility-tree > *')]
                            .map((row) => row.textContent.trim())
                            .filter((text) => text !== ''),
                    );
                    return rows.slice(-4).join('|') === last.join('|');
                },
                { every: 100 },
            );
            await assertHeard(page, name, last);
            // The paste's echo is a line of 45,000 characters, drawn with
            // the screen-reader mode off (terminal/screen.js). The terminal
            // read out the first lines after it and said that there were
            // too many, or, where all the output was drawn before the mode
            // came on again, nothing; either way the status line says how
            // many, and where.
            const read = await liveRegion(page);
            assert.ok(
                read === '' || (read.includes('FOUND        zy') && read.includes('Too much output to announce')),
                `read out: ${read}`,
            );
            const count = (await programOutput(page)).toString('latin1').split('\n').length - before.split('\n').length;
            assert.equal(count, 35000);
            assert.equal(
                await statusText(page),
                'Waiting for input. It wrote 35,000 lines: ' +
                    'the latest are in the terminal, and Save transcript has them all.',
            );
        },
        { webkit: true },
    );

    session(
        'a paste of 3 MB: the status line says how much of its echo is on screen, then that the program waits',
        async (browser) => {
            const page = await openSession(browser, site.url);
            await page.evaluate(() => {
                window.sentences = [];
                // Every sentence that the status line held, each in turn.
                new MutationObserver((records) => {
                    for (const record of records)
                        for (const node of record.addedNodes) window.sentences.push(node.textContent);
                }).observe(document.getElementById('status'), { childList: true });
            });
            // 3,000,000 bytes: a pattern, and a text of one word.
            const length = 2999997;
            await page.evaluate((n) => window.pageProbe.paste(`a\r${'a'.repeat(n)}\r`), length);
            await page.waitForFunction(
                () => window.sentences.length > 1 && window.sentences.at(-1) === 'Waiting for input.',
                { timeout: 120000, polling: 100 },
            );
            const sentences = await page.evaluate(() => window.sentences);
            const echo = sentences.filter((sentence) => sentence.startsWith('Echoing'));
            assert.deepEqual(
                echo,
                [0, 1, 2].map((mb) => `Echoing the paste: ${mb}.0 of 3.0 MB.`),
            );
            assert.equal(sentences.at(-1), 'Waiting for input.');
            assert.equal(await statusText(page), 'Waiting for input.');
            await page.click('#end-input');
            await waitForState(page, 'ended');
            await assertSameAsNative(page, `a\n${'a'.repeat(length)}\n`);
        },
        { webkit: true },
    );

    session(
        'the query made after the input ended is marked, and the view stays on the last one typed',
        async (browser) => {
            const page = await openSession(browser, site.url);
            assert.equal(
                await page.evaluate(() => document.querySelector('.av-query').checkVisibility()),
                false,
                'an empty query list is shown before any query',
            );
            await typeKeys(page, ['zy xyzzy', 'Enter']);
            await waitForState(page, 'waiting');
            await typeKeys(page, ['Control+d']);
            await waitForState(page, 'ended');
            await page.waitForSelector('.av[data-queries="2"][data-busy="no"]');
            await page.waitForFunction(() =>
                document.querySelector('.av-query option[value="1"]').textContent.includes('after'),
            );
            const options = await page.evaluate(() =>
                [...document.querySelectorAll('.av-query option')].map((o) => o.textContent),
            );
            assert.deepEqual(options, [
                '1. zy in xyzzy: found at 3',
                '2. foo in xyzzyfo: after the end of input, on the preset words',
            ]);
            assert.equal(await page.evaluate(() => document.querySelector('.av').dataset.selected), '0');
            await page.select('.av-query', '1');
            assert.match(await page.$eval('.av-status', (e) => e.textContent), /Made after the input ended/);
            await assertSameAsNative(page, 'zy xyzzy\n');
        },
        { webkit: true },
    );

    session(
        'Ctrl-C with text selected copies it and the program goes on; Save transcript keeps its bytes',
        async (browser) => {
            const page = await openSession(browser, site.url);
            await typeKeys(page, ['zy xyzzy', 'Enter']);
            await waitForState(page, 'waiting');
            await page.evaluate(() => {
                window.copied = null;
                document.addEventListener('copy', (e) => (window.copied = e.clipboardData.getData('text/plain')));
            });
            // A drag across the banner's first row, as with a mouse.
            const row = await page.evaluate(() => {
                const r = document.querySelector('.xterm-rows > div').getBoundingClientRect();
                return { left: r.left, top: r.top, width: r.width, height: r.height };
            });
            await page.mouse.move(row.left + 2, row.top + row.height / 2);
            await page.mouse.down();
            await page.mouse.move(row.left + row.width / 2, row.top + row.height / 2);
            await page.mouse.up();
            await typeKeys(page, ['Control+c']);
            await page.waitForFunction(() => window.copied !== null, { timeout: 5000 });
            const copied = await page.evaluate(() => window.copied);
            assert.ok(copied.length > 0, 'nothing was copied');
            assert.equal(await page.evaluate(() => document.body.dataset.state), 'waiting');
            await page.focus('.xterm-helper-textarea');
            await typeKeys(page, ['zz xyz', 'Enter']);
            await waitForState(page, 'waiting');
            await typeKeys(page, ['Control+d']);
            await waitForState(page, 'ended');
            await page.click('#save');
            const saved = await page.evaluate(async () => {
                const file = await window.pageProbe.saved();
                return file && { name: file.name, bytes: btoa(String.fromCharCode(...file.bytes)) };
            });
            assert.equal(saved?.name, 'brute-search-transcript.txt');
            assert.ok(
                Buffer.from(saved.bytes, 'base64').equals(nativeOutput('zy xyzzy\nzz xyz\n')),
                "the saved transcript is not the native program's bytes",
            );
        },
        { webkit: true },
    );

    if (name === 'chromium') {
        session(
            'on a touch screen, a swipe scrolls the terminal back and forth, and a tap types in it',
            async (browser) => {
                const page = await openSession(browser, site.url, { width: 390, height: 844, touch: true });
                await paste(page, 'zy xyzzy\n'.repeat(6));
                await waitForState(page, 'waiting');
                await shows(page, 'what pattern are you searching for?');
                // The rows shown, once the terminal has drawn them.
                const rows = async () => {
                    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
                    return (await screenText(page)).split('\n');
                };
                const atPrompt = await rows();
                const box = await page.evaluate(() => {
                    const r = document.querySelector('.xterm-screen').getBoundingClientRect();
                    return { x: r.left + r.width / 2, top: r.top, bottom: r.bottom };
                });
                const pageScroll = await page.evaluate(() => scrollY);
                // A finger drawn over the terminal from one height to another.
                const swipe = async (from, to) => {
                    await page.touchscreen.touchStart(box.x, from);
                    for (let k = 1; k <= 10; k++)
                        await page.touchscreen.touchMove(box.x, from + ((to - from) * k) / 10);
                    await page.touchscreen.touchEnd();
                };
                await swipe(box.top + 20, box.bottom - 20);
                const back = await rows();
                // The rows moved down, the earlier lines above them shown.
                const moved = back.findIndex(
                    (row, k) => row !== '' && back.slice(k).join('|') === atPrompt.slice(0, back.length - k).join('|'),
                );
                assert.ok(moved > 0, `after a swipe down the terminal shows ${JSON.stringify(back)}`);
                assert.equal(await page.evaluate(() => scrollY), pageScroll, 'the page scrolled, not the terminal');
                await swipe(box.bottom - 20, box.top + 20);
                assert.deepEqual(await rows(), atPrompt, 'a swipe up did not bring the prompt back');
                // With the focus elsewhere, a tap on the terminal gives it the keys again.
                await page.evaluate(() => document.activeElement.blur());
                await page.touchscreen.tap(box.x, box.bottom - 10);
                await typeKeys(page, ['zz xyz', 'Enter']);
                await typeKeys(page, ['Control+d']);
                await waitForState(page, 'ended');
                await assertSameAsNative(page, `${'zy xyzzy\n'.repeat(6)}zz xyz\n`);
            },
        );

        session('in a dark page, axe finds no WCAG 2.1 A or AA violation', async (browser) => {
            const page = await openSession(browser, site.url, {
                beforeLoad: (page) => page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]),
            });
            await typeKeys(page, ['zy xyzzy', 'Enter']);
            await waitForState(page, 'waiting');
            await page.waitForSelector('.av[data-queries="1"][data-busy="no"]');
            await assertNoAxeViolations(page);
        });
    }
});

// A device of little memory: the program's WebAssembly memory capped at
// 64 MiB, where a word of 40 MB does not fit. (Capped at 256 MiB, a word
// of 150 MB fails the same way, but its echo takes minutes to draw.)
describe('chromium with 64 MiB of WebAssembly memory', () => {
    let browser = null;
    before(async () => {
        browser = await launchBrowser('chromium', { args: ['--js-flags=--wasm-max-mem-pages=1024'] });
    });
    after(() => browser?.close());

    // Served without isolation and with it: the program's reads suspended
    // through JSPI, and blocking on shared memory.
    for (const isolated of [false, true]) {
        test(`running out of memory: the reason shown, apart, and in the status line${isolated ? ', served isolated' : ''}`, async (t) => {
            if (!browser) return t.skip('chromium is not installed');
            const server = isolated ? await serveSite(undefined, { isolated }) : site;
            const page = await openSession(browser, server.url);
            try {
                assert.equal(await page.evaluate(() => globalThis.crossOriginIsolated), isolated);
                await page.evaluate(() => window.pageProbe.paste(`a\r${'a'.repeat(40000000)}\r`));
                await waitForState(page, 'ended', 240000);
                const line = 'brute-search: out of memory while reading a word';
                assert.equal(await statusText(page), `The program ended with exit status 2: ${line}`);
                await shows(page, `[standard error] ${line}`, 240000);
                // Standard output holds none of it.
                assert.ok(!(await programOutput(page)).includes(line));
            } finally {
                await page.close();
                if (server !== site) await server.close();
            }
        });
    }
});
