// SPDX-License-Identifier: MIT
// A swipe on the terminal scrolls its scrollback, on a stand-in for xterm's
// terminal of 10 rows of 20 pixels with 30 rows of scrollback: the rows
// that the terminal shows after a swipe, and whether the page would scroll
// (a move not taken).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { TouchScroll } from '../site/terminal/terminal-touch.js';

const ROWS = 10;
const ROW_HEIGHT = 20;
const SCROLLBACK = 30;

function terminalAt(viewportY) {
    const element = new EventTarget();
    // A passive listener's preventDefault() does nothing, as in a browser.
    const add = element.addEventListener.bind(element);
    const remove = element.removeEventListener.bind(element);
    const listeners = new Map();
    element.addEventListener = (type, listener, { passive = false } = {}) => {
        const heard = (event) => listener(passive ? Object.assign(event, { preventDefault() {} }) : event);
        listeners.set(listener, heard);
        add(type, heard);
    };
    element.removeEventListener = (type, listener) => remove(type, listeners.get(listener));
    element.querySelector = (selector) =>
        selector === '.xterm-screen' ? { getBoundingClientRect: () => ({ height: ROWS * ROW_HEIGHT }) } : null;
    const buffer = { viewportY, baseY: SCROLLBACK };
    return {
        element,
        rows: ROWS,
        buffer: { active: buffer },
        scrollLines(n) {
            buffer.viewportY = Math.max(0, Math.min(SCROLLBACK, buffer.viewportY + n));
        },
    };
}

const touch = (type, ...ys) =>
    Object.assign(new Event(type, { cancelable: true }), { touches: ys.map((clientY) => ({ clientY })) });

// A finger put down at each swipe's first height and moved through the
// rest ('two' puts a second finger down at the first), on a terminal whose
// top row is scrollback row `from` (30: at the prompt). Returns the top row
// then, and the moves of the finger that the page would scroll by.
function swipe(from, swipes, { dispose = false } = {}) {
    const terminal = terminalAt(from);
    const addon = new TouchScroll();
    addon.activate(terminal);
    if (dispose) addon.dispose();
    let pageMoves = 0;
    for (const ys of swipes) {
        const two = ys[0] === 'two';
        const [start, ...moves] = two ? ys.slice(1) : ys;
        terminal.element.dispatchEvent(touch('touchstart', ...(two ? [start, start] : [start])));
        let last = start;
        for (const at of moves) {
            // [y, y] is a second finger down too.
            const fingers = Array.isArray(at) ? at : two ? [at, at] : [at];
            const move = touch('touchmove', ...fingers);
            terminal.element.dispatchEvent(move);
            if (!move.defaultPrevented && fingers[0] !== last) pageMoves++;
            last = fingers[0];
        }
        terminal.element.dispatchEvent(touch('touchend'));
    }
    return { top: terminal.buffer.active.viewportY, pageMoves };
}

const CASES = [
    // Down by 3 rows at the prompt: 3 rows of scrollback come into sight.
    { what: 'a swipe down at the prompt', from: 30, swipes: [[100, 130, 160]], top: 27 },
    // Up at the prompt, or down at the top of the scrollback: the page's.
    { what: 'a swipe up at the prompt', from: 30, swipes: [[160, 100]], top: 30, pageMoves: 1 },
    { what: 'a swipe down at the top', from: 0, swipes: [[100, 160]], top: 0, pageMoves: 1 },
    { what: 'a swipe up in the scrollback', from: 10, swipes: [[160, 100]], top: 13 },
    // A row scrolls once the finger has moved a row's height, not before.
    { what: 'moves of less than a row', from: 30, swipes: [[100, 107, 114, 119]], top: 30 },
    { what: 'moves adding up to a row', from: 30, swipes: [[100, 107, 114, 121]], top: 29 },
    { what: 'a swipe of a row and a bit', from: 30, swipes: [[100, 121]], top: 29 },
    { what: 'a swipe up of a row and a bit', from: 10, swipes: [[121, 100]], top: 11 },
    // What one swipe moved short of a row is not carried into the next.
    {
        what: 'two swipes of most of a row',
        from: 30,
        swipes: [
            [100, 115],
            [100, 115],
        ],
        top: 30,
    },
    // A swipe taken stays the terminal's as it turns back, past the prompt too.
    { what: 'a swipe down and back up', from: 30, swipes: [[100, 160, 100, 40]], top: 30 },
    // Not moving at first decides nothing.
    { what: 'a swipe that rests, then goes down', from: 30, swipes: [[100, 100, 140]], top: 28 },
    // A finger's first pixel decides, and the last row of scrollback is
    // reached as any other.
    { what: 'a swipe up in the scrollback, a pixel first', from: 10, swipes: [[160, 159, 99]], top: 13 },
    { what: 'a swipe down a row short of the top', from: 1, swipes: [[100, 140]], top: 0 },
    // Two fingers (a pinch) are the page's, from the first or once the second is down.
    { what: 'two fingers', from: 30, swipes: [['two', 100, 160]], top: 30, pageMoves: 1 },
    {
        what: 'a second finger during a swipe',
        from: 30,
        swipes: [[100, 130, [160, 160], [190, 190]]],
        top: 29,
        pageMoves: 2,
    },
    { what: 'disposed', from: 30, swipes: [[100, 160]], dispose: true, top: 30, pageMoves: 1 },
];

test("a swipe scrolls the terminal's scrollback with the finger, and is the page's where the scrollback cannot go", () => {
    for (const c of CASES) {
        assert.deepEqual(swipe(c.from, c.swipes, c), { top: c.top, pageMoves: c.pageMoves ?? 0 }, c.what);
    }
});
