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
