// SPDX-License-Identifier: MIT
// The terminal's line editing, as a terminal in canonical mode does it: what
// is typed is echoed and kept until Enter, which sends the line and its
// newline to the program; Backspace erases a character, Ctrl-U the line and
// Ctrl-W a word; Ctrl-D sends the line without a newline, or, on an empty
// line, ends the input; Ctrl-C interrupts the program; Ctrl-V takes the next
// character as it is. Pasted text comes in as if typed, CR LF as one Enter.
// Every other character, control characters included, goes into the line:
// the program gets its UTF-8 bytes.
import { advance, visible, width } from './display.js';

// eslint-disable-next-line no-control-regex -- the control keys are what it finds
const special = /[\r\n\x7f\x08\x15\x17\x04\x03\x16]/;
const encoder = new TextEncoder();

// echo(text): shows text on the terminal; send(bytes): gives the program a
// line; end(): ends its input; interrupt(): stops it.
export function createLineDiscipline({ echo, send, end, interrupt }) {
    let line = '';
    // The column at which the line began, and whether the last character
    // was a CR (a LF right after it is the same Enter).
    let startColumn = 0;
    let column = 0;
    let afterCr = false;
    let literalNext = false;

    function insert(text) {
        if (line === '') startColumn = column;
        line += text;
        echo(visible(text));
        column = advance(column, text);
    }

    // The columns that the line's last character takes on the screen.
    function lastWidth(last) {
        if (last !== '\t') return width(last);
        return column - advance(startColumn, line.slice(0, line.length - last.length));
    }

    function eraseLast() {
        if (line === '') return;
        const code = line.charCodeAt(line.length - 1);
        const last = code >= 0xdc00 && code <= 0xdfff && line.length > 1 ? line.slice(-2) : line.slice(-1);
        const n = lastWidth(last);
        line = line.slice(0, line.length - last.length);
        column -= n;
        if (last === '\t') echo('\b'.repeat(n));
        else echo('\b'.repeat(n) + ' '.repeat(n) + '\b'.repeat(n));
    }

    function eraseWord() {
        while (line !== '' && /\s$/.test(line)) eraseLast();
        while (line !== '' && !/\s$/.test(line)) eraseLast();
    }

    function flushLine(ending) {
        send(encoder.encode(line + ending));
        line = '';
    }

    function control(ch) {
        switch (ch) {
            case '\r':
            case '\n':
                if (ch === '\n' && afterCr) break;
                echo('\r\n');
                column = 0;
                flushLine('\n');
                break;
            case '\x7f':
            case '\x08':
                eraseLast();
                break;
            case '\x15':
                while (line !== '') eraseLast();
                break;
            case '\x17':
                eraseWord();
                break;
            case '\x04':
                if (line === '') end();
                else flushLine('');
                break;
            case '\x03':
                echo('^C\r\n');
                column = 0;
                line = '';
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
            while (data !== '') {
                if (literalNext) {
                    const ch = String.fromCodePoint(data.codePointAt(0));
                    literalNext = false;
                    afterCr = false;
                    insert(ch);
                    data = data.slice(ch.length);
                    continue;
                }
                const at = data.search(special);
                const plain = at < 0 ? data : data.slice(0, at);
                if (plain !== '') {
                    afterCr = false;
                    insert(plain);
                }
                if (at < 0) break;
                control(data[at]);
                data = data.slice(at + 1);
            }
        },
        // Notes text that the program showed, to know where the line starts.
        output(text) {
            column = advance(column, text);
        },
        // Forgets the line, for a new run.
        reset() {
            line = '';
            column = 0;
            afterCr = false;
            literalNext = false;
        },
    };
}
