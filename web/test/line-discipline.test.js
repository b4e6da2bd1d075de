// SPDX-License-Identifier: MIT
// The line editing without a browser, on a real terminal without a screen
// (xterm's headless build): what it sends to the program, and what the
// terminal shows after the keys.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import xterm from '@xterm/headless';
import { createLineDiscipline } from '../site/terminal/line-discipline.js';
import { createScreen } from '../site/terminal/screen.js';

const PROMPT = 'what? ';

// Types the keys, one call each, after a prompt, on a terminal `columns`
// wide and `rows` high with `scrollback` rows above ({output} stands for
// what the program writes meanwhile); returns what was sent to the program
// (ending the input shows as <end>), the terminal's rows, and the number of
// interrupts.
async function typed(keys, { columns = 20, rows = 6, scrollback = 1000 } = {}) {
    const terminal = new xterm.Terminal({ cols: columns, rows, scrollback, convertEol: true, allowProposedApi: true });
    const screen = createScreen(terminal);
    let sent = '';
    let interrupts = 0;
    const discipline = createLineDiscipline({
        screen,
        // A character per byte: Buffer's latin1 is ISO-8859-1 in every node;
        // TextDecoder's differs from one node to another at 0x80 to 0x9F.
        send: (bytes) => (sent += Buffer.from(bytes).toString('latin1')),
        end: () => (sent += '<end>'),
        interrupt: () => interrupts++,
    });
    screen.write(PROMPT);
    for (const key of keys) {
        if (typeof key === 'string') discipline.input(key);
        else screen.write(key.output);
    }
    await new Promise((resolve) => screen.atCursor(resolve));
    const buffer = terminal.buffer.active;
    const shown = [];
    for (let y = 0; y < buffer.length; y++) shown.push(buffer.getLine(y).translateToString(true).trimEnd());
    while (shown.length > 0 && shown.at(-1) === '') shown.pop();
    terminal.dispose();
    return { sent, shown: shown.join('|'), interrupts };
}

