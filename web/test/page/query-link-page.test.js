// SPDX-License-Identifier: MIT
// Links to queries in Chromium, Firefox and WebKit, as a learner follows
// and makes them: a link types its words into the program, which writes the
// bytes the native program writes for them; a link that makes no query says
// why, and the program works as ever; Copy link gives a link that makes the
// query in the view again.
import assert from 'node:assert/strict';
import { after } from 'node:test';
import {
    assertNoAxeViolations,
    eachBrowser,
    openPage,
    programOutput,
    screenText,
    serveSite,
    typeKeys,
    waitFor,
    waitForQueries,
    waitForState,
} from '../browser.js';
import { nativeOutput } from '../program.js';
import { MAX_WORD } from '../../site/links/query-link.js';

const site = await serveSite();
after(() => site.close());

// The page at site.url + search with the tests' probe, its query made, if
// any, and the program waiting again. The address is given as it stands:
// URLSearchParams would write its escapes anew.
async function openLink(browser, search, queries) {
    const page = await openPage(browser, `${site.url}${search}${search ? '&' : '?'}probe`, 1280);
    await waitForQueries(page, queries);
    await page.focus('.xterm-helper-textarea');
    return page;
}

// Ends the input; the saved transcript and every byte the program wrote
// are what the native program writes for `input`.
async function assertSavedAsNative(page, input) {
    await typeKeys(page, ['Control+d']);
    await waitForState(page, 'ended');
    await page.click('#save');
    const saved = await page.evaluate(async () => {
        const file = await window.pageProbe.saved();
        if (!file) return null;
        let text = '';
        for (const byte of file.bytes) text += String.fromCharCode(byte);
        return btoa(text);
    });
    const native = nativeOutput(input);
    assert.ok(Buffer.from(saved ?? '', 'base64').equals(native), "the saved transcript is not the native program's");
    assert.ok((await programOutput(page)).equals(native), "the program's output is not the native program's");
}

// The words after the two prompts, as the terminal shows them: it draws
// its rows a frame after the text comes, so they are waited for a while.
async function assertShows(page, words) {
    const prompts = [/^what pattern are you searching for\? /, /^what text you would like to search\? /];
    let shown = [];
    await waitFor(
        () => `the words ${JSON.stringify(words)} after the prompts; they are ${JSON.stringify(shown)}`,
        async () => {
            const lines = (await screenText(page)).split('\n');
            shown = prompts.map((prompt) => lines.find((line) => prompt.test(line))?.replace(prompt, ''));
            return shown.every((word, k) => word === words[k]);
        },
    );
}

const b = (...parts) => Buffer.concat(parts.map((p) => Buffer.from(p)));

// Links that make a query: the words typed, as the terminal shows them,
// and the input that the native program is given for the same session.
const LINKS = [
    { search: '?pattern=zy&text=xyzzy', shown: ['zy', 'xyzzy'], input: b('zy\nxyzzy\n') },
    {
        // A byte that is no UTF-8, NUL, Ctrl-V, DEL, é, and a plus sign.
        search: '?pattern=%FF%00&text=a%FF%00%16%7F%C3%A9+',
        shown: ['\ufffd^@', 'a\ufffd^@^V^?é+'],
        input: b([0xff, 0], '\na', [0xff, 0, 0x16, 0x7f], 'é+\n'),
    },
    // The longest word a link may give, many of its bytes after Ctrl-V;
    // as a link it is 12 KB, which the tests' server takes.
    {
        search: `?pattern=%01&text=${'%FF'.repeat(2000)}${'a'.repeat(MAX_WORD - 2001)}%01`,
        input: b([1], '\n', Buffer.alloc(2000, 0xff), 'a'.repeat(MAX_WORD - 2001), [1], '\n'),
    },
];

// Links that make none: the reason shown.
const REFUSED = [
    {
        search: '?pattern=a%G1&text=b',
        says: 'the pattern has "%G1", which is not a % and two hex digits (a % itself is %25).',
    },
    { search: '?build=asyncify&pattern=zy', says: 'it gives a pattern but no text.' },
];

// Each test opens its own pages, one at a time.
eachBrowser((name, browserTest) => {
    for (const link of LINKS) {
        browserTest(
            `${link.search.slice(0, 60)} makes its query, and the learner goes on`,
            async (browser) => {
                const page = await openLink(browser, link.search, 1);
                if (link.shown) await assertShows(page, link.shown);
                await typeKeys(page, ['zz xyz', 'Enter']);
                await page.waitForSelector('.av[data-queries="2"]');
                await assertSavedAsNative(page, b(link.input, 'zz xyz\n'));
            },
            { webkit: true },
        );
    }

    for (const link of REFUSED) {
        browserTest(
            `${link.search} says why it makes no query, and the program works`,
            async (browser) => {
                const page = await openLink(browser, link.search, 0);
                assert.equal(
                    await page.$eval('#link-note', (e) => (e.hidden ? '' : e.textContent)),
                    `⚠ The link's query was not made: ${link.says} The program runs as usual.`,
                );
                await typeKeys(page, ['zy xyzzy', 'Enter']);
                await page.waitForSelector('.av[data-queries="1"]');
                await assertSavedAsNative(page, b('zy xyzzy\n'));
            },
            { webkit: true },
        );
    }

    browserTest(
        'Copy link gives the link to the query in the view, which makes it again',
        async (browser) => {
            let page = await openLink(browser, '?build=asyncify', 0);
            let link;
            assert.equal(await page.$eval('#copy-link', (e) => e.disabled), true);
            await page.evaluate(() => window.pageProbe.paste('a\x16\x01é\r%+&\r'));
            await page.waitForSelector('.av[data-queries="1"][data-busy="no"]');
            await page.click('#copy-link');
            link = await page.$eval('#share-link', (e) => e.value);
            // The page's own address, without build=asyncify.
            assert.equal(link, `${site.url}?pattern=a%01%C3%A9&text=%25%2B%26`);
            assert.match(
                await page.$eval('#share-said', (e) => e.textContent),
                /^(Copied to the clipboard|Select the link and copy it)\.$/,
            );
            assert.equal(await page.evaluate(() => document.activeElement.id), 'share-link');
            await assertNoAxeViolations(page);
            await page.close();
            page = await openLink(browser, new URL(link).search, 1);
            await assertShows(page, ['a^Aé', '%+&']);
            await assertSavedAsNative(page, b('a\x01é\n%+&\n'));
        },
        { webkit: true },
    );
});
