// SPDX-License-Identifier: MIT
// The screen's queue on a real terminal without a screen (xterm's headless
// build): a long output, given faster than the terminal draws it, leaves
// the terminal exactly as all of it written at once does, though the lines
// that scroll past the top of its scrollback are never given to it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import xterm from '@xterm/headless';
import { visible } from '../site/terminal/display.js';
import { createScreen, measureText, unseenStart, unseenTexts } from '../site/terminal/screen.js';

const newTerminal = ({ columns, rows, scrollback }) =>
    new xterm.Terminal({ cols: columns, rows, scrollback, convertEol: true, allowProposedApi: true });

// Every cell of the terminal, its attributes, which rows are wrapped, and
// the cursor.
function snapshot(terminal) {
    const buffer = terminal.buffer.active;
    const rows = [];
    const cell = buffer.getNullCell();
    for (let y = 0; y < buffer.length; y++) {
        const line = buffer.getLine(y);
        let row = line.isWrapped ? '+' : '|';
        for (let x = 0; x < terminal.cols; x++) {
            line.getCell(x, cell);
            row += `${cell.getChars()}/${cell.getWidth()}/${cell.getFgColorMode()}:${cell.getFgColor()}`;
            row += `${cell.isInverse() ? 'i' : ''}${cell.isBold() ? 'b' : ''} `;
        }
        rows.push(row);
    }
    return { rows, cursor: [buffer.cursorX, buffer.cursorY, buffer.baseY] };
}

// The program's output as the page gives it: lines of all widths, some
// wider than the terminal, with wide characters and control characters in
// caret form, standard error in red across its lines, and a prompt at the
// end; in texts of `perText` lines, each text but the first starting
// `split` characters into its first line.
function output(lines, perText, split = 0) {
    const texts = [];
    let text = '';
    for (let k = 0; k < lines; k++) {
        let line = visible(`${k}: line ${'ab\u4e2d'.repeat(k % 13)}${k % 7 === 0 ? '\x01' : ''}\n`);
        if (k % 97 === 50) line += '\x1b[31m\r\n\x1b[1m[standard error]\x1b[22m two\nlines\x1b[39m';
        if (k % perText === 0 && k > 0) {
            texts.push(text + line.slice(0, split));
            line = line.slice(split);
            text = '';
        }
        text += line;
    }
    texts.push(text + 'what pattern are you searching for? ');
    return texts;
}

// The texts written at once to one terminal, and through a screen to
// another: what each ends showing (see snapshot), and all that the screen
// gave its terminal.
async function drawnBoth(size, texts) {
    const reference = newTerminal(size);
    await new Promise((resolve) => reference.write(texts.join(''), resolve));
    const terminal = newTerminal(size);
    let given = '';
    const write = terminal.write.bind(terminal);
    terminal.write = (data, callback) => {
        given += data;
        write(data, callback);
    };
    const screen = createScreen(terminal);
    for (const text of texts) screen.write(text);
    await new Promise((resolve) => screen.atCursor(resolve));
    const shown = { drawn: snapshot(terminal), reference: snapshot(reference), given };
    terminal.dispose();
    reference.dispose();
    return shown;
}

test('a long output ends on the terminal as if all of it were drawn, the lines that scroll away skipped', async () => {
    const cases = [
        { columns: 20, rows: 6, scrollback: 20, lines: 3000, perText: 50 },
        { columns: 20, rows: 6, scrollback: 20, lines: 3000, perText: 1 },
        { columns: 20, rows: 6, scrollback: 20, lines: 3000, perText: 1, split: 3 },
        { columns: 80, rows: 6, scrollback: 20, lines: 3000, perText: 1, split: 3 },
        { columns: 7, rows: 4, scrollback: 0, lines: 2000, perText: 30, split: 5 },
        { columns: 40, rows: 10, scrollback: 100, lines: 5000, perText: 200 },
        // Texts of more lines than the terminal keeps: their starts skipped.
        { columns: 20, rows: 6, scrollback: 20, lines: 3000, perText: 3000 },
        { columns: 20, rows: 6, scrollback: 20, lines: 3000, perText: 500, split: 3 },
    ];
    for (const c of cases) {
        const texts = output(c.lines, c.perText, c.split);
        const whole = texts.join('');
        const { drawn, reference, given } = await drawnBoth(c, texts);
        const what = JSON.stringify(c);
        assert.deepEqual(drawn, reference, what);
        assert.ok(given.length < whole.length / 2, `${what}: the terminal was given ${given.length} characters`);
        // The first lines, which a screen reader hears, are always drawn.
        const firstLines = whole.split('\n').slice(0, 21).join('\n');
        assert.ok(given.startsWith(firstLines), `${what}: the first lines were not drawn`);
    }
});

