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

// The length of the UTF-8 sequence at bytes[k] and its code point, or null
// where the bytes there are not one (overlong, a surrogate, past U+10FFFF,
// cut short).
function utf8At(bytes, k) {
    const b = bytes[k];
    const [length, least, lead] =
        b >= 0xf0 && b < 0xf5
            ? [4, 0x10000, b & 7]
            : b >= 0xe0
              ? [3, 0x800, b & 15]
              : b >= 0xc2 && b < 0xe0
                ? [2, 0x80, b & 31]
                : [0];
    if (length === 0 || b >= 0xf5 || k + length > bytes.length) return null;
    let cp = lead;
    for (let t = 1; t < length; t++) {
        const c = bytes[k + t];
        if ((c & 0xc0) !== 0x80) return null;
        cp = (cp << 6) | (c & 0x3f);
    }
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp < 0xe000)) return null;
    return { length, cp };
}

// Characters that a sentence cannot show as themselves: controls, format
// characters, unassigned and private ones, and every kind of space.
const UNSHOWN = /[\p{C}\p{Z}]/u;

// A word for labels and sentences: printable ASCII as itself, and the
// characters of valid UTF-8 (é in café) as themselves; any other byte (and
// the backslash) as \xHH. Cut to `max` bytes, between characters, with an
// ellipsis.
export function wordText(bytes, max = 40) {
    let s = '';
    const end = Math.min(bytes.length, max);
    let k = 0;
    while (k < end) {
        const b = bytes[k];
        const c = b < 0x80 ? null : utf8At(bytes, k);
        if (c && k + c.length <= end && !UNSHOWN.test(String.fromCodePoint(c.cp))) {
            s += String.fromCodePoint(c.cp);
            k += c.length;
        } else if (c && k + c.length > end) {
            break;
        } else {
            s += isPlainByte(b) && b !== 0x5c ? String.fromCharCode(b) : `\\x${hex(b)}`;
            k++;
        }
    }
    if (bytes.length > k) s += '…';
    return s;
}

// 1791597000 as 1,791,597,000. By hand: the first use of the locale
// formatter costs some 20 ms.
export function formatCount(n) {
    const s = String(n);
    const digits = s[0] === '-' ? s.slice(1) : s;
    return (s[0] === '-' ? '-' : '') + digits.replace(/\B(?=(\d{3})+$)/g, ',');
}

// Counts are numbers while they are exact, bigints past 2^53, and every
// sum and product of them is exact.

// a + b.
export function addCount(a, b) {
    if (typeof a === 'number' && typeof b === 'number' && Number.isSafeInteger(a + b)) return a + b;
    return BigInt(a) + BigInt(b);
}

// a × b.
export function mulCount(a, b) {
    if (typeof a === 'number' && typeof b === 'number' && Number.isSafeInteger(a * b)) return a * b;
    return BigInt(a) * BigInt(b);
}

// Whether two counts, each a number or a bigint, are equal.
export function sameCount(a, b) {
    return typeof a === typeof b ? a === b : BigInt(a) === BigInt(b);
}
