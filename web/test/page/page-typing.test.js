// SPDX-License-Identifier: MIT
// Every way of typing reaches the program, once, in Chromium, Firefox and
// WebKit: key presses, text that comes with no key press (a phone
// keyboard's suggestion or correction, swipe typing, dictation: the
// browser's own insertion into the terminal's text area), a paste, and in
// Chromium a composition (an IME) and text inserted as an IME commits it.
// The program writes the native program's bytes for what was typed, and a
// screen reader still gets its lines.
import { after } from 'node:test';
import {
    assertSameAsNative,
    eachBrowser,
    openSession,
    paste,
    serveSite,
    shows,
    typeKeys,
    waitForState,
} from '../browser.js';

const site = await serveSite();
after(() => site.close());

// Text put into the focused text area by the browser itself, as a
// suggestion or dictation puts it: input events, no key events. With `replace`
// characters, the last of them are selected first and so replaced.
const insert = (page, text, replace = 0) =>
    page.evaluate(
        (t, n) => {
            const area = document.activeElement;
            area.setSelectionRange(area.value.length - n, area.value.length);
            document.execCommand('insertText', false, t);
        },
        text,
        replace,
    );

// In Chromium, an IME's composition, as its protocol sends one: the text
// composed, then committed.
async function compose(page, text) {
    const client = await page.createCDPSession();
    await client.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    await client.send('Input.insertText', { text });
    await client.detach();
}

// Each way of typing: its steps, each [how, what], and the input that the
// native program is given for the same session. how: 'keys' (typeKeys),
// 'insert' (with no key), 'replace' ([characters, text]: the last
// characters typed replaced), 'paste', in Chromium 'commit' (text as an
// IME commits it) and 'compose', and 'shows', a wait until the terminal
// shows the text.
const WAYS = [
    {
        what: 'text inserted with no key press',
        steps: [
            ['insert', 'zy'],
            ['keys', ['Enter']],
            ['insert', 'xyzzy'],
            ['keys', ['Enter']],
        ],
        input: 'zy\nxyzzy\n',
    },
    {
        what: 'keys, then a correction and a suggestion of the word typed',
        steps: [
            ['keys', ['zz']],
            ['replace', [1, 'y']],
            ['keys', [' xyz']],
            ['insert', 'zy'],
            ['keys', ['Enter']],
        ],
        input: 'zy xyzzy\n',
    },
    {
        what: 'keys, a paste and an insertion in one line, each once',
        steps: [
            ['keys', ['a']],
            ['paste', 'b'],
            ['insert', 'c'],
            ['keys', [' xabcx', 'Enter']],
        ],
        input: 'abc xabcx\n',
    },
    {
        what: 'an IME: a composition, and text committed by it',
        engines: ['chromium'],
        // Each next key comes once what was typed is on screen, as a
        // person's does: the terminal takes a composition's text a task
        // after it, later on a busy machine.
        steps: [
            ['compose', 'é'],
            ['shows', 'é'],
            ['commit', 'a'],
            ['shows', 'éa'],
            ['keys', [' caf']],
            ['shows', 'éa caf'],
            ['compose', 'é'],
            ['shows', 'éa café'],
            ['commit', 'a'],
            ['shows', 'éa caféa'],
            ['keys', ['Enter']],
        ],
        input: 'éa caféa\n',
    },
];

eachBrowser((name, browserTest) => {
    for (const way of WAYS) {
        if (way.engines && !way.engines.includes(name)) continue;
        browserTest(
            `${way.what} reaches the program once, and a screen reader gets its answer`,
            async (browser) => {
                const page = await openSession(browser, site.url);
                for (const [how, what] of way.steps) {
                    if (how === 'keys') await typeKeys(page, what);
                    else if (how === 'insert') await insert(page, what);
                    else if (how === 'replace') await insert(page, what[1], what[0]);
                    else if (how === 'paste') await paste(page, what);
                    else if (how === 'commit') await page.keyboard.sendCharacter(what);
                    else if (how === 'compose') await compose(page, what);
                    else if (how === 'shows') await shows(page, what);
                }
                await waitForState(page, 'waiting');
                await page.waitForSelector('.av[data-queries="1"][data-busy="no"]');
                await shows(page, 'search(): performed');
                // The terminal's accessible rows hold the answer.
                await page.waitForFunction(
                    () =>
                        [...document.querySelectorAll('.xterm-accessibility-tree > *')].some((row) =>
                            row.textContent.startsWith('search(): performed'),
                        ),
                    { timeout: 10000, polling: 100 },
                );
                await typeKeys(page, ['Control+d']);
                await waitForState(page, 'ended');
                await assertSameAsNative(page, way.input);
            },
            { webkit: true },
        );
    }
});
