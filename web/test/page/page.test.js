// SPDX-License-Identifier: MIT
// The page in real browsers: a learner's sessions, typed, pasted and
// stopped, with the bytes that the program wrote in the page compared with
// what the native program writes for the same input.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, describe } from 'node:test';
import {
    assertNoAxeViolations,
    assertSameAsNative,
    eachBrowser,
    foreignLoads,
    openSession,
    paste,
    programOutput,
    screenText,
    alignmentView,
    serveSite,
    shows,
    typeKeys,
    waitForState,
    watchLoads,
    saveScreenshot,
} from '../browser.js';
import { compareHeavy, nativeOutput } from '../program.js';

const site = await serveSite();
after(() => site.close());
const isolatedSite = await serveSite(undefined, { isolated: true });
after(() => isolatedSite.close());

const a = (n) => 'a'.repeat(n);
let compareHeavyOutput = null;
const compareHeavyNative = () => (compareHeavyOutput ??= nativeOutput(compareHeavy));

// Ends the input and waits for the program's end; checks the exit status
// and that the page shows it.
async function endInput(page) {
    await typeKeys(page, ['Control+d']);
    await waitForState(page, 'ended', 120000);
    assert.equal(await page.$eval('#status', (e) => e.textContent), 'The program ended with exit status 0.');
}

const screen = screenText;

// The sessions run as the page runs the program in each engine: served
// without cross-origin isolation, through JSPI where the engine has it
// (Chromium and Firefox here), else on the Asyncify build (WebKit); served
// isolated, as its service worker serves it after a first visit, on the
// build with WebAssembly's exceptions, its reads blocking on shared memory.
// The Asyncify build asked for by the query parameter build=asyncify, in
// the engines that would load the other, runs the worked example alone: it
// checks that the page loads that build where it must, and that the build
// writes the native program's bytes.
const builds = [
    {
        name: 'chosen',
        site,
        query: '',
        module: (name) => (name === 'webkit' ? '/brute-search.wasm' : '/brute-search-jspi.wasm'),
        all: true,
    },
    { name: 'shared-memory', site: isolatedSite, query: '', module: () => '/brute-search-jspi.wasm', all: true },
    { name: 'Asyncify', site, query: '?build=asyncify', module: () => '/brute-search.wasm', all: false },
];

for (const build of builds) {
    describe(`the ${build.name} build`, () => sessions(build));
}

