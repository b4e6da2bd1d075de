// SPDX-License-Identifier: MIT
// The keys that the page takes from the terminal, on a stand-in for xterm's
// terminal that passes each key event to the page's handler as xterm does:
// what the program gets, whether the focus leaves the terminal, and what
// the page says of leaving.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { takeTerminalKeys } from '../site/terminal/terminal-keys.js';

const MODIFIERS = { Control: 'ctrlKey', Shift: 'shiftKey', Alt: 'altKey', Meta: 'metaKey' };

// Presses keys ('Escape', 'Shift+Tab', 'Control+c', 'a'; 'blur' takes the
// focus away) on a terminal with text selected or not. Each key is a
// keydown, with a keydown of each modifier before it; Escape and the keys
// that type, with no modifier, a keypress after it too, as WebKit sends. Returns what the
// program gets (the keys that the terminal is let handle, and what the
// page types), the focus leaving (a Tab not handled, which the browser
// takes), a copy (Ctrl-C not handled) and the page's word of leaving.
function press(keys, { selected = false } = {}) {
    let handler = null;
    const textarea = new EventTarget();
    const terminal = {
        attachCustomKeyEventHandler: (h) => (handler = h),
        hasSelection: () => selected,
        textarea,
    };
    const got = { program: [], leaves: 0, copies: 0, saying: [] };
    takeTerminalKeys(terminal, {
        type: (data) => got.program.push(data),
        onLeaving: (armed) => got.saying.push(armed ? 'Tab leaves' : 'no word'),
    });
    for (const key of keys) {
        if (key === 'blur') {
            textarea.dispatchEvent(new Event('blur'));
            continue;
        }
        const parts = key.split('+');
        const name = parts.pop();
        const flags = Object.fromEntries(parts.map((m) => [MODIFIERS[m], true]));
        for (const m of parts) handler({ type: 'keydown', key: m, ...flags });
        const event = { key: name, ...flags };
        const handled = handler({ type: 'keydown', ...event });
        if (handled) got.program.push(key);
        else if (name === 'Tab') got.leaves++;
        else if (name.toLowerCase() === 'c') got.copies++;
        // A keypress let through types the key that its keydown held back.
        const typing = parts.length === 0 && (name === 'Escape' || name.length === 1);
        if (typing && !handled && handler({ type: 'keypress', ...event })) got.program.push(`${key} by its keypress`);
    }
    return got;
}

const CASES = [
    // Escape then Tab or Shift-Tab: out of the terminal, the program gets nothing.
    { keys: ['Escape', 'Tab'], program: [], leaves: 1, saying: ['Tab leaves', 'no word'] },
    { keys: ['Escape', 'Shift+Tab'], program: [], leaves: 1, saying: ['Tab leaves', 'no word'] },
    // Escape then any other key: the program gets both, in turn.
    { keys: ['Escape', 'a'], program: ['\x1b', 'a'], saying: ['Tab leaves', 'no word'] },
    { keys: ['Escape', 'Enter'], program: ['\x1b', 'Enter'], saying: ['Tab leaves', 'no word'] },
    // A second Escape gives the first, and holds itself.
    {
        keys: ['Escape', 'Escape', 'Tab'],
        program: ['\x1b'],
        leaves: 1,
        saying: ['Tab leaves', 'no word', 'Tab leaves', 'no word'],
    },
    // Tab alone is the program's, and so is Tab once the terminal lost
    // the focus after Escape.
    { keys: ['Tab'], program: ['Tab'] },
    { keys: ['Escape', 'blur', 'Tab'], program: ['Tab'], saying: ['Tab leaves', 'no word'] },
    // Escape with Ctrl, Alt or Meta is the program's.
    { keys: ['Control+Escape', 'Tab'], program: ['Control+Escape', 'Tab'] },
    { keys: ['Alt+Escape'], program: ['Alt+Escape'] },
    { keys: ['Meta+Escape'], program: ['Meta+Escape'] },
    // Ctrl-C copies a selection; without one it is the program's.
    { keys: ['Control+c'], selected: true, program: [], copies: 1 },
    { keys: ['Control+Shift+C'], selected: true, program: [], copies: 1 },
    { keys: ['Control+c'], program: ['Control+c'] },
    { keys: ['Control+Alt+c'], selected: true, program: ['Control+Alt+c'] },
    { keys: ['Meta+Control+c'], selected: true, program: ['Meta+Control+c'] },
    { keys: ['c'], selected: true, program: ['c'] },
];

test('Escape then Tab leaves the terminal, Escape then another key gives the program both, Ctrl-C copies a selection', () => {
    for (const c of CASES) {
        const { program = [], leaves = 0, copies = 0, saying = [] } = c;
        assert.deepEqual(press(c.keys, c), { program, leaves, copies, saying }, c.keys.join(' '));
    }
});
