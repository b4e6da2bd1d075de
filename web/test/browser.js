// SPDX-License-Identifier: MIT
// Helpers for the page's tests, which drive real browsers (Debian's
// chromium and firefox-esr) through puppeteer-core; no browser is
// downloaded.
//
//   serveSite([dir]) -> {url, requests, file(path), close()}
//       A static server on 127.0.0.1 for the built site (by default
//       build-web/site, or BRUTE_SEARCH_SITE). requests lists the paths
//       asked for; file(path) is the file that a path is answered from.
//   findBrowser(name) -> path or null
//       name is 'chromium' or 'firefox'. The path comes from CHROMIUM or
//       FIREFOX in the environment, else from PATH.
//   launchBrowser(name) -> puppeteer Browser, or null when the browser is
//       not installed: the caller skips. Under CI (CI set) a missing
//       browser throws instead, so that the check fails.
//   openPage(browser, url, width, [{beforeLoad}]) -> page
//       A new page (from a browser or a browser context), width by 900
//       pixels, that has loaded url; beforeLoad(page), when given, runs
//       before the page is loaded.
//   openSession(browser, url, [{beforeLoad}]) -> page
//       Opens the page with the tests' probe in it (page-probe.js) and
//       waits until the program waits for input.
//   waitForState(page, state, [timeout]) -> the program's state in the
//       page: 'running', 'waiting', 'ended' or 'stopped'.
//   programOutput(page) -> Buffer: every byte the program wrote in the
//       current run.
//   screenText(page) -> the rows that the terminal shows, one a line.
//   alignmentView(page) -> what the alignment view shows: {step, rows,
//       check, setsize}, each row {line, selected, marked}, its line
//       reading "position matched compares [found] | cells", a cell being
//       =x (matched), !x (differed) or .x (never compared).
//   typeKeys(page, keys), control(page, letter), paste(page, text)
//       Keyboard input to the terminal: text and key names as puppeteer's
//       keyboard takes them ('Enter', 'Backspace'), a Ctrl chord, and a
//       paste through the terminal's paste handling.
//   eachBrowser(open, define)
//       For each browser, a describe block: define(name, pageTest) declares
//       its tests, where pageTest(title, body) runs body(page, t) in a page
//       from open(browser) and closes it after. A browser that is not
//       installed skips them (never under CI, where launching fails).
//   axeViolations(page) -> axe's WCAG 2.1 A and AA violations on the page,
//       each as "id: help (targets)".
//   assertNoAxeViolations(page): fails, listing them, when there are any.
//   browsers: the names of the browsers to test with.
import { accessSync, constants, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, extname, join, normalize, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { installPageProbe } from './page-probe.js';
import { root } from './program.js';

export const browsers = ['chromium', 'firefox'];

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.map': 'application/json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
};

export function serveSite(dir = process.env.BRUTE_SEARCH_SITE || join(root, 'build-web/site')) {
    dir = resolve(dir);
    statSync(join(dir, 'index.html')); // fails plainly when the site is not built
    const requests = [];
    const fileOf = (path) => normalize(join(dir, path.endsWith('/') ? path + 'index.html' : path));
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        requests.push(path);
        const file = fileOf(path);
        let body;
        try {
            if (!file.startsWith(dir)) throw new Error('outside the site');
            body = readFileSync(file);
        } catch {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
        response.end(body);
    });
    return new Promise((resolvePromise) => {
        server.listen(0, '127.0.0.1', () => {
            resolvePromise({
                url: `http://127.0.0.1:${server.address().port}/`,
                requests,
                file: fileOf,
                close: () => new Promise((done) => server.close(done)),
            });
        });
    });
}

const candidates = {
    chromium: ['chromium', 'chromium-browser', 'google-chrome'],
    firefox: ['firefox-esr', 'firefox'],
};

export function findBrowser(name) {
    const named = process.env[name.toUpperCase()];
    if (named) return named;
    for (const dir of (process.env.PATH || '').split(delimiter)) {
        for (const program of candidates[name]) {
            const path = join(dir, program);
            try {
                accessSync(path, constants.X_OK);
                return path;
            } catch {
                // not here
            }
        }
    }
    return null;
}

