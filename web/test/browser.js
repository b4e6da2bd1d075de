// SPDX-License-Identifier: MIT
// Helpers for the page's tests, which drive real browsers (Debian's
// chromium and firefox-esr) through puppeteer-core; no browser is
// downloaded.
//
//   serveSite([dir], [{serviceWorker, isolated}]) -> {url, requests, file(path), close()}
//       A static server on 127.0.0.1 for the built site (by default
//       build-web/site, or BRUTE_SEARCH_SITE). requests lists the paths
//       asked for; file(path) is the file that a path is answered from.
//       The site's service worker is there only with serviceWorker set
//       (else its script is not found, and the page registers none): the
//       tests load the page many times in one browser, each seeing the
//       server's files, and the requests from the page alone. With
//       isolated set, every answer makes the page cross-origin isolated,
//       as a host's headers may.
//       For the tests it also answers index.html?probe, the page with the
//       tests' probe (page-probe.js) loaded before the page's own scripts,
//       axe.min.js, and frame.html?src=URL&width=W&height=H, a page that
//       holds URL in a frame of that size.
//   findBrowser(name) -> path or null
//       name is 'chromium', 'firefox' or 'webkit' (WebKitGTK's MiniBrowser).
//       The path comes from CHROMIUM, FIREFOX or MINIBROWSER in the
//       environment, else from PATH (or where WebKitGTK keeps MiniBrowser).
//   launchBrowser(name, [{args}]) -> puppeteer Browser (for WebKit, the
//       same small API, see webkit.js), or null when the browser is not
//       installed: the caller skips. Under CI (CI set) a missing browser
//       throws instead, so that the check fails. args: more of Chromium's
//       command line.
//   openPage(browser, url, width, [{height, touch, beforeLoad}]) -> page
//       A new page (from a browser or a browser context), width by height
//       (900) pixels, that has loaded url; touch emulates a phone (in
//       Chromium: a touch screen, and the viewport meta tag obeyed);
//       beforeLoad(page), when given, runs before the page is loaded.
//   openSession(browser, url, [{width, height, touch, beforeLoad}]) -> page
//       Opens the page with the tests' probe in it (page-probe.js) and
//       waits until the program waits for input, its terminal focused.
//   waitForState(page, state, [timeout]) -> the program's state in the
//       page: 'running', 'waiting', 'ended' or 'stopped'.
//   waitForQueries(page, n, [timeout]): waits until the alignment view has
//       read n queries and the program waits for input.
//   programOutput(page) -> Buffer: every byte the program wrote in the
//       current run.
//   screenText(page) -> the rows that the terminal shows, one a line.
//   shows(page, text, [timeout]): waits until the terminal's rows show text,
//       blanks and line ends aside (so that a line wrapped on a narrow
//       screen is found as well), for at most timeout ms (60,000).
//   assertSameAsNative(page, input): fails unless the program in the page
//       wrote, in the current run, the native program's bytes for input (a
//       string or a Buffer).
//   alignmentView(page) -> what the alignment view shows: {step,
//       comparison, detail, status, rows, check, setsize}, each row {line,
//       selected, marked}, its line reading "position matched compares
//       [found] | cells", a cell being =x (matched), !x (differed) or .x
//       (not compared), with * after the comparison shown; a row whose
//       bytes are not on screen reads "| → at N", one not yet reached
//       "position not yet tried".
//   waitFor(what, check, [{timeout, every}]) -> check's first truthy value
//       check() (which may be async) is called every `every` ms (50) until
//       it gives one, for at most timeout ms (10,000), after which the wait
//       fails, saying what it waited for (a string, or a function that says
//       it from what was last seen).
//   typeKeys(page, keys), paste(page, text)
//       Keyboard input to the focused element, each key in turn: a key's
//       name as puppeteer's keyboard takes it ('Enter', 'ArrowUp'), a chord
//       ('Control+d', 'Shift+ArrowUp', 'Control+Enter'), or else text typed
//       as it stands ('zy', ' '); and a paste through the terminal's paste
//       handling.
//   eachBrowser(define, [{open}])
//       For each browser, a describe block: define(name, browserTest)
//       declares its tests, where browserTest(title, body, [{webkit}]) runs
//       body(page, t) on the page that open(browser) gives, or without open
//       body(browser, t), the browser, on which the test opens the pages it
//       needs (openPage, openSession); every page opened is closed after the
//       test. In WebKit only the tests declared with webkit set run (one
//       page open at a time). A browser that is not installed skips them
//       (never under CI, where launching fails).
//   watchLoads(page), before the page loads; foreignLoads(page, site) ->
//       the URLs that the page (with the tests' probe) fetched from other
//       hosts than site's.
//   axeViolations(page) -> axe's WCAG 2.1 A and AA violations on the page,
//       each as "id: help (targets)".
//   assertNoAxeViolations(page): fails, listing them, when there are any.
//   browsers: the names of the browsers to test with.
import { accessSync, constants, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, extname, isAbsolute, join, normalize, relative, resolve, sep } from 'node:path';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { installPageProbe } from './page-probe.js';
import { nativeOutput, root } from './program.js';
import { launchWebKit } from './webkit.js';