function sessions(build) {
    eachBrowser(
        (name, everySession) => {
            // The Asyncify build asked for: the first session alone, where WebKit
            // does not load it already.
            let first = true;
            const session = (title, body, options = {}) => {
                if (!build.all && !first) return;
                first = false;
                everySession(title, body, build.all ? options : { ...options, webkit: false });
            };
            session(
                'the worked example, typed, and the page loads nothing from elsewhere',
                async (page) => {
                    const modules = build.site.requests.filter((path) => path.endsWith('.wasm'));
                    assert.equal(modules.at(-1), build.module(name));
                    const isolated = await page.evaluate(() => globalThis.crossOriginIsolated);
                    assert.equal(isolated, build.site === isolatedSite);
                    await typeKeys(page, ['zy', 'Enter']);
                    await waitForState(page, 'waiting');
                    await typeKeys(page, ['xyzzy', 'Enter']);
                    await shows(page, 'FOUND        zy');
                    await waitForState(page, 'waiting');
                    const shown = await screen(page);
                    // The alignment view draws the query that the program reported.
                    await page.waitForSelector('.av[data-queries="1"][data-busy="no"]');
                    const view = await alignmentView(page);
                    assert.deepEqual(
                        view.rows.map((r) => r.line),
                        ['0 0 1 | !z .y', '1 0 2 | !z .y', '2 1 4 | =z !y', '3 2 6 found | =z =y'],
                    );
                    assert.equal(
                        view.check,
                        "✓ The comparisons drawn add up to 6, the count in the program's summary line.",
                    );
                    assert.match(shown, /^what pattern are you searching for\? zy$/m);
                    assert.match(shown, /^what text you would like to search\? xyzzy$/m);
                    await endInput(page);
                    await assertSameAsNative(page, 'zy\nxyzzy\n');
                    await saveScreenshot(page, `${name}-${build.name}-session.png`);
                    assert.deepEqual(await foreignLoads(page, build.site.url), []);
                    // Nothing the page does is refused by its Content-Security-Policy.
                    assert.deepEqual(await page.evaluate(() => window.pageProbe.violations), []);
                },
                { webkit: true },
            );

            // A worker that waits on shared memory is let go when the page
            // is left (WebKit keeps a closed page's waiting worker); a page
            // that comes back shows the run stopped, and starts another.
            if (build.name === 'shared-memory')
                session(
                    'leaving the page stops the program, which starts again as after Stop',
                    async (page) => {
                        await typeKeys(page, ['zy', 'Enter']);
                        await waitForState(page, 'waiting');
                        await page.evaluate(() =>
                            window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })),
                        );
                        await waitForState(page, 'stopped');
                        assert.equal(
                            await page.$eval('#status', (e) => e.textContent),
                            'Stopped by leaving the page. The program did not finish.',
                        );
                        await shows(page, '[stopped by leaving the page. Press Enter to start again.]');
                        await typeKeys(page, ['Enter']);
                        await waitForState(page, 'waiting');
                        await typeKeys(page, ['zy xyzzy', 'Enter']);
                        await endInput(page);
                        await assertSameAsNative(page, 'zy xyzzy\n');
                    },
                    { webkit: true },
                );

            session('two words on one line', async (page) => {
                await typeKeys(page, ['abc abcd', 'Enter']);
                await shows(page, 'FOUND     abc');
                await endInput(page);
                await assertSameAsNative(page, 'abc abcd\n');
            });

            session('Backspace erases on the screen and in the line', async (page) => {
                await typeKeys(page, ['zyx', 'Backspace', 'Enter']);
                await waitForState(page, 'waiting');
                await typeKeys(page, ['xyzzz', 'Backspace', 'Backspace', 'zy', 'Enter']);
                // The state may still be the wait before the Enter: the
                // report says that the program has had the line.
                await shows(page, 'FOUND        zy');
                // Erased characters leave blanks, as on a terminal.
                const shown = await screen(page);
                assert.match(shown, /^what pattern are you searching for\? zy *$/m);
                assert.match(shown, /^what text you would like to search\? xyzzy *$/m);
                await endInput(page);
                await assertSameAsNative(page, 'zy\nxyzzy\n');
            });

            session('a paste with CR LF line ends, 8-bit bytes, NUL and escape sequences', async (page) => {
                const pasted = 'zy\r\nxyzzy\r\ncaf\u00e9 \u00e9\r\n\x1b[31mred \x00\x1b[31mred\x00\r\n';
                await paste(page, pasted);
                await shows(page, '^@^[[31mred^@');
                await waitForState(page, 'waiting');
                // The learner's escape sequence is shown, not obeyed, once the
                // terminal has drawn the last query's report.
                await shows(page, 'Text = ^@^[[31mred^@');
                assert.match(await screen(page), /^Text {4}= \^@\^\[\[31mred\^@$/m);
                await endInput(page);
                await assertSameAsNative(page, Buffer.from(pasted.replaceAll('\r\n', '\n'), 'utf8'));
            });

            session(
                'Ctrl-D on an empty line ends the input, and the program finishes its query',
                async (page) => {
                    await typeKeys(page, ['zy', 'Enter']);
                    await waitForState(page, 'waiting');
                    await endInput(page);
                    // The terminal draws what it was given in a later frame.
                    await shows(page, '[exit status 0');
                    assert.match(await screen(page), /Text {4}= xyzzyfo\nFOUND {8}zy\n\n\[exit status 0/);
                    await assertSameAsNative(page, 'zy\n');
                },
                { webkit: true },
            );

            // The terminal's screen-reader region once took a 3 MB line
            // whole, and WebKit shaped it for minutes.
            session(
                'a 3 MB word pasted and reported: the screen-reader region is never given more than a few pages of it',
                async (page) => {
                    await page.evaluate(() => {
                        window.longestHeard = 0;
                        new MutationObserver(() => {
                            const region = document.querySelector('.xterm-accessibility .live-region');
                            const length = region?.textContent.length ?? 0;
                            window.longestHeard = Math.max(window.longestHeard, length);
                        }).observe(document.querySelector('.xterm'), {
                            subtree: true,
                            childList: true,
                            characterData: true,
                        });
                    });
                    const word = a(3000000);
                    await page.evaluate((n) => window.pageProbe.paste(`a\r${'a'.repeat(n)}\r`), word.length);
                    await waitForState(page, 'waiting', 120000);
                    await shows(page, 'FOUND     a', 120000);
                    const longest = await page.evaluate(() => window.longestHeard);
                    assert.ok(longest <= 20000, `the screen-reader region held ${longest} characters`);
                    await endInput(page);
                    await assertSameAsNative(page, `a\n${word}\n`);
                },
                { webkit: true },
            );

            session('a 50 MB word', async (page) => {
                const word = a(50000000);
                await page.evaluate((n) => window.pageProbe.paste(`a\r${'a'.repeat(n)}\r`), word.length);
                await endInput(page);
                // Compared by digest: the output is 100 MB.
                const digest = await page.evaluate(async () => {
                    const hash = await crypto.subtle.digest('SHA-256', window.pageProbe.output());
                    return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, '0')).join('');
                });
                assert.equal(
                    digest,
                    createHash('sha256')
                        .update(nativeOutput(`a\n${word}\n`))
                        .digest('hex'),
                );
            });

            session(
                'Stop ends a long search, and the page answers afterwards',
                async (page) => {
                    await paste(page, compareHeavy);
                    await shows(page, 'only matched 3000', 120000);
                    await page.click('#stop');
                    await waitForState(page, 'stopped');
                    const partial = await programOutput(page);
                    assert.ok(
                        partial.length > 0 && compareHeavyNative().subarray(0, partial.length).equals(partial),
                        'what the stopped program wrote is not the start of what the native one writes',
                    );
                    await page.click('#restart');
                    await waitForState(page, 'waiting');
                    await typeKeys(page, ['zy xyzzy', 'Enter']);
                    await endInput(page);
                    await assertSameAsNative(page, 'zy xyzzy\n');
                },
                { webkit: true },
            );

            // How the page keeps drawing frames meanwhile is measured in
            // bench/frame-figures.js.
            session(
                'a key typed during a 600,000-line trace reaches the program after it, byte for byte',
                async (page) => {
                    await paste(page, compareHeavy);
                    await shows(page, 'only matched 3000', 120000);
                    await typeKeys(page, ['x']); // typed ahead, as at a terminal
                    await waitForState(page, 'waiting', 240000);
                    await typeKeys(page, ['Control+d']); // sends the x
                    await endInput(page);
                    await assertSameAsNative(page, compareHeavy + 'x');
                },
            );

            session(
                'axe finds no WCAG 2.1 A or AA violation',
                async (page) => {
                    await typeKeys(page, ['zy xyzzy', 'Enter']);
                    await endInput(page);
                    await assertNoAxeViolations(page);
                },
                { webkit: true },
            );
        },
        { open: (browser) => openSession(browser, build.site.url + build.query, { beforeLoad: watchLoads }) },
    );
}
