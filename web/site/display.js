// SPDX-License-Identifier: MIT
// What the terminal shows for the bytes of the program and of the learner.
// The bytes themselves are kept as they are; only their display is decoded
// here: UTF-8 becomes characters (a byte that is not UTF-8 shows as U+FFFD),
// and control characters, which could be part of a learner's word, are shown
// in caret notation in reverse video (^A, ^[, ^?, and M-^[ for the C1
// controls), as cat -v shows them, so that they never act as terminal
// commands. Newlines and tabs keep their meaning.

// eslint-disable-next-line no-control-regex -- control characters are what it finds
const controls = /[\x00-\x08\x0b-\x1f\x7f-\x9f]/gu;

// The caret form of one control character: two columns, or four for C1.
function caret(ch) {
    const code = ch.codePointAt(0);
    if (code === 0x7f) return '^?';
    if (code >= 0x80) return 'M-' + caret(String.fromCharCode(code - 0x80));
    return '^' + String.fromCharCode(code + 0x40);
}

// Text as written to the terminal: control characters replaced by their
// caret forms, set in reverse video.
export function visible(text) {
    return text.replace(controls, (ch) => '\x1b[7m' + caret(ch) + '\x1b[27m');
}

// A decoder for one stream of bytes, which may split a character between
// two chunks: decode(bytes) returns the text that the chunk completes.
export function createDecoder() {
    const decoder = new TextDecoder('utf-8');
    return (bytes) => decoder.decode(bytes, { stream: true });
}

// The columns a character takes: 0 for combining marks, 2 for wide East
// Asian characters and most emoji, 1 otherwise (control characters count
// with their caret forms).
export function width(ch) {
    const code = ch.codePointAt(0);
    if (code < 0x20 || (code >= 0x7f && code < 0xa0)) return caret(ch).length;
    if ((code >= 0x300 && code <= 0x36f) || code === 0x200b || (code >= 0xfe00 && code <= 0xfe0f)) return 0;
    const wide =
        (code >= 0x1100 && code <= 0x115f) ||
        (code >= 0x2e80 && code <= 0xa4cf && code !== 0x303f) ||
        (code >= 0xac00 && code <= 0xd7a3) ||
        (code >= 0xf900 && code <= 0xfaff) ||
        (code >= 0xfe30 && code <= 0xfe4f) ||
        (code >= 0xff00 && code <= 0xff60) ||
        (code >= 0xffe0 && code <= 0xffe6) ||
        (code >= 0x1f300 && code <= 0x1f64f) ||
        (code >= 0x1f900 && code <= 0x1f9ff) ||
        (code >= 0x20000 && code <= 0x3fffd);
    return wide ? 2 : 1;
}

// The cursor's column, counted from the start of the line, after text is
// shown from column col: a newline returns to 0 and a tab moves to the next
// multiple of 8. Lines are not wrapped here.
export function advance(col, text) {
    const lineStart = text.lastIndexOf('\n');
    if (lineStart >= 0) {
        col = 0;
        text = text.slice(lineStart + 1);
    }
    if (/^[\x20-\x7e]*$/.test(text)) return col + text.length;
    for (const ch of text) col = ch === '\t' ? col + 8 - (col % 8) : col + width(ch);
    return col;
}
