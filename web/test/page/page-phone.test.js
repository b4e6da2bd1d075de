// SPDX-License-Identifier: MIT
// The page on a phone, in Chromium, Firefox and WebKit, where the view
// stands under the terminal: after a query a control in sight beside the
// terminal brings the view into sight in one tap, and one above the view
// brings the terminal back; a teacher's link opens with its query's view in
// sight, a refused one with its note in sight; on its side the terminal
// has more than 8 rows; every control of the page is 44 by 44 pixels at
// least. Side by side, at 1280×800, neither control is there.
import assert from 'node:assert/strict';
import { after } from 'node:test';
import {
    assertSameAsNative,
    eachBrowser,
    openPage,
    openSession,
    serveSite,
    typeKeys,
    waitForQueries,
    waitForState,
    saveScreenshot,
} from '../browser.js';

const site = await serveSite();
after(() => site.close());

const PHONES = [
    { width: 390, height: 844 },
    { width: 360, height: 740 },
    { width: 844, height: 390 },
];

// Whether an element is wholly in the window (to a pixel, as a scroll
// position is whole and a layout is not), and shown.
const inSight = (page, selector) =>
    page.evaluate((s) => {
        const e = document.querySelector(s);
        if (!e?.checkVisibility()) return false;
        const r = e.getBoundingClientRect();
        return r.top > -1 && r.bottom < innerHeight + 1 && r.left > -1 && r.right < innerWidth + 1;
    }, selector);

// Whether an element's top is in the window.
const topInSight = (page, selector) =>
    page.evaluate((s) => {
        const top = document.querySelector(s).getBoundingClientRect().top;
        return top >= 0 && top < innerHeight;
    }, selector);

const activeId = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.className);

// The page's own controls (the view's are its own) smaller than 44 by 44.
const smallControls = (page) =>
    page.evaluate(() =>
        [...document.querySelectorAll('body > header a, #session button, #session input, .view-nav button')]
            .filter((e) => e.checkVisibility())
            .map((e) => ({ e, r: e.getBoundingClientRect() }))
            .filter(({ r }) => r.width < 44 || r.height < 44)
            .map(({ e, r }) => `${e.id || e.textContent.trim()}: ${Math.round(r.width)}×${Math.round(r.height)}`),
    );

eachBrowser((name, browserTest) => {
    for (const size of PHONES) {
        const at = `${size.width}×${size.height}`;
        const touch = name === 'chromium';
        browserTest(
            `${at}: after a query the view is one tap away, and the terminal one tap back; every control 44 px`,
            async (browser) => {
                const page = await openSession(browser, site.url, { ...size, touch });
                assert.equal(await inSight(page, '#see-view'), false, 'See the alignments before any query');
                await typeKeys(page, ['zy xyzzy', 'Enter']);
                await waitForQueries(page, 1);
                assert.ok(await inSight(page, '#see-view'), 'See the alignments is out of sight');
                assert.ok(await inSight(page, '.xterm-rows .xterm-cursor'), 'the prompt is out of sight');
                assert.deepEqual(await smallControls(page), []);
                if (size.height === 390) {
                    const rows = await page.evaluate(() => document.querySelectorAll('.xterm-rows > div').length);
                    assert.ok(rows > 8, `the terminal has ${rows} rows`);
                }
                await page.click('#see-view');
                assert.ok(await topInSight(page, '#alignment'), 'the view is out of sight');
                assert.ok(await inSight(page, '#to-terminal'), 'Back to the terminal is out of sight');
                assert.equal(await activeId(page), 'alignment');
                if (name === 'chromium' && size.width === 390) {
                    await saveScreenshot(page, 'phone-view.png');
                }
                await page.click('#to-terminal');
                assert.equal(await activeId(page), 'xterm-helper-textarea');
                assert.ok(await inSight(page, '.xterm-rows .xterm-cursor'), 'the prompt is out of sight');
                // The next query, typed straight away.
                await typeKeys(page, ['zz xyz', 'Enter']);
                await waitForQueries(page, 2);
                assert.ok(await inSight(page, '#see-view'), 'See the alignments is out of sight');
                await typeKeys(page, ['Control+d']);
                await waitForState(page, 'ended');
                await assertSameAsNative(page, 'zy xyzzy\nzz xyz\n');
            },
            { webkit: true },
        );

        browserTest(
            `${at}: a teacher's link opens with its view in sight, a refused one with its note in sight`,
            async (browser) => {
                let page = await openPage(browser, `${site.url}?pattern=zy&text=xyzzy`, size.width, {
                    height: size.height,
                    touch,
                });
                await waitForQueries(page, 1);
                await page.waitForFunction(() => document.activeElement.id === 'alignment', {
                    timeout: 10000,
                    polling: 50,
                });
                assert.ok(await topInSight(page, '#alignment'), 'the view is out of sight');
                assert.ok(await inSight(page, '#to-terminal'), 'Back to the terminal is out of sight');
                await page.close();
                page = await openPage(browser, `${site.url}?pattern=zy`, size.width, {
                    height: size.height,
                    touch,
                });
                await waitForState(page, 'waiting');
                assert.ok(await inSight(page, '#link-note'), "the refused link's note is out of sight");
            },
            { webkit: true },
        );
    }

    browserTest(
        '1280×800: the view beside the terminal, and no control to bring either into sight',
        async (browser) => {
            const page = await openSession(browser, site.url, { width: 1280, height: 800 });
            await typeKeys(page, ['zy xyzzy', 'Enter']);
            await waitForQueries(page, 1);
            const shown = await page.evaluate(() =>
                ['see-view', 'to-terminal'].filter((id) => document.getElementById(id).checkVisibility()),
            );
            assert.deepEqual(shown, []);
            assert.equal(await activeId(page), 'xterm-helper-textarea');
        },
        { webkit: true },
    );
});
