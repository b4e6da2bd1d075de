// SPDX-License-Identifier: MIT
// An ES module as the node program's script (module-script.mjs): the same
// text without its exports, and the modules that no script could be.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { moduleScript } from '../module-script.mjs';

test('a module that imports nothing loses the export before its declarations', () => {
    for (const [source, script] of [
        ['export function f() {}\n', 'function f() {}\n'],
        ['// f\nexport const a = 1,\n    b = 2;\nlet c = a;\n', '// f\nconst a = 1,\n    b = 2;\nlet c = a;\n'],
        ['const s = "export import";\n', 'const s = "export import";\n'],
    ])
        assert.equal(moduleScript(source), script, source);
});

test('a module that no script could be is refused, with its line', () => {
    for (const [source, why] of [
        ["import { x } from './x.js';\n", /^m\.js:1: imports/],
        ["let a;\nconst b = await import('./x.js');\n", /^m\.js:2: imports/],
        ['let a;\n\nconst u = import.meta.url;\n', /^m\.js:3: imports/],
        ['export default function f() {}\n', /^m\.js:1: exports other than a declaration/],
        ['const a = 1;\nexport { a };\n', /^m\.js:2: exports other than a declaration/],
        ["export * from './x.js';\n", /^m\.js:1: exports other than a declaration/],
        ['let a = 1;\nawait a;\n', /^m\.js:2: no script without its exports/],
    ])
        assert.throws(() => moduleScript(source, 'm.js'), { message: why }, source);
});