export const browsers = ['chromium', 'firefox', 'webkit'];

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const escapeHtml = (s) => s.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

// What the server answers for the tests alone: the path's body, or null.
function testFile(path, search) {
    if (path === '/page-probe.js') return `(${installPageProbe})();\n`;
    if (path === '/axe.min.js') return readFileSync(axePath);
    if (path === '/frame.html') {
        const p = new URLSearchParams(search);
        const size = `width:${Number(p.get('width'))}px;height:${Number(p.get('height'))}px`;
        return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>A frame</title>
<style>body{margin:0}iframe{border:0;display:block}</style></head>
<body><iframe title="The page" src="${escapeHtml(p.get('src'))}" style="${size}"></iframe></body></html>`;
    }
    return null;
}

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.map': 'application/json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.webmanifest': 'application/manifest+json',
};

export function serveSite(dir = process.env.BRUTE_SEARCH_SITE || join(root, 'build-web/site'), options = {}) {
    dir = resolve(dir);
    // A build that failed leaves no index.html.
    if (!existsSync(join(dir, 'index.html')))
        throw new Error(`${dir} holds no page: build it with cmake --build --preset web`);
    const requests = [];
    const fileOf = (path) => normalize(join(dir, path.endsWith('/') ? path + 'index.html' : path));
    // By path, not by prefix: '/..%2Fsite-old/x' names a sibling folder
    // whose name starts as the site's does.
    const inSite = (file) => {
        const within = relative(dir, file);
        return within !== '..' && !within.startsWith(`..${sep}`) && !isAbsolute(within);
    };
    const server = createServer((request, response) => {
        // A path that is no URL here ('//x' names a host) or has a broken
        // escape is refused, as any server does, and the tests go on.
        let url, path;
        try {
            url = new URL(request.url, 'http://localhost');
            path = decodeURIComponent(url.pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        requests.push(path);
        const file = fileOf(path);
        let body = testFile(path, url.search);
        try {
            if (!inSite(file)) throw new Error('outside the site');
            if (path === '/service-worker.js' && !options.serviceWorker) throw new Error('no service worker');
            body ??= readFileSync(file);
        } catch {
            response.writeHead(404).end();
            return;
        }
        if (url.searchParams.has('probe') && file.endsWith('.html')) {
            const probe = '<script src="page-probe.js"></script>';
            body = String(body).replace('<script type="module"', `${probe}\n<script type="module"`);
        }
        const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream' };
        if (options.isolated) {
            headers['Cross-Origin-Opener-Policy'] = 'same-origin';
            headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
        }
        response.writeHead(200, headers);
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

// Where Debian's libwebkit2gtk keeps MiniBrowser.
function findMiniBrowser() {
    for (const lib of ['/usr/lib', '/usr/libexec']) {
        let dirs;
        try {
            dirs = readdirSync(lib);
        } catch {
            continue;
        }
        for (const d of ['', ...dirs]) {
            const path = join(lib, d, 'webkit2gtk-4.1/MiniBrowser');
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

const onPath = (program) =>
    (process.env.PATH || '').split(delimiter).some((dir) => {
        try {
            accessSync(join(dir, program), constants.X_OK);
            return true;
        } catch {
            return false;
        }
    });

export function findBrowser(name) {
    if (name === 'webkit') {
        if (!onPath('WebKitWebDriver') || !onPath('Xvfb')) return null;
        return process.env.MINIBROWSER || findMiniBrowser();
    }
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

export async function launchBrowser(name, { args: extra = [] } = {}) {
    const executablePath = findBrowser(name);
    if (!executablePath) {
        const what = name === 'webkit' ? 'WebKitWebDriver, Xvfb or MiniBrowser' : name;
        const variable = name === 'webkit' ? 'MINIBROWSER' : name.toUpperCase();
        if (process.env.CI) throw new Error(`${what} is not installed (set ${variable} to its path)`);
        return null;
    }
    if (name === 'webkit') return launchWebKit(executablePath);
    const profile = mkdtempSync(join(tmpdir(), `brute-search-${name}-`));
    let browser;
    if (name === 'chromium') {
        const args = [
            // Headless, asked for by hand: puppeteer's headless: true would
            // add --hide-scrollbars too, and the page is measured with the
            // scroll bars that a learner's browser shows, which take room
            // on a phone's width. So puppeteer is told headless: false.
            '--headless',
            '--disable-gpu',
            // The tests' machines have no network beyond this one: no QUIC
            // to try, and none of the calls home below (updates of
            // components, sync, the first run's pages, background fetches),
            // each of which would wait for a network that never answers.
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            `--user-data-dir=${profile}`,
            ...extra,
        ];
        // Chromium refuses to start as root with its sandbox, and CI runs as
        // root; anyone else keeps the sandbox.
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

// Writes a picture of the page to build-web/screenshots/name, for a person
// to look at.
export async function saveScreenshot(page, name) {
    const dir = join(root, 'build-web/screenshots');
    mkdirSync(dir, { recursive: true });
    await page.screenshot({ path: join(dir, name) });
}

export async function waitForState(page, state, timeout = 60000) {
    await page.waitForFunction((wanted) => document.body?.dataset.state === wanted, { timeout, polling: 50 }, state);
    return state;
}

export const waitForQueries = (page, n, timeout = 60000) =>
    page.waitForFunction(
        (k) =>
            document.querySelector(`.av[data-queries="${k}"][data-busy="no"]`) &&
            document.body.dataset.state === 'waiting',
        { timeout, polling: 50 },
        n,
    );

export async function openPage(browser, url, width, { height = 900, touch = false, beforeLoad } = {}) {
    const page = await browser.newPage();
    await page.setViewport({
        width,
        height,
        ...(touch ? { isMobile: true, hasTouch: true, deviceScaleFactor: 2 } : {}),
    });
    await beforeLoad?.(page);
    await page.goto(url);
    return page;
}

export async function openSession(browser, url, { width = 1280, ...options } = {}) {
    const probed = new URL(url);
    probed.searchParams.set('probe', '');
    const page = await openPage(browser, probed.href, width, options);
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

export async function waitFor(what, check, { timeout = 10000, every = 50 } = {}) {
    let last;
    for (const deadline = Date.now() + timeout; ;) {
        last = await check();
        if (last) return last;
        if (Date.now() > deadline) break;
        await new Promise((resolve) => setTimeout(resolve, every));
    }
    throw new Error(`waited ${timeout} ms for ${typeof what === 'function' ? what() : what}`);
}

// A key's name is puppeteer's: a capital then letters ('Enter', 'ArrowUp').
const keyName = /^[A-Z][A-Za-z]+$/;

export async function typeKeys(page, keys) {
    for (const key of keys) {
        const chord = key.match(/^(Control|Shift|Alt)\+(.+)$/);
        if (chord) {
            // A letter by its key, as a keyboard sends Ctrl-D: KeyD.
            const [, modifier, name] = chord;
            await page.keyboard.down(modifier);
            await page.keyboard.press(name.length === 1 ? `Key${name.toUpperCase()}` : name);
            await page.keyboard.up(modifier);
        } else if (keyName.test(key)) await page.keyboard.press(key);
        else await page.keyboard.type(key);
    }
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

export async function shows(page, text, timeout = 60000) {
    const blankless = (s) => s.replace(/\s+/g, '');
    const wanted = blankless(text);
    let shown = '';
    await waitFor(
        () => `the terminal to show ${JSON.stringify(text)}; it shows ${JSON.stringify(shown)}`,
        async () => blankless((shown = await screenText(page))).includes(wanted),
        { timeout },
    );
}

export async function assertSameAsNative(page, input) {
    const shown = (typeof input === 'string' ? input : input.toString('latin1')).slice(0, 60);
    assert.ok(
        (await programOutput(page)).equals(nativeOutput(input)),
        `the page's program wrote other bytes than the native one for ${JSON.stringify(shown)}`,
    );
}

