// SPDX-License-Identifier: MIT
// What the terminal is given for the program's bytes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createDecoder, visible } from '../site/terminal/display.js';

test('control characters show in caret notation and never reach the terminal as such', () => {
    const cases = [
        ['plain text\tand tab\n', 'plain text\tand tab\n'],
        ['\x1b[31mred', '\x1b[7m^[\x1b[27m[31mred'],
        ['\x00\x07\x08\r\x7f', ['^@', '^G', '^H', '^M', '^?'].map((c) => `\x1b[7m${c}\x1b[27m`).join('')],
        ['\u009b2J', '\x1b[7mM-^[\x1b[27m2J'],
    ];
    for (const [text, shown] of cases) assert.equal(visible(text), shown, JSON.stringify(text));
});

test('the display decodes UTF-8 across chunks, and shows a stray byte as U+FFFD', () => {
    const decode = createDecoder();
    assert.equal(decode(Uint8Array.of(0x63, 0x61, 0x66, 0xc3)), 'caf');
    assert.equal(decode(Uint8Array.of(0xa9, 0x20, 0xff, 0x0a)), '\u00e9 \ufffd\n');
});