// The program's report of a long word after a long trace: the line given
// in three texts, as the program writes it, and wrapped onto more rows
// than the terminal keeps, or fewer; with characters of two columns, or a
// control character.
test('a long line after a long output ends on the terminal as if all were drawn, the lines it hides skipped', async () => {
    const size = { columns: 20, rows: 6, scrollback: 20 };
    const word = (length, extra = '') => 'a'.repeat(length) + extra;
    const cases = [
        { word: word(1000), fewer: true },
        { word: word(300), fewer: false },
        { word: word(1000, '\u4e2d'.repeat(100)), fewer: true },
        { word: visible(word(500, '\x01') + word(500)), fewer: false },
    ];
    for (const c of cases) {
        const trace = output(600, 40);
        trace.pop();
        const texts = [
            ...trace,
            'search(): performed 6 compares.\n** No match found: could not find pattern ab',
            ` in text ${c.word}`,
            '\n\nwhat pattern are you searching for? ',
        ];
        const { drawn, reference, given } = await drawnBoth(size, texts);
        const what = JSON.stringify(c.word.slice(-20));
        assert.deepEqual(drawn, reference, what);
        // The trace's last line is skipped when the long line hides it.
        const lastLine = trace.at(-1).split('\n').at(-2);
        const traceDrawn = given.includes(`${lastLine}\n`);
        assert.equal(traceDrawn, !c.fewer, `${what}: the trace's last line was ${traceDrawn ? '' : 'not '}drawn`);
    }
});

test('a step waits for what came before it, which is drawn or skipped as if the step were not there', async () => {
    const size = { columns: 20, rows: 6, scrollback: 20 };
    const before = output(1000, 40);
    const afterwards = output(30, 10);

    const reference = newTerminal(size);
    await new Promise((resolve) => reference.write(before.join('') + 'typed' + afterwards.join(''), resolve));

    const terminal = newTerminal(size);
    const screen = createScreen(terminal);
    for (const text of before) screen.write(text);
    let place = null;
    screen.atCursor((cursor) => {
        place = { x: cursor.x, y: cursor.y };
        return 'typed';
    });
    for (const text of afterwards) screen.write(text);
    await new Promise((resolve) => screen.atCursor(resolve));

    assert.deepEqual(snapshot(terminal), snapshot(reference));
    // The step saw the cursor after all the text before it.
    const prompt = 'what pattern are you searching for? ';
    assert.deepEqual(place, { x: prompt.length % size.columns, y: place.y });
    terminal.dispose();
    reference.dispose();
});

