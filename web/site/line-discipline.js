// SPDX-License-Identifier: MIT
// The terminal's line editing, as a terminal in canonical mode does it: what
// is typed is echoed and kept until Enter, which sends the line and its
// newline to the program; Backspace erases a character, Ctrl-U the line and
// Ctrl-W a word; Ctrl-D sends the line without a newline, or, on an empty
// line, ends the input; Ctrl-C interrupts the program; Ctrl-V takes the next
// character as it is. Pasted text comes in as if typed, CR LF as one Enter.
// Every other character, control characters included, goes into the line:
// the program gets its UTF-8 bytes. After Ctrl-V, a lone surrogate from
// U+DC80 to U+DCFF, which no keyboard gives, stands for the one byte from
// 0x80 to 0xFF that is no character's UTF-8 (as Python's surrogateescape
// has it), so that any word can be typed; it shows as U+FFFD, as the
// program's own output of that byte does.
//
// Erasing asks the terminal where the erased text began, and draws the line
// again from there: the terminal alone knows how wide each character is.
import { visible } from './display.js';

// eslint-disable-next-line no-control-regex -- the control keys are what it finds
const special = /[\r\n\x7f\x08\x15\x17\x04\x03\x16]/;
const encoder = new TextEncoder();
const isRawByte = (ch) => ch.length === 1 && ch >= '\udc80' && ch <= '\udcff';

// The bytes of text whose characters at the positions `raw` are bytes.
function encode(text, raw) {
    if (raw.length === 0) return encoder.encode(text);
    const parts = [];
    let from = 0;
    for (const at of raw) {
        parts.push(encoder.encode(text.slice(from, at)), [text.charCodeAt(at) - 0xdc00]);
        from = at + 1;
    }
    parts.push(encoder.encode(text.slice(from)));
    const bytes = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));
    let k = 0;
    for (const part of parts) {
        bytes.set(part, k);
        k += part.length;
    }
    return bytes;
}

// Back from the cursor to an earlier place on the screen, then erase all
// from there on. A place gone from the scrollback is not reached.
function eraseFrom(cursor, place) {
    if (place.marker.isDisposed) return '';
    const up = cursor.y - (place.marker.line + place.below);
    return (up > 0 ? `\x1b[${up}A` : '') + `\x1b[${place.x + 1}G\x1b[J`;
}

// screen: where the line is echoed (see screen.js); send(bytes): gives the
// program a line; end(): ends its input; interrupt(): stops it.
export function createLineDiscipline({ screen, send, end, interrupt }) {
    let line = '';
    // The positions in the line of the characters that stand for bytes.
    let raw = [];
    // The line as it was echoed, a piece of text at a time, each with the
    // place on the screen where it began once it is drawn: the row's
    // marker, `below` it 0 or 1 rows, and the column.
    let pieces = [];
    // The markers of the line, let go once it is done.
    let markers = [];
    // Whether the last character was a CR (a LF right after it is the same
    // Enter), and whether the next one is taken as it is.
    let afterCr = false;
    let literalNext = false;

    // Text as the terminal shows it, a byte of the line as U+FFFD.
    const draw = (text) => visible(raw.length > 0 ? text.replace(/[\udc80-\udcff]/gu, '\ufffd') : text);

    // Echoes text as a new piece of the line, on a line of its own when
    // `newLine` is set and the cursor is not at the start of one.
    function echo(text, newLine = false) {
        const shown = draw(text);
        const piece = { text, place: null, writes: screen.writes };
        const lineMarkers = markers;
        pieces.push(piece);
        screen.atCursor((cursor) => {
            const broken = newLine && cursor.x > 0;
            // A cursor past the last column writes on the next row.
            const wraps = broken || cursor.x >= cursor.columns;
            const marker = cursor.mark();
            lineMarkers.push(marker);
            piece.place = { marker, below: wraps ? 1 : 0, x: wraps ? 0 : cursor.x };
            return (broken ? '\r\n' : '') + shown;
        });
    }

    // The line is done with: its places are let go once all is drawn.
    function forget() {
        const done = markers;
        line = '';
        raw = [];
        pieces = [];
        markers = [];
        screen.atCursor(() => done.forEach((marker) => marker.dispose()));
    }

    function insert(text) {
        line += text;
        echo(text);
    }

    // Cuts the line to its first `length` characters, on the screen too.
    // The program's output may have come after what is cut: then the part
    // kept is shown again beneath it, as the line now reads.
    function cutTo(length) {
        if (length >= line.length) return;
        line = line.slice(0, length);
        while (raw.length > 0 && raw.at(-1) >= length) raw.pop();
        let k = 0;
        let rest = length;
        while (rest >= pieces[k].text.length) rest -= pieces[k++].text.length;
        const piece = pieces[k];
        if (piece.writes !== screen.writes) {
            pieces = [];
            echo(line, true);
            return;
        }
        const kept = piece.text.slice(0, rest);
        const shown = draw(kept);
        piece.text = kept;
        pieces.length = rest > 0 ? k + 1 : k;
        screen.atCursor((cursor) => eraseFrom(cursor, piece.place) + shown);
    }

    function eraseLast() {
        const code = line.charCodeAt(line.length - 1);
        const before = line.charCodeAt(line.length - 2);
        const pair = code >= 0xdc00 && code <= 0xdfff && before >= 0xd800 && before <= 0xdbff;
        cutTo(line.length - (pair ? 2 : 1));
    }

    function flushLine(ending) {
        send(encode(line + ending, raw));
        forget();
    }

    function control(ch) {
        switch (ch) {
            case '\r':
            case '\n':
                if (ch === '\n' && afterCr) break;
                screen.write('\r\n');
                flushLine('\n');
                break;
            case '\x7f':
            case '\x08':
                if (line !== '') eraseLast();
                break;
            case '\x15':
                cutTo(0);
                break;
            case '\x17':
                cutTo(line.replace(/\S*\s*$/u, '').length);
                break;
            case '\x04':
                if (line === '') end();
                else flushLine('');
                break;
            case '\x03':
                screen.write('^C\r\n');
                forget();
                interrupt();
                break;
            case '\x16':
                literalNext = true;
                break;
        }
        afterCr = ch === '\r';
    }

    return {
        // Takes what the terminal sends: a key, or a whole paste.
        input(data) {
            // What goes into the line, plain and taken as it is, is echoed
            // at once up to the next key that acts: a word of many Ctrl-V
            // keys is one piece, not one a character.
            let text = '';
            const flush = () => {
                if (text === '') return;
                afterCr = false;
                insert(text);
                text = '';
            };
            while (data !== '') {
                if (literalNext) {
                    const ch = String.fromCodePoint(data.codePointAt(0));
                    literalNext = false;
                    afterCr = false;
                    if (isRawByte(ch)) raw.push(line.length + text.length);
                    text += ch;
                    data = data.slice(ch.length);
                    continue;
                }
                const at = data.search(special);
                text += at < 0 ? data : data.slice(0, at);
                if (at < 0) break;
                if (data[at] !== '\x16') flush();
                control(data[at]);
                data = data.slice(at + 1);
            }
            flush();
        },
    };
}
