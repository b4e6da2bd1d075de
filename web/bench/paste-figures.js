// SPDX-License-Identifier: MIT
// The time from a paste of the benchmarks' compare-heavy input into the page
// to the next prompt on screen, in each browser that runs here (Chromium,
// Firefox, WebKit) and on each build of the program that it runs, paired
// with the native program's run on the same input: each round runs the
// native program (its output to /dev/null), then the paste in a fresh page,
// so that the machine's drift cancels out of their ratio. Prints JSON:
// {"chromium shared-memory": [[page s, native s], ...], ...}, one pair a
// round for each browser and way of running the program.
//
// usage: node bench/paste-figures.js ROUNDS NATIVE INPUT
//   NATIVE is the native program, INPUT the file of the input to paste.
import { spawnSync } from 'node:child_process';
import { openSync, closeSync, readFileSync } from 'node:fs';
import { browsers, launchBrowser, openSession, serveSite } from '../test/browser.js';

const [rounds, native, inputFile] = [Number(process.argv[2]), process.argv[3], process.argv[4]];
const input = readFileSync(inputFile, 'latin1');
// The ways the page runs the program (see site/run/worker.js): on a page
// that is cross-origin isolated, its reads blocking on shared memory; on one
// that is not, through JSPI where the engine has it (not WebKit), else
// through Asyncify. Each: [the server, the query].
const isolated = await serveSite(undefined, { isolated: true });
const site = await serveSite();
const ways = (name) =>
    name === 'webkit'
        ? { 'shared-memory': [isolated, ''], Asyncify: [site, ''] }
        : { 'shared-memory': [isolated, ''], JSPI: [site, ''], Asyncify: [site, '?build=asyncify'] };

function nativeSeconds() {
    const [stdin, stdout] = [openSync(inputFile, 'r'), openSync('/dev/null', 'w')];
    const start = process.hrtime.bigint();
    const run = spawnSync(native, [], { stdio: [stdin, stdout, 'inherit'] });
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    closeSync(stdin);
    closeSync(stdout);
    if (run.status !== 0) throw new Error(`${native} ended with status ${run.status}`);
    return seconds;
}

// Pastes the input as the line discipline takes it, and waits until the
// program waits again with its prompt on the terminal's last row.
function pasteToPrompt(text) {
    return new Promise((resolve) => {
        const shown = () => {
            const rows = [...document.querySelectorAll('.xterm-rows > div')]
                .map((row) => row.textContent.replaceAll('\u00a0', ' ').trim())
                .filter((row) => row !== '');
            return rows.at(-1) === 'what pattern are you searching for?';
        };
        const start = performance.now();
        window.pageProbe.paste(text);
        const check = () => {
            if (document.body.dataset.state === 'waiting' && shown()) resolve((performance.now() - start) / 1000);
            else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
    });
}

const figures = {};
for (const name of browsers) {
    const browser = await launchBrowser(name);
    if (!browser) continue;
    for (const [build, [server, query]] of Object.entries(ways(name))) {
        const pairs = (figures[`${name} ${build}`] = []);
        for (let k = 0; k < rounds; k++) {
            const nativeTime = nativeSeconds();
            // A fresh page: in a context of its own where the browser has
            // them (WebKit's one window is loaded afresh).
            const context = browser.createBrowserContext ? await browser.createBrowserContext() : null;
            const page = await openSession(context ?? browser, server.url + query);
            const pageTime = await page.evaluate(pasteToPrompt, input);
            await (context ?? page).close();
            pairs.push([pageTime, nativeTime]);
        }
    }
    await browser.close();
}
await site.close();
await isolated.close();
console.log(JSON.stringify(figures));
