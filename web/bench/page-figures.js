// SPDX-License-Identifier: MIT
// Figures of the page in headless Chromium: the files that it loads, each
// compressed with gzip -9 as a static server would send it, and the time
// from navigation to the first prompt, over fresh loads with an empty cache.
// Prints JSON: {files: {path: compressedBytes}, total, firstPrompt: [ms...]}.
//
// usage: node bench/page-figures.js [LOADS]
import { existsSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { launchBrowser, openSession, serveSite } from '../test/browser.js';

const loads = Number(process.argv[2] || 5);
const site = await serveSite();
const browser = await launchBrowser('chromium');
if (!browser) throw new Error('chromium is not installed');
const firstPrompt = [];
for (let k = 0; k < loads; k++) {
    const context = await browser.createBrowserContext();
    const page = await openSession(context, site.url);
    firstPrompt.push(await page.evaluate(() => window.pageProbe.firstPromptAt));
    await context.close();
}
await browser.close();
await site.close();

const files = {};
for (const path of new Set(site.requests)) {
    // The tests' probe is served beside the site, and is not the page's.
    if (!existsSync(site.file(path))) continue;
    files[path] = gzipSync(readFileSync(site.file(path)), { level: 9 }).length;
}
const total = Object.values(files).reduce((sum, n) => sum + n, 0);
console.log(JSON.stringify({ files, total, firstPrompt }));
