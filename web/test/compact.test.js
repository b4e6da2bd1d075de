// SPDX-License-Identifier: MIT
// The site's modules as the browser is sent them: the same tokens, byte for
// byte, without the comments.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { parse } from 'acorn';
import { compact } from '../compact.mjs';
import { root } from './program.js';

// A module's tokens, each as its kind and its source text, and its comments.
function read(source) {
    const tokens = [];
    const comments = [];
    parse(source, { ecmaVersion: 'latest', sourceType: 'module', onToken: tokens, onComment: comments });
    return { tokens: tokens.map((t) => `${t.type.label} ${source.slice(t.start, t.end)}`), comments };
}

test('every module of the site keeps its tokens and loses its comments', () => {
    const site = join(root, 'web/site');
    const modules = readdirSync(site, { recursive: true }).filter((f) => f.endsWith('.js'));
    assert.ok(modules.includes(join('view', 'alignment-view.js')), 'the modules in their folders');
    for (const name of modules) {
        const source = readFileSync(join(site, name), 'utf8');
        const out = compact(source);
        const [before, after] = [read(source), read(out)];
        assert.deepEqual(after.tokens, before.tokens, name);
        assert.deepEqual(after.comments, [], name);
        assert.ok(out.length < source.length, name);
    }
});

test('what is kept of the white space and the comments between tokens', () => {
    for (const [source, out] of [
        // A line end, in a comment too, still ends a statement.
        ['let a = 1\n/* one\n */ let b = a\n', 'let a = 1\nlet b = a\n'],
        ['let a = 1 /* a */ + 2; // two\nlet b = a', 'let a = 1 + 2;\nlet b = a\n'],
        // Strings, templates and regular expressions as they are.
        ['const s = "a  // b /* c */";', 'const s = "a  // b /* c */";\n'],
        ['const t = `a\n    // b\n    ${1 +   2}`;', 'const t = `a\n    // b\n    ${1 + 2}`;\n'],
        ['const r = /\\/\\/  x/g;', 'const r = /\\/\\/  x/g;\n'],
        ['', ''],
        ['// nothing but a comment\n', ''],
    ])
        assert.equal(compact(source), out, JSON.stringify(source));
});
