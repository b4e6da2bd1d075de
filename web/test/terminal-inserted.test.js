// SPDX-License-Identifier: MIT
// Inserted text: what the add-on types for the text area's events, as each
// engine sends them for a key press, a composition, a paste, and text that
// comes with no key press (a suggestion, a correction, dictation).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { InsertedText, keysForChange } from '../site/terminal/terminal-inserted.js';

// The terminal's text area, and what the add-on types into the terminal.
function attach(value = '', screenReaderMode = true) {
    const textarea = Object.assign(new EventTarget(), { value });
    const typed = [];
    // The terminal's onData, which tells of what it sends, this add-on's
    // input too.
    const listeners = new Set();
    const terminal = {
        textarea,
        options: { screenReaderMode },
        input(data, wasUserInput) {
            typed.push([data, wasUserInput]);
            for (const listener of listeners) listener(data);
        },
        onData(listener) {
            listeners.add(listener);
            return { dispose: () => listeners.delete(listener) };
        },
    };
    const addon = new InsertedText();
    addon.activate(terminal);
    // What the terminal sends of itself (a key's text, a composition's).
    textarea.sends = (data) => listeners.forEach((listener) => listener(data));
    return { textarea, typed, addon };
}

class TextAreaEvent extends Event {
    constructor(type, fields) {
        super(type);
        Object.assign(this, { isComposing: false, ...fields });
    }
}

// Steps: [type, fields], or a string, the text area's new text (which the
// engine sets between beforeinput and input), or 'later', a task later, or
// {sends}, what the terminal sends of itself.
async function play(textarea, steps) {
    for (const step of steps) {
        if (step === 'later') await new Promise((resolve) => setTimeout(resolve));
        else if (step.sends) textarea.sends(step.sends);
        else if (typeof step === 'string') textarea.value = step;
        else textarea.dispatchEvent(new TextAreaEvent(...step));
    }
}

const insert = (inputType, value, data, more = {}) => [
    ['beforeinput', { inputType, data, ...more }],
    value,
    ['input', { inputType, data, ...more }],
];
const key = (k, keyCode = 65) => ['keydown', { key: k, keyCode }];
const up = ['keyup', {}];

