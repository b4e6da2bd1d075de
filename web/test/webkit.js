// SPDX-License-Identifier: MIT
// WebKit (Safari's engine) for the page's tests: WebKitGTK's MiniBrowser,
// driven through WebKitWebDriver with selenium-webdriver, behind the small
// part of puppeteer's Browser and Page that the tests use, so that the same
// tests run in it.
//
//   launchWebKit(miniBrowser) -> {newPage(), close()}
//       Starts Xvfb (WebKitGTK has no headless mode, and without a display
//       its new session never answers), WebKitWebDriver on its display, and
//       one browser session; newPage() hands out that session's one window,
//       which close() on the page leaves open for the next.
//
// The page: goto(url), setViewport({width, height}), evaluate(fn, ...args),
// waitForFunction(fn, {timeout, polling}, ...args), waitForSelector(sel),
// $eval(sel, fn), focus(sel), click(sel), select(sel, value),
// keyboard.{press, type, down, up}, mouse.{move, down, up}, screenshot({path}),
// close(). It has no on(): WebDriver tells of no request or other event, and
// a test that listens for one is told so rather than hearing nothing.
//
// WebKit's pitfalls, met here: navigation may return before the page's
// scripts have run (callers wait for what they need, as they do anyway);
// a screenshot right after key actions may show the page a step behind,
// until two animation frames have passed; the viewport is shorter than the
// window by its toolbar, and the window has a least width, so a narrower
// viewport is a frame of that size in a page of its own.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, readlinkSync, writeFileSync } from 'node:fs';
import { Builder, Key } from 'selenium-webdriver';

const SESSION_TIMEOUT = 60000;
// The longest that a command may go unanswered: scripts end within
// WebDriver's 30 s script timeout, and a page loads in seconds.
const COMMAND_TIMEOUT = 120000;

const keys = {
    Enter: Key.ENTER,
    Backspace: Key.BACK_SPACE,
    Tab: Key.TAB,
    Escape: Key.ESCAPE,
    ArrowDown: Key.ARROW_DOWN,
    ArrowUp: Key.ARROW_UP,
    ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT,
    Home: Key.HOME,
    End: Key.END,
    PageUp: Key.PAGE_UP,
    PageDown: Key.PAGE_DOWN,
    Shift: Key.SHIFT,
    Control: Key.CONTROL,
    Alt: Key.ALT,
};
// puppeteer's names: 'KeyD' is d.
const keyOf = (name) => keys[name] ?? (/^Key[A-Z]$/.test(name) ? name.slice(3).toLowerCase() : name);

// The port that a process listens on over IPv4, or null while it listens
// on none: Linux names its sockets in /proc/PID/fd, and /proc/net/tcp has
// each socket's local address and state (0A: listening) by its inode.
function listeningPort(pid) {
    let inodes;
    try {
        inodes = new Set(
            readdirSync(`/proc/${pid}/fd`)
                .map((fd) => readlinkSync(`/proc/${pid}/fd/${fd}`).match(/^socket:\[(\d+)\]$/)?.[1])
                .filter(Boolean),
        );
    } catch {
        return null;
    }
    for (const line of readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
        const f = line.trim().split(/\s+/);
        if (f[3] === '0A' && inodes.has(f[9])) return parseInt(f[1].split(':')[1], 16);
    }
    return null;
}

class NoAnswer extends Error {}

const withTimeout = (promise, ms, what) =>
    Promise.race([
        promise,
        new Promise((_, reject) =>
            setTimeout(() => reject(new NoAnswer(`${what}: no answer in ${ms} ms`)), ms).unref(),
        ),
    ]);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A script for WebDriver's executeScript: fn's source, called with the
// arguments given, its promise awaited.
const call = (fn) => `return (${fn}).apply(null, arguments);`;

class WebKitPage {
    constructor(driver, frameHost) {
        this.driver = driver;
        this.frameHost = frameHost;
        this.viewport = null;
        this.keyboard = {
            press: (key) => this.actions((a) => a.sendKeys(keyOf(key))),
            type: (text) => this.actions((a) => a.sendKeys(text)),
            down: (key) => this.actions((a) => a.keyDown(keyOf(key))),
            up: (key) => this.actions((a) => a.keyUp(keyOf(key))),
        };
        this.mouse = {
            move: (x, y) => this.actions((a) => a.move({ x: Math.round(x), y: Math.round(y) })),
            down: () => this.actions((a) => a.press()),
            up: () => this.actions((a) => a.release()),
        };
    }

    async actions(build) {
        await build(this.driver.actions({ async: true })).perform();
    }

    async setViewport({ width, height }) {
        this.viewport = { width, height };
    }

    // The window is sized to the viewport asked for; one narrower than
    // the window can be holds the page in a frame of that size.
    async goto(url) {
        const { width, height } = this.viewport ?? { width: 1280, height: 900 };
        const { driver } = this;
        await driver.switchTo().defaultContent();
        const inner = () => driver.executeScript('return [innerWidth, innerHeight]');
        for (let tries = 0; tries < 3; tries++) {
            const [w, h] = await inner();
            if (w === width && h === height) break;
            const rect = await driver.manage().window().getRect();
            await driver
                .manage()
                .window()
                .setRect({ width: rect.width + width - w, height: rect.height + height - h });
        }
        const [w, h] = await inner();
        const framed = w !== width || h !== height;
        if (framed) {
            const host = new URL(this.frameHost, url);
            host.searchParams.set('src', url);
            host.searchParams.set('width', width);
            host.searchParams.set('height', height);
            await driver.get(host.href);
            const frame = await driver.wait(async () => (await driver.findElements({ css: 'iframe' }))[0], 10000);
            await driver.switchTo().frame(frame);
        } else {
            await driver.get(url);
        }
        await this.waitForFunction(() => document.readyState === 'complete', { timeout: 30000 });
    }

