// SPDX-License-Identifier: MIT
// The line being typed, as a terminal in canonical mode keeps it, apart
// from any screen: what is typed goes into the line until Enter, which
// sends the line and its newline to the program; Backspace erases a
// character, Ctrl-U the line and Ctrl-W a word; Ctrl-D sends the line
// without a newline, or, on an empty line, ends the input; Ctrl-C drops the
// line and interrupts the program; Ctrl-V takes the next character as it
// is. Pasted text comes in as if typed, CR LF as one Enter. Every other
// character, control characters included, goes into the line: the program
// gets its UTF-8 bytes. After Ctrl-V, a lone surrogate from U+DC80 to
// U+DCFF, which no keyboard gives, stands for the one byte from 0x80 to
// 0xFF that is no character's UTF-8 (as Python's surrogateescape has it),
// so that any word can be typed; it shows as U+FFFD, as the program's own
// output of that byte does.

// What each key that acts does; every other key goes into the line.
export const keyActions = new Map([
    ['\r', 'send'],
    ['\n', 'send'],
    ['\x7f', 'erase-character'],
    ['\x08', 'erase-character'],
    ['\x15', 'erase-line'],
    ['\x17', 'erase-word'],
    ['\x04', 'end'],
    ['\x03', 'interrupt'],
    ['\x16', 'literal-next'],
]);

// eslint-disable-next-line no-control-regex -- the keys that act are what it finds
const acting = /[\r\n\x7f\x08\x15\x17\x04\x03\x16]/;
const encoder = new TextEncoder();
const isRawByte = (ch) => ch.length === 1 && ch >= '\udc80' && ch <= '\udcff';

// The bytes of text whose characters at the positions `raw` are bytes.
export function encode(text, raw) {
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

// The length of the line once its last character is erased: a pair of
// surrogates is one character.
function withoutLast(line) {
    const code = line.charCodeAt(line.length - 1);
    const before = line.charCodeAt(line.length - 2);
    const pair = code >= 0xdc00 && code <= 0xdfff && before >= 0xd800 && before <= 0xdbff;
    return line.length - (pair ? 2 : 1);
}

// A LineEditor holds the line; input(data) takes what the terminal sends,
// a key or a whole paste, and returns what it did, in order:
//   {type: 'insert', shown}: text went at the end of the line;
//   {type: 'cut', length, shown}: the line was cut to its first `length`
//     characters;
//   {type: 'send', bytes, enter}: the line's bytes go to the program, and
//     the line starts anew (enter: by Enter, whose newline is in bytes);
//   {type: 'end'}: the input ends;
//   {type: 'interrupt'}: the line is dropped and the program stopped.
// `shown` is text as the screen shows it, as long as the text itself: a
// byte of the line as U+FFFD. line is the line so far.
export class LineEditor {
    #line = '';
    // The positions in the line of the characters that stand for bytes.
    #raw = [];
    // Whether the last character was a CR (a LF right after it is the same
    // Enter), and whether the next one is taken as it is.
    #afterCr = false;
    #literalNext = false;
    #done = [];

    get line() {
        return this.#line;
    }

    input(data) {
        this.#done = [];
        let text = '';
        while (data !== '') {
            if (this.#literalNext) {
                const ch = String.fromCodePoint(data.codePointAt(0));
                this.#literalNext = false;
                this.#afterCr = false;
                if (isRawByte(ch)) this.#raw.push(this.#line.length + text.length);
                text += ch;
                data = data.slice(ch.length);
                continue;
            }
            const at = data.search(acting);
            text += at < 0 ? data : data.slice(0, at);
            if (at < 0) break;
            const key = data[at];
            // A word of many Ctrl-V keys is one insert, not one a character.
            if (keyActions.get(key) !== 'literal-next') {
                this.#insert(text);
                text = '';
            }
            this.#act(key);
            data = data.slice(at + 1);
        }
        this.#insert(text);
        return this.#done;
    }

    #act(key) {
        const line = this.#line;
        switch (keyActions.get(key)) {
            case 'send':
                if (key !== '\n' || !this.#afterCr) this.#send('\n', true);
                break;
            case 'erase-character':
                if (line !== '') this.#cutTo(withoutLast(line));
                break;
            case 'erase-line':
                this.#cutTo(0);
                break;
            case 'erase-word':
                this.#cutTo(line.replace(/\S*\s*$/u, '').length);
                break;
            case 'end':
                if (line === '') this.#done.push({ type: 'end' });
                else this.#send('', false);
                break;
            case 'interrupt':
                this.#clear();
                this.#done.push({ type: 'interrupt' });
                break;
            case 'literal-next':
                this.#literalNext = true;
                break;
        }
        this.#afterCr = key === '\r';
    }

    #shown(text) {
        return this.#raw.length > 0 ? text.replace(/[\udc80-\udcff]/gu, '\ufffd') : text;
    }

    #insert(text) {
        if (text === '') return;
        this.#afterCr = false;
        this.#line += text;
        this.#done.push({ type: 'insert', shown: this.#shown(text) });
    }

    #cutTo(length) {
        if (length >= this.#line.length) return;
        this.#line = this.#line.slice(0, length);
        while (this.#raw.length > 0 && this.#raw.at(-1) >= length) this.#raw.pop();
        this.#done.push({ type: 'cut', length, shown: this.#shown(this.#line) });
    }

    #send(ending, enter) {
        this.#done.push({ type: 'send', bytes: encode(this.#line + ending, this.#raw), enter });
        this.#clear();
    }

    #clear() {
        this.#line = '';
        this.#raw = [];
    }
}
