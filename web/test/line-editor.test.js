// SPDX-License-Identifier: MIT
// The line being typed, without a terminal: what each key does to the
// line, what goes to the program, and what the screen is told to show.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LineEditor, keyActions } from '../site/terminal/line-editor.js';

// Feeds the keys, one call each; returns what each call did, as short
// strings ("+text" inserted, "cut:N:shown", "send:bytes" with the bytes a
// character each, "enter" for an Enter, "end", "interrupt"), and the line
// left.
function edit(keys) {
    const editor = new LineEditor();
    const did = [];
    for (const key of keys) {
        for (const effect of editor.input(key)) {
            if (effect.type === 'insert') did.push(`+${effect.shown}`);
            else if (effect.type === 'cut') did.push(`cut:${effect.length}:${effect.shown}`);
            else if (effect.type === 'send')
                did.push(`${effect.enter ? 'enter' : 'send'}:${Buffer.from(effect.bytes).toString('latin1')}`);
            else did.push(effect.type);
        }
    }
    return { did, line: editor.line };
}

test('each key that acts has its action, and every other key goes into the line', () => {
    const cases = [
        ['\r', 'send'],
        ['\n', 'send'],
        ['\x7f', 'erase-character'],
        ['\x08', 'erase-character'],
        ['\x15', 'erase-line'],
        ['\x17', 'erase-word'],
        ['\x04', 'end'],
        ['\x03', 'interrupt'],
        ['\x16', 'literal-next'],
    ];
    assert.deepEqual([...keyActions], cases);
    for (let code = 0; code < 0x100; code++) {
        const key = String.fromCharCode(code);
        if (keyActions.has(key)) continue;
        assert.deepEqual(edit([key]), { did: [`+${key}`], line: key }, `key ${code}`);
    }
});

test('what the keys do to the line, to the program and on the screen', () => {
    const cases = [
        { keys: ['zy', '\r'], did: ['+zy', 'enter:zy\n'], line: '' },
        { keys: ['zy\r\nx'], did: ['+zy', 'enter:zy\n', '+x'], line: 'x' },
        { keys: ['zy\r', '\n', '\n'], did: ['+zy', 'enter:zy\n', 'enter:\n'], line: '' },
        { keys: ['zy\n\r\n'], did: ['+zy', 'enter:zy\n', 'enter:\n'], line: '' },
        { keys: ['zyx', '\x7f', '\b'], did: ['+zyx', 'cut:2:zy', 'cut:1:z'], line: 'z' },
        { keys: ['\x7f', '\x15', '\x17'], did: [], line: '' },
        { keys: ['a\u{1f600}', '\x7f'], did: ['+a\u{1f600}', 'cut:1:a'], line: 'a' },
        { keys: ['\u{1f600}\u{1f600}', '\x7f'], did: ['+\u{1f600}\u{1f600}', 'cut:2:\u{1f600}'], line: '\u{1f600}' },
        { keys: ['one two  ', '\x17'], did: ['+one two  ', 'cut:4:one '], line: 'one ' },
        { keys: ['one\ttwo', '\x17', '\x17'], did: ['+one\ttwo', 'cut:4:one\t', 'cut:0:'], line: '' },
        { keys: ['one two', '\x15', 'x'], did: ['+one two', 'cut:0:', '+x'], line: 'x' },
        { keys: ['zy', '\x04'], did: ['+zy', 'send:zy'], line: '' },
        { keys: ['\x04', '\x04'], did: ['end', 'end'], line: '' },
        { keys: ['zy\x03x'], did: ['+zy', 'interrupt', '+x'], line: 'x' },
        { keys: ['\u00e9\r'], did: ['+\u00e9', 'enter:\u00c3\u00a9\n'], line: '' },
        // Ctrl-V: the next key as it is, in the same insert as the plain keys.
        { keys: ['a\x16\x04b\x16\r\r'], did: ['+a\x04b\r', 'enter:a\x04b\r\n'], line: '' },
        { keys: ['\x16', '\x03', '\x16', '\x16'], did: ['+\x03', '+\x16'], line: '\x03\x16' },
        { keys: ['\x16\ud83d\ude00\r'], did: ['+\u{1f600}', 'enter:\u00f0\u009f\u0098\u0080\n'], line: '' },
        // A lone surrogate from U+DC80 to U+DCFF after Ctrl-V is a byte,
        // shown as U+FFFD; without Ctrl-V it is U+FFFD's bytes.
        { keys: ['\x16\udcff\x16\udc80\r'], did: ['+\ufffd\ufffd', 'enter:\u00ff\u0080\n'], line: '' },
        { keys: ['a\x16\udcffb', '\x7f', '\x7f'], did: ['+a\ufffdb', 'cut:2:a\ufffd', 'cut:1:a'], line: 'a' },
        { keys: ['\udcff\r'], did: ['+\udcff', 'enter:\u00ef\u00bf\u00bd\n'], line: '' },
        { keys: ['\x16\udc7f\r'], did: ['+\udc7f', 'enter:\u00ef\u00bf\u00bd\n'], line: '' },
    ];
    for (const c of cases) assert.deepEqual(edit(c.keys), { did: c.did, line: c.line }, JSON.stringify(c.keys));
});

test('a key split across calls acts as one typed in a single call', () => {
    const whole = 'one\x16\x03 two\r\nthree \x17\x7f\x04\x04';
    const at = edit([whole]);
    for (let cut = 1; cut < whole.length; cut++) {
        const split = edit([whole.slice(0, cut), whole.slice(cut)]);
        const sent = (r) => r.did.filter((d) => !d.startsWith('+') && !d.startsWith('cut'));
        assert.deepEqual(sent(split), sent(at), `cut at ${cut}`);
        assert.equal(split.line, at.line, `cut at ${cut}`);
    }
});
