// SPDX-License-Identifier: MIT
// Figures of the page in headless Chromium: the files that it loads, each
// compressed with gzip -9 as a static server would send it, and the time
// from navigation to the first prompt, over fresh loads with an empty cache.
// Prints JSON: {files: {path: compressedBytes}, total, firstPrompt: [ms...]}.
//
// usage: node bench/page-figures.js [LOADS]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, root, serveSite, waitForState } from '../test/browser.js';

const loads = Number(process.argv[2] || 5);
const siteDir = process.env.BRUTE_SEARCH_SITE || join(root, 'build-web/site');
const site = await serveSite(siteDir);
const browser = await launchBrowser('chromium');
if (!browser) throw new Error('chromium is not installed');
const firstPrompt = [];
for (let k = 0; k < loads; k++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(site.url);
    await waitForState(page, 'waiting');
    firstPrompt.push(await page.evaluate(() => window.bruteSearch.firstPromptAt));
    await context.close();
}
await browser.close();
await site.close();

const files = {};
for (const path of new Set(site.requests)) {
    const file = join(siteDir, path.endsWith('/') ? path + 'index.html' : path);
    files[path] = gzipSync(readFileSync(file), { level: 9 }).length;
}
const total = Object.values(files).reduce((sum, n) => sum + n, 0);
console.log(JSON.stringify({ files, total, firstPrompt }));
