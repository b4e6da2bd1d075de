// SPDX-License-Identifier: MIT
// The page tests' server (serveSite in browser.js) answers with the site's
// files alone: a path that leads out of the site's folder, to a sibling
// folder whose name starts as the site's does too, is not found.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { serveSite } from './browser.js';

const top = mkdtempSync(join(tmpdir(), 'site-server-'));
after(() => rmSync(top, { recursive: true, force: true }));
for (const [dir, file] of [
    ['site', 'index.html'],
    ['site', 'page.js'],
    ['site-old', 'secret.txt'],
    ['', 'secret.txt'],
]) {
    mkdirSync(join(top, dir), { recursive: true });
    writeFileSync(join(top, dir, file), `${dir}/${file}`);
}
const site = await serveSite(join(top, 'site'));
after(() => site.close());

// The raw path of each request, as a client may send it, and what it gets.
const PATHS = [
    ['/', 200, 'site/index.html'],
    ['/page.js', 200, 'site/page.js'],
    ['/..%2Fsite-old/secret.txt', 404],
    ['/..%2Fsecret.txt', 404],
    ['/%2E%2E%2F%2E%2E%2Fsecret.txt', 404],
    ['/missing.js', 404],
];

test("the server answers with the site's files and no others", async () => {
    for (const [path, status, body] of PATHS) {
        const response = await fetch(site.url + path.slice(1));
        assert.equal(response.status, status, path);
        if (body) assert.equal(await response.text(), body, path);
    }
});
