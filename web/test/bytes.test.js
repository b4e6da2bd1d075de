// SPDX-License-Identifier: MIT
// Bytes and counts as the alignment view writes them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byteWord, cellText, formatCount, wordText } from '../site/bytes.js';
import { latin1 } from './program.js';

test('one cell per byte, every one of them two characters wide at most', () => {
    const cells = [
        [0x61, 'a'],
        [0x7e, '~'],
        [0x21, '!'],
        [0x20, '20'],
        [0x00, '00'],
        [0x0a, '0A'],
        [0x1a, '1A'],
        [0x7f, '7F'],
        [0xc3, 'C3'],
        [0xa9, 'A9'],
        [0xff, 'FF'],
    ];
    for (const [byte, text] of cells) assert.equal(cellText(byte), text, `byte ${byte}`);
});

test('a byte in a sentence', () => {
    const words = [
        [0x61, '"a"'],
        [0x21, '"!"'],
        [0x7e, '"~"'],
        [0x20, 'byte 0x20'],
        [0x0a, 'byte 0x0A'],
        [0xc3, 'byte 0xC3'],
    ];
    for (const [byte, text] of words) assert.equal(byteWord(byte), text, `byte ${byte}`);
});

test('a word in a label, cut to its first bytes', () => {
    const words = [
        ['xyzzy', undefined, 'xyzzy'],
        ['', undefined, ''],
        ['caf\xC3\xA9', undefined, 'caf\\xC3\\xA9'],
        ['a\\b \x00~', undefined, 'a\\x5Cb\\x20\\x00~'],
        ['a'.repeat(40), undefined, 'a'.repeat(40)],
        ['a'.repeat(41), undefined, `${'a'.repeat(40)}…`],
        ['abcdef', 3, 'abc…'],
        ['abc', 3, 'abc'],
    ];
    for (const [bytes, max, text] of words) assert.equal(wordText(latin1(bytes), max), text, JSON.stringify(bytes));
});

test('counts with thousands separated', () => {
    const counts = [
        [0, '0'],
        [7, '7'],
        [999, '999'],
        [1000, '1,000'],
        [100000, '100,000'],
        [1791597000, '1,791,597,000'],
        [-1234, '-1,234'],
        [-123, '-123'],
    ];
    for (const [n, text] of counts) assert.equal(formatCount(n), text, String(n));
});