test('line editing sends what a terminal in canonical mode would, and shows it', async () => {
    const cases = [
        { keys: ['z', 'y', '\r'], sent: 'zy\n', shown: 'what? zy' },
        { keys: ['\n'], sent: '\n', shown: 'what?' },
        { keys: ['\r'], sent: '\n', shown: 'what?' },
        { keys: ['abc abcd\r'], sent: 'abc abcd\n', shown: 'what? abc abcd' },
        { keys: ['z', 'y', 'x', '\x7f'], sent: '', shown: 'what? zy' },
        { keys: ['z', 'y', 'x', '\x7f', '\r'], sent: 'zy\n', shown: 'what? zy' },
        { keys: ['zyx', '\x7f', 'w'], sent: '', shown: 'what? zyw' },
        { keys: ['\x7f', 'a', '\b', '\x7f', 'b\r'], sent: 'b\n', shown: 'what? b' },
        { keys: ['ab\tc', '\x7f', '\x7f', '\r'], sent: 'ab\n', shown: 'what? ab' },
        { keys: ['ab\tc', '\x7f', 'd'], sent: '', shown: 'what? ab        d' },
        { keys: ['caf\u00e9', '\x7f', '\r'], sent: 'caf\n', shown: 'what? caf' },
        { keys: ['\u{1f600}', '\x7f', 'x\r'], sent: 'x\n', shown: 'what? x' },
        { keys: ['\u4e2d\u6587', '\x7f', 'x'], sent: '', shown: 'what? \u4e2dx' },
        { keys: ['a\x01b', '\x7f', '\x7f', 'c'], sent: '', shown: 'what? ac' },
        // The line wraps at 20 columns, and is erased across the wrap.
        { keys: ['abcdefghijklmnop', '\x7f', '\x7f', '\x7f'], sent: '', shown: 'what? abcdefghijklm' },
        { keys: ['abcdefghijklmn', 'x', '\x7f', 'y'], sent: '', shown: 'what? abcdefghijklmn|y' },
        { keys: ['abcdefghijklmnopq', '\x15', 'x'], sent: '', shown: 'what? x' },
        { keys: ['abcdefghijklmnopq', '\x7f', '\x7f', '\x7f', '\x7f'], sent: '', shown: 'what? abcdefghijklm' },
        { keys: ['one two', '\x17', '\r'], sent: 'one \n', shown: 'what? one' },
        { keys: ['one two  ', '\x17', '\x17', 'x'], sent: '', shown: 'what? x' },
        { keys: ['one two', '\x15', 'x\r'], sent: 'x\n', shown: 'what? x' },
        { keys: ['zy\r\nxyzzy\r\n'], sent: 'zy\nxyzzy\n', shown: 'what? zy|xyzzy' },
        { keys: ['zy\r', '\n', '\r'], sent: 'zy\n\n', shown: 'what? zy' },
        { keys: ['zy\r\r'], sent: 'zy\n\n', shown: 'what? zy' },
        { keys: ['zy\r', '\r'], sent: 'zy\n\n', shown: 'what? zy' },
        { keys: ['zy\n', '\n'], sent: 'zy\n\n', shown: 'what? zy' },
        { keys: ['zy\rxyzzy\r'], sent: 'zy\nxyzzy\n', shown: 'what? zy|xyzzy' },
        { keys: ['zy', '\x04', 'x\r'], sent: 'zyx\n', shown: 'what? zyx' },
        { keys: ['zy\r', '\x04'], sent: 'zy\n<end>', shown: 'what? zy' },
        { keys: ['\x04', '\x04'], sent: '<end><end>', shown: 'what?' },
        { keys: ['a\x01b\r'], sent: 'a\x01b\n', shown: 'what? a^Ab' },
        { keys: ['\x16\x04\x16\x03\r'], sent: '\x04\x03\n', shown: 'what? ^D^C' },
        { keys: ['\x00\r'], sent: '\x00\n', shown: 'what? ^@' },
        { keys: ['\u00e9\r'], sent: '\u00c3\u00a9\n', shown: 'what? \u00e9' },
        // After Ctrl-V a lone surrogate from U+DC80 to U+DCFF is one byte; without, U+FFFD.
        { keys: ['\x16\udcff\x16\udc80\r'], sent: '\u00ff\u0080\n', shown: 'what? \ufffd\ufffd' },
        { keys: ['a\x16\udcffb', '\x7f', '\x7f', 'c\r'], sent: 'ac\n', shown: 'what? ac' },
        { keys: ['a\x16\udcff', '\x17', 'b\r'], sent: 'b\n', shown: 'what? b' },
        { keys: ['\x16\udcff', '\x15', '\udcff\r'], sent: '\u00ef\u00bf\u00bd\n', shown: 'what? \udcff' },
        { keys: ['\x16\ud83d\ude00\r'], sent: '\u00f0\u009f\u0098\u0080\n', shown: 'what? \u{1f600}' },
        { keys: ['x\udcff', '\x7f', '\r'], sent: 'x\n', shown: 'what? x' },
    ];
    for (const c of cases) {
        const got = await typed(c.keys);
        assert.deepEqual(got, { sent: c.sent, shown: c.shown, interrupts: 0 }, JSON.stringify(c.keys));
    }
});

test('typed ahead of the program, a line is erased without its output and shown again beneath it', async () => {
    const cases = [
        { keys: ['ab', { output: 'out\n' }, '\x7f'], shown: 'what? about|a' },
        { keys: ['ab', { output: 'out' }, '\x7f'], shown: 'what? about|a' },
        { keys: ['ab', { output: 'out\n' }, '\x15'], shown: 'what? about' },
        { keys: ['ab', { output: 'out\n' }, '\x7f', 'c', '\x7f', 'd'], shown: 'what? about|ad' },
        { keys: ['ab', { output: 'out ' }, 'cd', '\x7f'], shown: 'what? about c' },
        { keys: ['ab', { output: 'out ' }, 'c', '\x7f', '\x7f'], shown: 'what? about|a' },
        { keys: ['ab', { output: 'out\n' }, '\x7f', '\r'], sent: 'a\n', shown: 'what? about|a' },
    ];
    for (const c of cases) {
        const got = await typed(c.keys);
        assert.deepEqual(got, { sent: c.sent ?? '', shown: c.shown, interrupts: 0 }, JSON.stringify(c.keys));
    }
});

