// SPDX-License-Identifier: MIT
// Bytes and counts as the alignment view writes them: a byte that is
// printable ASCII as itself, any other as two hex digits.

// Whether a byte shows as itself: printable ASCII, the blank excepted.
export function isPlainByte(byte) {
    return byte > 0x20 && byte < 0x7f;
}

// A byte as two hex digits: 0x1a as 1A.
export function hex(byte) {
    return byte.toString(16).toUpperCase().padStart(2, '0');
}

// How one byte is drawn in its cell, so that every cell has room for the
// same width.
export function cellText(byte) {
    return isPlainByte(byte) ? String.fromCharCode(byte) : hex(byte);
}

// A byte in a sentence: a printable character in quotes, any other by value.
export function byteWord(byte) {
    return isPlainByte(byte) ? `"${String.fromCharCode(byte)}"` : `byte 0x${hex(byte)}`;
}

// A word for labels and sentences: printable ASCII as itself, other bytes
// (and the backslash) as \xHH; cut to `max` bytes with an ellipsis.
export function wordText(bytes, max = 40) {
    let s = '';
    const end = Math.min(bytes.length, max);
    for (let k = 0; k < end; k++) {
        const b = bytes[k];
        s += isPlainByte(b) && b !== 0x5c ? String.fromCharCode(b) : `\\x${hex(b)}`;
    }
    if (bytes.length > max) s += '…';
    return s;
}

// 1791597000 as 1,791,597,000. By hand: the first use of the locale
// formatter costs some 20 ms.
export function formatCount(n) {
    const s = String(n);
    const digits = s[0] === '-' ? s.slice(1) : s;
    return (s[0] === '-' ? '-' : '') + digits.replace(/\B(?=(\d{3})+$)/g, ',');
}