export async function alignmentView(page) {
    return page.evaluate(() => {
        const root = document.querySelector('.av');
        const rows = [...root.querySelectorAll('.av-row[data-row]')].map((r) => {
            const text = (sel) => r.querySelector(sel).textContent.replace('▶ ', '');
            const marked = r.querySelector('.av-pos').textContent.startsWith('▶');
            const selected = r.getAttribute('aria-selected') === 'true';
            if (r.classList.contains('av-later')) return { line: `${text('.av-pos')} not yet tried`, selected, marked };
            const found = r.querySelector('.av-result').textContent ? ' found' : '';
            const elsewhere = r.querySelector('.av-elsewhere')?.textContent;
            const cells = [...r.querySelectorAll('.av-cells .av-cell')]
                .filter((c) => c.textContent)
                .map(
                    (c) =>
                        (c.classList.contains('av-eq') ? '=' : c.classList.contains('av-ne') ? '!' : '.') +
                        c.textContent +
                        (c.classList.contains('av-now') ? '*' : ''),
                );
            const drawn = elsewhere ?? cells.join(' ');
            return {
                line: `${text('.av-pos')} ${text('.av-matched')} ${text('.av-count')}${found} | ${drawn}`,
                selected,
                marked,
            };
        });
        return {
            step: root.dataset.step,
            comparison: root.dataset.comparison,
            detail: root.querySelector('.av-detail').textContent,
            status: root.querySelector('.av-status').textContent,
            rows,
            check: root.querySelector('.av-check').textContent,
            setsize: root.querySelector('.av-row[data-row]')?.getAttribute('aria-setsize'),
        };
    });
}