test('a line is erased across a wrap while the scrollback drops its top rows', async () => {
    // Two rows and no scrollback: the line's third row drops the first.
    const keys = [...'abcdefghijklmnopqrstuvwxyzABCDEFGHIJK', ...'\x7f'.repeat(4)];
    assert.deepEqual(await typed(keys, { rows: 2, scrollback: 0 }), {
        sent: '',
        shown: 'opqrstuvwxyzABCDEFG',
        interrupts: 0,
    });
});

test('Ctrl-C drops the line and interrupts the program', async () => {
    assert.deepEqual(await typed(['zy', '\x03', 'x']), { sent: '', shown: 'what? zy^C|x', interrupts: 1 });
});

// The bytes of a string, a character per byte, as typed() gives what was sent.
const utf8 = (s) => Buffer.from(s, 'utf8').toString('latin1');

test('Backspace erases a whole character, one outside the Basic Multilingual Plane included', async () => {
    // The ends of the surrogates' ranges, and the characters either side of them.
    const astral = ['\u{10000}', '\u{103ff}', '\u{10fc00}', '\u{10ffff}', '\u{1f600}'];
    const plain = ['\ud7ff', '\ue000', '\uffff', '\u00e9', '~'];
    const cases = [];
    for (const ch of [...astral, ...plain]) {
        cases.push({ keys: [ch, '\x7f', 'x\r'], sent: 'x\n', shown: 'what? x' });
        cases.push({ keys: [`a${ch}${ch}`, '\x7f', '\r'], sent: utf8(`a${ch}\n`), shown: `what? a${ch}` });
        cases.push({ keys: [`${ch}b`, '\x7f', '\x7f', '\x7f', 'c\r'], sent: 'c\n', shown: 'what? c' });
    }
    // Bytes that are no UTF-8, typed as a link types them: one erased at a time.
    cases.push({ keys: ['\x16\udcff\x16\udc80', '\x7f', '\r'], sent: '\xff\n', shown: 'what? \ufffd' });
    cases.push({
        keys: ['\x16\udcff\x16\udcff\x16\udcff', '\x7f', '\x7f', '\r'],
        sent: '\xff\n',
        shown: 'what? \ufffd',
    });
    for (const c of cases) {
        const got = await typed(c.keys);
        assert.deepEqual(got, { sent: c.sent, shown: c.shown, interrupts: 0 }, JSON.stringify(c.keys));
    }
});

test('Ctrl-U, Ctrl-W and Backspace where the line is empty or ends in white space', async () => {
    const cases = [
        // Backspace at the line's start erases nothing: not the prompt, not the line sent.
        { keys: ['\x7f', '\x7f', 'a\r'], sent: 'a\n', shown: 'what? a' },
        { keys: ['a\r', '\x7f', 'b\r'], sent: 'a\nb\n', shown: 'what? a|b' },
        { keys: ['a', '\x7f', '\x7f', 'b\r'], sent: 'b\n', shown: 'what? b' },
        { keys: ['\x15', 'x\r'], sent: 'x\n', shown: 'what? x' },
        { keys: ['\x15', '\x15', '\r'], sent: '\n', shown: 'what?' },
        { keys: ['a', '\x7f', '\x15', 'b\r'], sent: 'b\n', shown: 'what? b' },
        { keys: ['a\r', '\x15', 'b\r'], sent: 'a\nb\n', shown: 'what? a|b' },
        { keys: ['\x17', 'x\r'], sent: 'x\n', shown: 'what? x' },
        { keys: ['one', '\x17', '\r'], sent: '\n', shown: 'what?' },
        { keys: ['  ', '\x17', 'x\r'], sent: 'x\n', shown: 'what? x' },
        { keys: ['one\ttwo', '\x17', '\r'], sent: 'one\t\n', shown: 'what? one' },
        { keys: ['one two \t ', '\x17', '\r'], sent: 'one \n', shown: 'what? one' },
        { keys: ['a \u{1f600}\u{1f600}', '\x17', 'b\r'], sent: 'a b\n', shown: 'what? a b' },
        { keys: ['one two', '\x17', '\x17', '\x17', 'x\r'], sent: 'x\n', shown: 'what? x' },
    ];
    for (const c of cases) {
        const got = await typed(c.keys);
        assert.deepEqual(got, { sent: c.sent, shown: c.shown, interrupts: 0 }, JSON.stringify(c.keys));
    }
});
