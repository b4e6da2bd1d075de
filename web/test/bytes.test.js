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
        // Valid UTF-8 as its characters; a character is never cut.
        ['caf\xC3\xA9', undefined, 'café'],
        ['caf\xC3\xA9', 4, 'caf…'],
        ['\xF0\x9F\x98\x80!', undefined, '😀!'],
        // The first character of each length: ©, U+0800, U+10000.
        ['\xC2\xA9\xE0\xA0\x80\xF0\x90\x80\x80', undefined, '©\u0800\u{10000}'],
        // Not UTF-8: a lone lead byte, an overlong form, a surrogate.
        ['caf\xC3', undefined, 'caf\\xC3'],
        ['\xC0\x80', undefined, '\\xC0\\x80'],
        ['\xE0\x80\xAF', undefined, '\\xE0\\x80\\xAF'],
        ['\xED\xA0\x80', undefined, '\\xED\\xA0\\x80'],
        // Valid but not printable: a C1 control, a line separator, a
        // no-break space, a zero-width joiner.
        ['\xC2\x80', undefined, '\\xC2\\x80'],
        ['\xE2\x80\xA8', undefined, '\\xE2\\x80\\xA8'],
        ['\xC2\xA0', undefined, '\\xC2\\xA0'],
        ['\xE2\x80\x8D', undefined, '\\xE2\\x80\\x8D'],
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
