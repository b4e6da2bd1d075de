// SPDX-License-Identifier: MIT
// How the page keeps drawing while the program writes a long trace: the
// benchmarks' compare-heavy input pasted into a fresh page, in each browser
// that runs here (Chromium, Firefox, WebKit), served cross-origin isolated
// and not (the program's reads blocking on shared memory, or suspending it:
// see site/run/worker.js), and the frames drawn from the program's start
// to its next wait for input. A page held while the program ran would show
// one gap as long as the run. Prints JSON: {"chromium shared-memory":
// [{run, frames, longest}, ...], "chromium suspending": ...}, one entry a
// round: the run's length and the longest time between two frames (or the
// run's start or end and a frame), in ms, and how many frames were drawn.
//
// usage: node bench/frame-figures.js ROUNDS INPUT
//   INPUT is the file of the input to paste.
import { readFileSync } from 'node:fs';
import { browsers, launchBrowser, openSession, serveSite } from '../test/browser.js';

const [rounds, inputFile] = [Number(process.argv[2]), process.argv[3]];
const input = readFileSync(inputFile, 'latin1');

// In the page: pastes the text and, once the program waits again with its
// prompt on the terminal's last row, gives the frames drawn while it ran.
function pasteAndWatchFrames(text) {
    return new Promise((resolve) => {
        const frames = [];
        const changes = [];
        new MutationObserver(() =>
            changes.push({ state: document.body.dataset.state, time: performance.now() }),
        ).observe(document.body, { attributeFilter: ['data-state'] });
        const prompted = () => {
            const rows = [...document.querySelectorAll('.xterm-rows > div')]
                .map((row) => row.textContent.replaceAll('\u00a0', ' ').trim())
                .filter((row) => row !== '');
            return rows.at(-1) === 'what pattern are you searching for?';
        };
        const watch = (time) => {
            const state = document.body.dataset.state;
            if (state === 'running') frames.push(time);
            const began = changes.find((c) => c.state === 'running');
            if (!began || state !== 'waiting' || !prompted()) return requestAnimationFrame(watch);
            const ended = changes.findLast((c) => c.state === 'waiting').time;
            const times = [began.time, ...frames.filter((t) => t > began.time && t < ended), ended];
            const gaps = times.slice(1).map((t, i) => t - times[i]);
            resolve({ run: ended - began.time, frames: times.length - 2, longest: Math.max(...gaps) });
        };
        window.pageProbe.paste(text);
        requestAnimationFrame(watch);
    });
}

const sites = { 'shared-memory': await serveSite(undefined, { isolated: true }), suspending: await serveSite() };
const figures = {};
for (const name of browsers) {
    const browser = await launchBrowser(name);
    if (!browser) continue;
    for (const [way, site] of Object.entries(sites)) {
        const figuresOf = (figures[`${name} ${way}`] = []);
        for (let k = 0; k < rounds; k++) {
            // A fresh page, as in paste-figures.js.
            const context = browser.createBrowserContext ? await browser.createBrowserContext() : null;
            const page = await openSession(context ?? browser, site.url);
            figuresOf.push(await page.evaluate(pasteAndWatchFrames, input));
            await (context ?? page).close();
        }
    }
    await browser.close();
}
for (const site of Object.values(sites)) await site.close();
console.log(JSON.stringify(figures));
