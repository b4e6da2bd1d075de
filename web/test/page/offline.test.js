// SPDX-License-Identifier: MIT
// The page offline and as an installed app: after one visit its service
// worker serves the site's files with the server gone, and the program run
// from them writes the native program's bytes; a new release replaces them
// on the next visit; Chromium finds the page installable.
//
// Each test has a browser of its own, with a fresh profile, and a server of
// its own, so an origin of its own; offline is the server closed.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, sep } from 'node:path';
import { describe, test } from 'node:test';
import {
    browsers,
    launchBrowser,
    openPage,
    openSession,
    programOutput,
    serveSite,
    typeKeys,
    waitFor,
    waitForState,
} from '../browser.js';
import { installPageProbe } from '../page-probe.js';
import { nativeOutput, root } from '../program.js';

const built = process.env.BRUTE_SEARCH_SITE || join(root, 'build-web/site');

// What the service worker keeps: every file of the site but itself.
const siteFiles = (dir) =>
    readdirSync(dir, { recursive: true, withFileTypes: true })
        .filter((entry) => entry.isFile())
        .map((entry) =>
            relative(dir, join(entry.parentPath ?? entry.path, entry.name))
                .split(sep)
                .join('/'),
        )
        .filter((name) => name !== 'service-worker.js');
const keptPaths = (dir) =>
    siteFiles(dir)
        .map((name) => `/${name}`)
        .sort();

const controlled = (page) =>
    page.waitForFunction(() => Boolean(navigator.serviceWorker?.controller), { timeout: 60000, polling: 100 });

// Every cache of the page's origin, with the paths it holds.
const caches = (page) =>
    page.evaluate(async () => {
        const all = {};
        for (const name of await window.caches.keys()) {
            const requests = await (await window.caches.open(name)).keys();
            all[name] = requests.map((request) => new URL(request.url).pathname).sort();
        }
        return all;
    });

// The worked example, in a page loaded without the tests' probe (a page
// from the cache is the site's own): the probe, put in once the page has
// run, sees the next run, which Start again begins.
async function workedExample(page) {
    await waitForState(page, 'waiting');
    assert.ok(
        await page.evaluate(() => Boolean(navigator.serviceWorker.controller)),
        'no service worker serves the page',
    );
    await page.evaluate(installPageProbe);
    await page.click('#stop');
    await waitForState(page, 'stopped');
    await page.click('#restart');
    await waitForState(page, 'waiting');
    await page.focus('.xterm-helper-textarea');
    await typeKeys(page, ['zy', 'Enter']);
    await waitForState(page, 'waiting');
    await typeKeys(page, ['xyzzy', 'Enter']);
    await waitForState(page, 'waiting');
    await typeKeys(page, ['Control+d']);
    await waitForState(page, 'ended');
    const got = await programOutput(page);
    assert.ok(got.equals(nativeOutput('zy\nxyzzy\n')), 'the program offline wrote other bytes than the native one');
}

// A test with a browser and a server of its own; dir is the site.
async function withBrowser(name, t, dir, body) {
    const browser = await launchBrowser(name);
    if (!browser) return t.skip(`${name} is not installed`);
    const server = await serveSite(dir, { serviceWorker: true });
    try {
        await body(browser, server);
    } finally {
        await browser.close();
        await server.close();
    }
}

for (const name of browsers) {
    describe(name, () => {
        test('after one visit, the page loads and runs with the server gone, on both builds', async (t) => {
            await withBrowser(name, t, built, async (browser, server) => {
                let page = await openSession(browser, server.url);
                await controlled(page);
                // The site's files, and nothing that the tests' server adds.
                const kept = Object.values(await caches(page));
                assert.deepEqual(kept, [keptPaths(built)]);
                const probe = await page.evaluate(async () => {
                    const response = await fetch('page-probe.js');
                    return response.ok && (await response.text()).includes('pageProbe');
                });
                assert.ok(probe, "the tests' probe did not load through the service worker");
                if (name === 'chromium') {
                    const cdp = await page.createCDPSession();
                    const manifest = await cdp.send('Page.getAppManifest');
                    assert.deepEqual(manifest.errors, []);
                    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
                    assert.deepEqual(installabilityErrors, []);
                }
                // The manifest, the icons and the worker are within the page's policy.
                assert.deepEqual(await page.evaluate(() => window.pageProbe.violations), []);
                await page.close();

                await server.close();
                for (const query of ['', 'index.html?build=asyncify']) {
                    page = await openPage(browser, server.url + query, 1280);
                    // Served by the service worker, the page is cross-origin
                    // isolated: the program's reads block on shared memory
                    // (but on the Asyncify build asked for).
                    assert.equal(await page.evaluate(() => globalThis.crossOriginIsolated), true);
                    await workedExample(page);
                    await page.close();
                }
            });
        });

        test('a new release replaces the kept files on the next visit', async (t) => {
            const dir = mkdtempSync(join(tmpdir(), 'brute-search-release-'));
            try {
                cpSync(built, dir, { recursive: true });
                await withBrowser(name, t, dir, async (browser, server) => {
                    let page = await openSession(browser, server.url);
                    await controlled(page);
                    const first = Object.keys(await caches(page));
                    await page.close();

                    // The next release: one file changed, and the worker written again.
                    const worker = join(dir, 'service-worker.js');
                    const before = readFileSync(worker, 'utf8');
                    const mark = '/* the next release */\n';
                    appendFileSync(join(dir, 'page.css'), mark);
                    const names = siteFiles(dir);
                    const cmake = spawnSync(
                        'cmake',
                        [
                            `-DSOURCE=${join(root, 'web/site/service-worker.js')}`,
                            `-DSITE=${dir}`,
                            `-DFILES=${names.join(' ')}`,
                            '-P',
                            join(root, 'web/service-worker.cmake'),
                        ],
                        { encoding: 'utf8' },
                    );
                    assert.equal(cmake.status, 0, cmake.stderr);
                    const after = readFileSync(worker, 'utf8');
                    assert.notEqual(after, before);
                    const release = after.match(/^const release = '([0-9a-f]{16})';$/m)[1];

                    // Online: the old release's page, while the new one installs.
                    page = await openPage(browser, server.url, 1280);
                    await waitForState(page, 'waiting');
                    await page.waitForFunction(
                        async () => Boolean((await navigator.serviceWorker.getRegistration())?.waiting),
                        { timeout: 60000, polling: 100 },
                    );
                    await page.close();

                    // Offline: the new release, and its cache alone. The
                    // browser lets the new worker take over once the old
                    // page has gone, which it may finish after the close
                    // has returned: a visit before then still gets the old
                    // release, and the next visit is tried.
                    await server.close();
                    await waitFor(
                        'the page to have the new release',
                        async () => {
                            page = await openPage(browser, server.url, 1280);
                            await waitForState(page, 'waiting');
                            assert.ok(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)));
                            const css = await page.evaluate(async () => (await fetch('page.css')).text());
                            if (css.endsWith(mark)) return true;
                            await page.close();
                            return false;
                        },
                        { timeout: 30000, every: 200 },
                    );
                    const now = Object.keys(await caches(page));
                    assert.equal(now.length, 1);
                    assert.notDeepEqual(now, first);
                    assert.ok(now[0].endsWith(` ${release}`), `${now[0]} is not release ${release}`);
                    await page.close();
                });
            } finally {
                rmSync(dir, { recursive: true, force: true });
            }
        });
    });
}
