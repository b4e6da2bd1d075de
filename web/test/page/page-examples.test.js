// SPDX-License-Identifier: MIT
// The page's example queries, in Chromium, Firefox and WebKit: each is a
// link to its query, and followed (a click, or Enter on it) it types the
// query into the running program, a half-typed line cleared first, in the
// same session, the page not loaded again; into a new run once the run has
// ended; after the text of a query begun, once the program has it.
import assert from 'node:assert/strict';
import { after } from 'node:test';
import {
    assertSameAsNative,
    eachBrowser,
    openSession,
    serveSite,
    typeKeys,
    waitForQueries,
    waitForState,
} from '../browser.js';

const site = await serveSite();
after(() => site.close());

// The examples, as the page lists them: what each link says, its words.
const EXAMPLES = [
    { says: 'zy in xyzzy', pattern: 'zy', text: 'xyzzy' },
    { says: 'xy in xyzzy', pattern: 'xy', text: 'xyzzy' },
    { says: 'aab in aaaaab', pattern: 'aab', text: 'aaaaab' },
    { says: 'yx in xyzzy', pattern: 'yx', text: 'xyzzy' },
    { says: 'abcd in abc', pattern: 'abcd', text: 'abc' },
    { says: 'é in café', pattern: 'é', text: 'café' },
];

const linkTo = (k) => `#examples li:nth-child(${k + 1}) a`;

eachBrowser((name, browserTest) => {
    browserTest(
        'each example is a link to its query, and followed it runs the query in the same session',
        async (browser) => {
            const page = await openSession(browser, site.url);
            const links = await page.evaluate(() =>
                [...document.querySelectorAll('#examples a')].map((a) => [
                    a.querySelector('b').textContent,
                    a.getAttribute('href'),
                ]),
            );
            assert.deepEqual(
                links,
                EXAMPLES.map((e) => [
                    e.says,
                    `?pattern=${encodeURIComponent(e.pattern)}&text=${encodeURIComponent(e.text)}`,
                ]),
            );
            // The page is not loaded again: what it keeps stays.
            await page.evaluate(() => (window.kept = true));
            const address = await page.evaluate(() => location.href);
            // A line half typed, cleared by the first example.
            await typeKeys(page, ['abc']);
            let input = '';
            for (const [k, e] of EXAMPLES.entries()) {
                if (k % 2 === 0) await page.click(linkTo(k));
                else {
                    await page.focus(linkTo(k));
                    await typeKeys(page, ['Enter']);
                }
                await waitForQueries(page, k + 1);
                input += `${e.pattern}\n${e.text}\n`;
            }
            assert.equal(await page.evaluate(() => window.kept), true, 'the page was loaded again');
            assert.equal(await page.evaluate(() => location.href), address);
            assert.equal(await page.evaluate(() => document.activeElement.className), 'xterm-helper-textarea');
            await typeKeys(page, ['Control+d']);
            await waitForState(page, 'ended');
            await assertSameAsNative(page, input);
            // The run has ended: an example starts a new one.
            await page.click(linkTo(0));
            await waitForQueries(page, 1);
            await typeKeys(page, ['Control+d']);
            await waitForState(page, 'ended');
            await assertSameAsNative(page, 'zy\nxyzzy\n');
        },
        { webkit: true },
    );

    browserTest(
        'an example followed while the program waits for the text of a query begun runs once that query has it',
        async (browser) => {
            const page = await openSession(browser, site.url);
            await typeKeys(page, ['zy', 'Enter']);
            await waitForState(page, 'waiting');
            await page.click(linkTo(2));
            await page.waitForFunction(() => !document.getElementById('example-note').hidden, {
                timeout: 10000,
                polling: 50,
            });
            await page.focus('.xterm-helper-textarea');
            await typeKeys(page, ['xyzzy', 'Enter']);
            await waitForQueries(page, 2);
            assert.equal(await page.evaluate(() => document.getElementById('example-note').hidden), true);
            await typeKeys(page, ['Control+d']);
            await waitForState(page, 'ended');
            await assertSameAsNative(page, 'zy\nxyzzy\naab\naaaaab\n');
        },
        { webkit: true },
    );
});