export function eachBrowser(define, { open } = {}) {
    for (const name of browsers) {
        describe(name, () => {
            let browser = null;
            before(async () => {
                browser = await launchBrowser(name);
            });
            after(() => browser?.close());
            define(name, (title, body, { webkit = false } = {}) => {
                if (name === 'webkit' && !webkit) return;
                test(title, async (t) => {
                    if (!browser) return t.skip(`${name} is not installed`);
                    // Every page that the test opens, closed after it.
                    const pages = [];
                    const newPage = async () => {
                        const page = await browser.newPage();
                        const close = page.close.bind(page);
                        let closed = false;
                        page.close = async () => {
                            if (closed) return;
                            closed = true;
                            await close();
                        };
                        pages.push(page);
                        return page;
                    };
                    const given = { newPage };
                    try {
                        await body(open ? await open(given) : given, t);
                    } finally {
                        for (const page of pages) await page.close();
                    }
                });
            });
        });
    }
}

// What a page loaded from hosts other than the site's (a data: URL asks no
// host). Each engine lists, in the page's own resource timing, what the
// page and its frames fetched; where the engine tells of each request
// (Chromium and Firefox, through puppeteer), the worker's are counted too.
const requested = new WeakMap();
export function watchLoads(page) {
    const urls = [];
    requested.set(page, urls);
    if (page.on) page.on('request', (request) => urls.push(request.url()));
}

export async function foreignLoads(page, site) {
    const timed = await page.evaluate(() => window.pageProbe.loaded());
    const seen = [...(requested.get(page) ?? []), ...timed];
    return [...new Set(seen)].filter((url) => !url.startsWith(site) && !url.startsWith('data:'));
}

// axe comes from the page's own host, which its Content-Security-Policy
// allows.
export async function axeViolations(page) {
    await page.evaluate(
        () =>
            Boolean(window.axe) ||
            new Promise((resolve, reject) => {
                const script = Object.assign(document.createElement('script'), { src: '/axe.min.js' });
                script.onload = () => resolve(true);
                script.onerror = () => reject(new Error('axe did not load'));
                document.head.append(script);
            }),
    );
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