// Writes longer than the terminal's piece of 64 KiB, with a colour that is
// set before the cut and reset after it, an escape sequence or a character
// of two UTF-16 units astride the cut, followed by no more lines, a few, or
// more than the terminal keeps, in one write or in many. The terminal ends
// as if all were written at once: the rest of a cut write, in the colour
// set before the cut, is never skipped whole.
test('a write cut at 64 KiB is drawn to its end, in its colours, whatever follows it', async () => {
    const cut = 1 << 16;
    const size = { columns: 20, rows: 4, scrollback: 10 };
    // Lines of 10 bytes up to `at`, then `astride`, then more lines.
    const long = (at, astride) => {
        const lines = 'abcdefghi\n'.repeat(Math.ceil(at / 10)).slice(0, at);
        return lines + astride + '\n' + 'klmnopqrs\n'.repeat(20);
    };
    const red = '\x1b[31m';
    const plain = '\x1b[39m';
    const bigs = [];
    for (let at = cut - 5; at <= cut; at++) {
        bigs.push(red + long(at - red.length, 'x') + plain); // red from the start, reset past the cut
        bigs.push(long(at, `${red}red${plain}`)); // the escape sequences astride
        bigs.push(long(at, '\u{1f600}\u4e2d') + red + 'end' + plain);
    }
    const followers = [[], ['after '.repeat(5) + '\n'.repeat(40)], Array(60).fill('one line\n')];
    for (const big of bigs) {
        for (const after of followers) {
            const texts = [big, ...after, 'what pattern are you searching for? '];
            const reference = newTerminal(size);
            await new Promise((resolve) => reference.write(texts.join(''), resolve));
            const terminal = newTerminal(size);
            const screen = createScreen(terminal);
            for (const text of texts) screen.write(text);
            await new Promise((resolve) => screen.atCursor(resolve));
            assert.deepEqual(snapshot(terminal), snapshot(reference), JSON.stringify(big.slice(cut - 10, cut + 10)));
            terminal.dispose();
            reference.dispose();
        }
    }
});

test('the texts skipped are those followed by as many rows as the terminal keeps', () => {
    const lines = (n) => '\n'.repeat(n);
    const y = (n) => 'y'.repeat(n);
    // [texts waiting, rows kept, columns, texts skipped]
    const cases = [
        [[], 10, 80, 0],
        [[lines(100)], 10, 80, 0],
        [[lines(5), lines(5)], 10, 80, 0],
        [[lines(5), lines(10)], 10, 80, 1],
        [[lines(5), lines(9)], 10, 80, 0],
        [[lines(5), lines(5), lines(5)], 10, 80, 1],
        [[lines(5), lines(5), lines(5), lines(5)], 10, 80, 2],
        [['', '', lines(10)], 10, 80, 2],
        [['', '', lines(9)], 10, 80, 0],
        [[lines(30), '\n', '\n', '\n'], 3, 80, 1],
        [['\n', '\n', '\n', '\n', '\n', '\n'], 3, 80, 3],
        [['\n', '\n', '\n', '\n', '\n', '\n'], 0, 80, 5],
        [[lines(1000), ''], 1, 80, 0],
        [[lines(1000), lines(2), ''], 1, 80, 1],
        // Rows that long lines wrap onto: a line after a line feed, within
        // a text or on across texts (20, 30 and 3 columns on 10: 5 more).
        [['x\n', `\n${y(300)}`], 30, 10, 1],
        [['x\n', `\n${y(300)}`], 31, 10, 0],
        [['x\n', `\n${y(300)}\nend`], 31, 10, 1],
        [['x\n', `a\n${y(20)}`, y(30), 'end'], 6, 10, 1],
        [['x\n', `a\n${y(20)}`, y(30), 'end'], 7, 10, 0],
        // The line before the first line feed after a text: it starts
        // where the cursor is, which skipping changes.
        [['x\n', `${y(300)}\n`], 2, 10, 0],
        [['x\n', y(300), '\n'], 2, 10, 0],
        // A line of 300 in one wider: no rows more.
        [['x\n', `\n${y(300)}`], 2, 300, 0],
        // Characters that take no column, or may take two, count as none,
        // and a line with other controls as none at all; a tab as none.
        [['x\n', `\n${'\u4e2d'.repeat(300)}`], 2, 10, 0],
        [['x\n', `\n${y(300)}\x1b[7m^A\x1b[27m`], 2, 10, 0],
        [['x\n', `\n${y(300)}\r`], 2, 10, 0],
        [['x\n', `\n\t${y(300)}`], 30, 10, 1],
    ];
    for (const [texts, keep, columns, skipped] of cases)
        assert.equal(
            unseenTexts(texts.map(measureText), keep, columns),
            skipped,
            JSON.stringify([texts, keep, columns]),
        );
});

