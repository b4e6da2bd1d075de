// SPDX-License-Identifier: MIT
// The terminal's logic without a browser: the line editing and what the
// display makes of the program's bytes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { advance, createDecoder, visible } from '../site/display.js';
import { createLineDiscipline } from '../site/line-discipline.js';

// Feeds the keys to a fresh line discipline; returns what it sent to the
// program (ending the input shows as <end>), what it echoed, and the number
// of interrupts.
function typed(...keys) {
    const decoder = new TextDecoder('latin1');
    let sent = '';
    let echoed = '';
    let interrupts = 0;
    const discipline = createLineDiscipline({
        echo: (text) => (echoed += text),
        send: (bytes) => (sent += decoder.decode(bytes)),
        end: () => (sent += '<end>'),
        interrupt: () => interrupts++,
    });
    for (const key of keys) discipline.input(key);
    return { sent, echoed, interrupts };
}

test('line editing sends what a terminal in canonical mode would', () => {
    const cases = [
        { keys: ['z', 'y', '\r'], sent: 'zy\n', echoed: 'zy\r\n' },
        { keys: ['abc abcd\r'], sent: 'abc abcd\n' },
        { keys: ['z', 'y', 'x', '\x7f', '\r'], sent: 'zy\n', echoed: 'zyx\b \b\r\n' },
        { keys: ['\x7f', 'a', '\b', '\x7f', 'b\r'], sent: 'b\n' },
        { keys: ['ab\tc', '\x7f', '\x7f', '\r'], sent: 'ab\n', echoed: 'ab\tc\b \b\b\b\b\b\b\b\r\n' },
        { keys: ['caf\u00e9', '\x7f', '\r'], sent: 'caf\n' },
        { keys: ['\u{1f600}', '\x7f', 'x\r'], sent: 'x\n', echoed: '\u{1f600}\b\b  \b\bx\r\n' },
        { keys: ['one two', '\x17', '\r'], sent: 'one \n' },
        { keys: ['one two', '\x15', 'x\r'], sent: 'x\n' },
        { keys: ['zy\r\nxyzzy\r\n'], sent: 'zy\nxyzzy\n', echoed: 'zy\r\nxyzzy\r\n' },
        { keys: ['zy\r', '\n', '\r'], sent: 'zy\n\n' },
        { keys: ['zy\rxyzzy\r'], sent: 'zy\nxyzzy\n' },
        { keys: ['zy', '\x04', 'x\r'], sent: 'zyx\n' },
        { keys: ['zy\r', '\x04'], sent: 'zy\n<end>' },
        { keys: ['\x04', '\x04'], sent: '<end><end>' },
        { keys: ['a\x01b\r'], sent: 'a\x01b\n', echoed: 'a\x1b[7m^A\x1b[27mb\r\n' },
        { keys: ['\x16\x04\x16\x03\r'], sent: '\x04\x03\n' },
        { keys: ['\x00\r'], sent: '\x00\n' },
        { keys: ['\u00e9\r'], sent: '\u00c3\u00a9\n' },
    ];
    for (const c of cases) {
        const got = typed(...c.keys);
        assert.equal(got.sent, c.sent, JSON.stringify(c.keys));
        if (c.echoed !== undefined) assert.equal(got.echoed, c.echoed, JSON.stringify(c.keys));
        assert.equal(got.interrupts, 0);
    }
});

test('Ctrl-C drops the line and interrupts the program', () => {
    assert.deepEqual(typed('zy', '\x03'), { sent: '', echoed: 'zy^C\r\n', interrupts: 1 });
});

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

test('the cursor column follows tabs, wide and control characters, and newlines', () => {
    const cases = [
        [0, 'abc', 3],
        [3, '\t', 8],
        [9, '\tx', 17],
        [0, '\u4e2d\u6587', 4],
        [0, 'a\x01', 3],
        [5, 'line\nab', 2],
        [0, 'e\u0301', 1],
    ];
    for (const [from, text, to] of cases) assert.equal(advance(from, text), to, JSON.stringify(text));
});