const CASES = [
    {
        what: 'a key press: the terminal sends its text',
        steps: [key('a'), ...insert('insertText', 'a', 'a'), up],
        typed: [],
    },
    {
        what: 'a word inserted with no key (a suggestion, dictation)',
        steps: insert('insertText', 'zy', 'zy'),
        typed: ['zy'],
    },
    {
        what: 'a suggestion that completes a word typed by keys',
        start: 'xyz',
        steps: insert('insertReplacementText', 'xyzzy', 'xyzzy'),
        typed: ['zy'],
    },
    {
        what: 'a correction: the characters replaced erased first',
        start: 'teh',
        steps: insert('insertReplacementText', 'the', 'the'),
        typed: ['\x7f\x7fhe'],
    },
    {
        what: 'a correction as the space that ends the word is pressed',
        start: 'teh',
        steps: [
            key(' ', 32),
            ...insert('insertText', 'teh ', ' '),
            ...insert('insertReplacementText', 'the ', 'the'),
            up,
        ],
        typed: ['\x7f\x7f\x7fhe '],
    },
    {
        what: 'a character of two surrogates replaced: one Backspace',
        start: 'a😀',
        steps: insert('insertReplacementText', 'a😁', '😁'),
        typed: ['\x7f😁'],
    },
    {
        what: "a composition (an IME, a phone keyboard's word in progress): the terminal sends it",
        steps: [
            ['compositionstart', {}],
            ['keydown', { key: 'Process', keyCode: 229, isComposing: true }],
            ...insert('insertCompositionText', 'é', 'é', { isComposing: true }),
            ['compositionend', { data: 'é' }],
            // Firefox's last input comes after compositionend.
            ...insert('insertText', 'é', 'é'),
            'later',
            up,
        ],
        typed: [],
    },
    {
        what: 'a key pressed while an IME is on: the terminal reads it from the text area',
        steps: [key('Process', 229), ...insert('insertText', '1', '1'), up],
        typed: [],
    },
    {
        what: 'a correction while an IME key is down: the terminal reads it from the text area',
        start: 'teh',
        steps: [key('Process', 229), ...insert('insertReplacementText', 'the', 'the'), up],
        typed: [],
    },
    {
        what: 'an insertion that says it is composed, its composition unseen: the terminal sends it',
        steps: insert('insertText', 'é', 'é', { isComposing: true }),
        typed: [],
    },
    {
        what: 'after a composition, an insertion with no key is typed',
        steps: [
            ['compositionstart', {}],
            ...insert('insertCompositionText', 'é', 'é', { isComposing: true }),
            ['compositionend', { data: 'é' }],
            'later',
            ...insert('insertText', 'éa', 'a'),
        ],
        typed: ['a'],
    },
    {
        what: 'once the terminal has sent a composition, an insertion right after it is typed',
        steps: [
            ['compositionstart', {}],
            ...insert('insertCompositionText', 'é', 'é', { isComposing: true }),
            ['compositionend', { data: 'é' }],
            { sends: 'é' },
            ...insert('insertText', 'éa', 'a'),
        ],
        typed: ['a'],
    },
    {
        what: 'out of the screen-reader mode, the terminal sends an insertion itself, not a replacement',
        screenReaderMode: false,
        start: 'teh',
        steps: [...insert('insertText', 'tehzy', 'zy'), ...insert('insertReplacementText', 'thezy', 'the')],
        typed: ['\x7f\x7f\x7f\x7fhezy'],
    },
    {
        what: 'a paste: the terminal takes it before the text area does',
        steps: insert('insertFromPaste', 'zy', 'zy'),
        typed: [],
    },
    {
        what: 'a key whose keyup went elsewhere (the focus moved): the next insertion is typed',
        steps: [key('a'), ['blur', {}], ...insert('insertText', 'zy', 'zy')],
        typed: ['zy'],
    },
    {
        what: 'insertions with no beforeinput (as execCommand makes them in Chromium and Firefox)',
        start: 'xz',
        steps: [
            'xy',
            ['input', { inputType: 'insertText', data: 'y' }],
            'xyz',
            ['input', { inputType: 'insertText', data: 'z' }],
        ],
        typed: ['\x7fy', 'z'],
    },
    {
        what: 'after Enter, which the terminal takes and empties the text area for',
        start: 'zy',
        steps: [key('Enter', 13), '', up, ...insert('insertText', 'a', 'a')],
        typed: ['a'],
    },
];

describe('inserted text', () => {
    for (const c of CASES) {
        test(c.what, async () => {
            const { textarea, typed } = attach(c.start, c.screenReaderMode);
            await play(textarea, c.steps);
            assert.deepEqual(
                typed,
                c.typed.map((data) => [data, true]),
            );
        });
    }

    test('disposed, it types nothing', async () => {
        const { textarea, typed, addon } = attach();
        addon.dispose();
        await play(textarea, insert('insertText', 'zy', 'zy'));
        assert.deepEqual(typed, []);
    });

    const CHANGES = [
        ['', 'zy', 'zy'],
        ['zy', 'zy', ''],
        ['xyz', 'xyzzy', 'zy'],
        ['teh', 'the', '\x7f\x7fhe'],
        ['abc', 'a', '\x7f\x7f'],
        ['café', 'cafe', '\x7fe'],
        ['a😀', 'a😁', '\x7f😁'],
        // The first and last characters of two surrogates, a pair never cut.
        ['a\u{10000}', 'a\u{10001}', '\x7f\u{10001}'],
        ['a\u{10fffe}', 'a\u{10ffff}', '\x7f\u{10ffff}'],
    ];
    test('the keys for a change of the text area', () => {
        for (const [before, after, keys] of CHANGES)
            assert.equal(keysForChange(before, after), keys, `${before} → ${after}`);
    });
});
