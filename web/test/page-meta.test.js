// SPDX-License-Identifier: MIT
// What a search engine, a chat program or a course page reads of the page
// to describe a link to it: its title, its description, and the preview's
// title, description and type, all saying the same.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

const html = readFileSync(new URL('../site/index.html', import.meta.url), 'utf8');

// The content of the head's meta tag whose `attribute` is `name`.
function meta(attribute, name) {
    const tag = html.match(new RegExp(`<meta\\s+${attribute}="${name}"\\s+content="([^"]*)"`));
    return tag?.[1];
}

test("a link's preview: the title, and one description of the page", () => {
    const title = html.match(/<title>([^<]*)<\/title>/)?.[1];
    const description = meta('name', 'description');
    const cases = [
        { what: 'og:title', got: meta('property', 'og:title'), want: title },
        { what: 'og:description', got: meta('property', 'og:description'), want: description },
        { what: 'og:type', got: meta('property', 'og:type'), want: 'website' },
    ];
    assert.ok(title, 'no title');
    // Long enough to say what the page is, short enough for a search
    // engine's line or two.
    assert.ok(description?.length >= 50 && description.length <= 170, `the description: ${description}`);
    for (const { what, got, want } of cases) assert.equal(got, want, what);
});