test('the start of a text skipped is up to the line feed after which the terminal keeps it all', () => {
    const red = '\x1b[31m';
    const plain = '\x1b[39m';
    // [text, rows after it, rows kept, {end, lines, attributes} or null]
    const cases = [
        ['a\nb\nc\nd\n', 0, 2, { end: 4, lines: 2, attributes: '' }],
        ['a\nb\nc\nd\n', 0, 4, null],
        ['a\nb\nc\nd', 1, 2, { end: 4, lines: 2, attributes: '' }],
        ['a\nb\nc\nd\n', 5, 3, { end: 8, lines: 4, attributes: '' }],
        ['abc', 5, 3, null],
        // The attributes set in the start are kept for the rest.
        [`${red}a\nb${plain}\nc\nd`, 0, 1, { end: 14, lines: 2, attributes: red + plain }],
        [`${red}a\nb\nc${plain}`, 0, 1, { end: 7, lines: 1, attributes: red }],
        // A start that moves the cursor is drawn.
        ['\x1b[2Aa\nb\nc', 0, 1, null],
        ['a\x1b[3G\nb\nc', 0, 1, null],
    ];
    for (const [text, after, keep, start] of cases) {
        const lines = text.split('\n').length - 1;
        assert.deepEqual(unseenStart(text, lines, after, keep), start, JSON.stringify([text, after, keep]));
    }
});

// A text start, then what is done at it; what the terminal shows after.
test('rewriting from a text start erases what was shown from it on, unless other text came after it', async () => {
    const cases = [
        { did: ['start', 'rewrite:abc'], shown: 'what? abc', rewrote: [true] },
        { did: ['start', 'rewrite:abc', 'rewrite:x'], shown: 'what? x', rewrote: [true, true] },
        { did: ['start', 'rewrite:abc', 'rewrite:'], shown: 'what?', rewrote: [true, true] },
        { did: ['start', 'rewrite:abc', 'write:out', 'rewrite:x'], shown: 'what? abcout', rewrote: [true, false] },
        // Across rows: the start at the last column, and text that wraps.
        {
            did: ['write:12345678901234', 'start', 'rewrite:abcdefghij', 'rewrite:z'],
            shown: 'what? 12345678901234|z',
            rewrote: [true, true],
        },
        {
            did: ['write:1234567890123', 'start', 'rewrite:abcdefghij', 'rewrite:z'],
            shown: 'what? 1234567890123z',
            rewrote: [true, true],
        },
        { did: ['write:ab', 'row', 'rewrite:cd'], shown: 'what? ab|cd', rewrote: [true] },
        { did: ['write:ab\n', 'row', 'rewrite:cd'], shown: 'what? ab|cd', rewrote: [true] },
        { did: ['write:ab', 'row', 'rewrite:cd', 'rewrite:e'], shown: 'what? ab|e', rewrote: [true, true] },
    ];
    for (const c of cases) {
        const terminal = newTerminal({ columns: 20, rows: 6, scrollback: 100 });
        const screen = createScreen(terminal);
        screen.write('what? ');
        let start = null;
        const rewrote = [];
        for (const step of c.did) {
            const [what, text] = step.split(/:(.*)/su);
            if (what === 'start' || what === 'row') start = screen.textStart({ ownRow: what === 'row' });
            else if (what === 'rewrite') rewrote.push(screen.rewrite(start, text));
            else screen.write(text);
        }
        await new Promise((resolve) => screen.atCursor(resolve));
        const buffer = terminal.buffer.active;
        const rows = [];
        for (let y = 0; y < buffer.length; y++) rows.push(buffer.getLine(y).translateToString(true).trimEnd());
        while (rows.at(-1) === '') rows.pop();
        assert.deepEqual({ shown: rows.join('|'), rewrote }, { shown: c.shown, rewrote: c.rewrote }, c.did.join(' '));
        terminal.dispose();
    }
});