export async function launchBrowser(name) {
    const executablePath = findBrowser(name);
    if (!executablePath) {
        if (process.env.CI) throw new Error(`${name} is not installed (set ${name.toUpperCase()} to its path)`);
        return null;
    }
    const profile = mkdtempSync(join(tmpdir(), `brute-search-${name}-`));
    let browser;
    if (name === 'chromium') {
        const args = [
            '--headless',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            `--user-data-dir=${profile}`,
        ];
        if (process.getuid?.() === 0) args.push('--no-sandbox');
        browser = await puppeteer.launch({ browser: 'chrome', executablePath, headless: false, args });
    } else {
        browser = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true, userDataDir: profile });
    }
    const removeProfile = () => rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    const child = browser.process();
    if (child && child.exitCode === null) child.once('exit', removeProfile);
    else browser.once('disconnected', removeProfile);
    return browser;
}

export async function waitForState(page, state, timeout = 60000) {
    await page.waitForFunction((wanted) => document.body?.dataset.state === wanted, { timeout, polling: 50 }, state);
    return state;
}

export async function openPage(browser, url, width, { beforeLoad } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width, height: 900 });
    await beforeLoad?.(page);
    await page.goto(url);
    return page;
}

export async function openSession(browser, url, { beforeLoad } = {}) {
    const page = await openPage(browser, url, 1280, {
        beforeLoad: async (page) => {
            await page.evaluateOnNewDocument(installPageProbe);
            await beforeLoad?.(page);
        },
    });
    await waitForState(page, 'waiting');
    await page.focus('.xterm-helper-textarea');
    return page;
}

export async function programOutput(page) {
    const base64 = await page.evaluate(() => {
        const bytes = window.pageProbe.output();
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
    });
    return Buffer.from(base64, 'base64');
}

export async function typeKeys(page, keys) {
    for (const key of keys) {
        if (key.length > 1 && /^[A-Z][a-z]+$/.test(key)) await page.keyboard.press(key);
        else await page.keyboard.type(key);
    }
}

export async function control(page, letter) {
    await page.keyboard.down('Control');
    await page.keyboard.press(`Key${letter.toUpperCase()}`);
    await page.keyboard.up('Control');
}

export async function paste(page, text) {
    await page.evaluate((pasted) => window.pageProbe.paste(pasted), text);
}

export async function screenText(page) {
    return page.evaluate(() => {
        const rows = [...document.querySelectorAll('.xterm-rows > div')];
        const lines = rows.map((row) => row.textContent.replaceAll('\u00a0', ' ').trimEnd());
        while (lines.length > 0 && lines.at(-1) === '') lines.pop();
        return lines.join('\n');
    });
}

export async function alignmentView(page) {
    return page.evaluate(() => {
        const root = document.querySelector('.av');
        const rows = [...root.querySelectorAll('.av-row[data-row]')].map((r) => {
            const text = (sel) => r.querySelector(sel).textContent.replace('▶ ', '');
            const found = r.querySelector('.av-result').textContent ? ' found' : '';
            const cells = [...r.querySelectorAll('.av-cells .av-cell')]
                .filter((c) => c.textContent)
                .map(
                    (c) =>
                        (c.classList.contains('av-eq') ? '=' : c.classList.contains('av-ne') ? '!' : '.') +
                        c.textContent,
                );
            return {
                line: `${text('.av-pos')} ${text('.av-matched')} ${text('.av-count')}${found} | ${cells.join(' ')}`,
                selected: r.getAttribute('aria-selected') === 'true',
                marked: r.querySelector('.av-pos').textContent.startsWith('▶'),
            };
        });
        return {
            step: root.dataset.step,
            rows,
            check: root.querySelector('.av-check').textContent,
            setsize: root.querySelector('.av-row[data-row]')?.getAttribute('aria-setsize'),
        };
    });
}

export function eachBrowser(open, define) {
    for (const name of browsers) {
        describe(name, () => {
            let browser = null;
            before(async () => {
                browser = await launchBrowser(name);
            });
            after(() => browser?.close());
            define(name, (title, body) =>
                test(title, async (t) => {
                    if (!browser) return t.skip(`${name} is not installed`);
                    const page = await open(browser);
                    try {
                        await body(page, t);
                    } finally {
                        await page.close();
                    }
                }),
            );
        });
    }
}

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

export async function axeViolations(page) {
    await page.addScriptTag({ path: axePath });
    return page.evaluate(async () => {
        const result = await window.axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
        });
        return result.violations.map(
            (v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`,
        );
    });
}

export async function assertNoAxeViolations(page) {
    assert.deepEqual(await axeViolations(page), []);
}