    evaluate(fn, ...args) {
        return this.driver.executeScript(call(fn), ...args);
    }

    async waitForFunction(fn, { timeout = 30000, polling = 50 } = {}, ...args) {
        const deadline = Date.now() + timeout;
        for (;;) {
            const value = await this.evaluate(fn, ...args);
            if (value) return value;
            if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${String(fn).slice(0, 80)}`);
            await sleep(polling);
        }
    }

    waitForSelector(selector, { timeout = 30000 } = {}) {
        return this.waitForFunction((s) => document.querySelector(s) !== null, { timeout }, selector);
    }

    $eval(selector, fn) {
        return this.driver.executeScript(`return (${fn})(document.querySelector(arguments[0]));`, selector);
    }

    focus(selector) {
        return this.evaluate((s) => document.querySelector(s).focus(), selector);
    }

    async click(selector) {
        await (await this.driver.findElement({ css: selector })).click();
    }

    select(selector, value) {
        return this.evaluate(
            (s, v) => {
                const select = document.querySelector(s);
                select.value = v;
                select.dispatchEvent(new Event('change', { bubbles: true }));
            },
            selector,
            value,
        );
    }

    async screenshot({ path }) {
        await this.evaluate(
            () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))),
        );
        writeFileSync(path, Buffer.from(await this.driver.takeScreenshot(), 'base64'));
    }

    async close() {
        await this.driver.switchTo().defaultContent();
        await this.driver.get('about:blank');
    }
}

// Starts Xvfb on a display that it picks itself and names on a pipe once it
// is ready: it skips those in use, by this machine or by a chroot on it,
// which xvfb-run -a, looking only at lock files, may pick at the same time.
function startDisplay() {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'], {
        stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    return withTimeout(
        new Promise((resolve, reject) => {
            let named = '';
            xvfb.stdio[3].on('data', (data) => {
                named += data;
                if (named.includes('\n')) resolve({ xvfb, display: `:${named.trim()}` });
            });
            xvfb.once('error', reject);
            xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it named a display`)));
        }),
        SESSION_TIMEOUT,
        'Xvfb',
    ).catch((error) => {
        xvfb.kill();
        throw error;
    });
}

// WebKit now and then leaves a command unanswered while its page process
// spins for minutes. Such a command fails the test that sent it, and every
// later command of the session fails at once, so that the run goes on.
function answerInTime(driver) {
    const execute = driver.execute.bind(driver);
    let lost = null;
    driver.execute = async (command, ...rest) => {
        if (lost) throw new Error(`WebKit's session is lost: ${lost}`);
        try {
            return await withTimeout(execute(command, ...rest), COMMAND_TIMEOUT, `WebKit (${command.getName()})`);
        } catch (error) {
            if (error instanceof NoAnswer) lost = error.message;
            throw error;
        }
    };
}

export async function launchWebKit(miniBrowser, { frameHost = '/frame.html' } = {}) {
    const { xvfb, display } = await startDisplay();
    // Its own process group, so that the browsers that it starts end with it.
    // Port 0: the driver takes a free port itself, so that no other process
    // can take it in between; which one is read from the system.
    const server = spawn('WebKitWebDriver', ['--port=0'], {
        detached: true,
        stdio: 'ignore',
        // Drawn by the CPU: the X server here has no GPU, and WebKit's GPU
        // drawing through the software GL of Mesa crashed its GPU process now
        // and then (a segfault in swrast_dri.so), ending the test's page.
        // SharedArrayBuffer, which WebKitGTK leaves out where Safari has it,
        // on a cross-origin isolated page: so that the page runs here as in
        // Safari.
        env: {
            ...process.env,
            DISPLAY: display,
            WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1',
            JSC_useSharedArrayBuffer: '1',
        },
    });
    const stopServer = () => {
        try {
            process.kill(-server.pid, 'SIGTERM');
        } catch {
            // already gone
        }
        xvfb.kill();
    };
    let driver;
    try {
        const capabilities = {
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
        };
        // The driver listens once it has started.
        const started = Date.now();
        let port;
        while ((port = listeningPort(server.pid)) === null) {
            if (server.exitCode !== null) throw new Error(`WebKitWebDriver ended (${server.exitCode})`);
            if (Date.now() - started > SESSION_TIMEOUT) throw new Error('WebKitWebDriver listens on no port');
            await sleep(100);
        }
        driver = await withTimeout(
            new Builder()
                .usingServer(`http://127.0.0.1:${port}`)
                .withCapabilities(capabilities)
                .forBrowser('MiniBrowser')
                .build(),
            SESSION_TIMEOUT,
            'WebKitWebDriver',
        );
    } catch (error) {
        stopServer();
        throw error;
    }
    answerInTime(driver);
    let busy = false;
    return {
        async newPage() {
            if (busy) throw new Error('one WebKit page at a time');
            busy = true;
            const page = new WebKitPage(driver, frameHost);
            const close = page.close.bind(page);
            page.close = async () => {
                await close();
                busy = false;
            };
            return page;
        },
        async close() {
            await driver.quit().catch(() => {});
            stopServer();
        },
    };
}
