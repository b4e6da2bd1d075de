// SPDX-License-Identifier: MIT
// A link to a query: the page's address with ?pattern=WORD&text=WORD. Opened,
// the page types the two words into the program as a learner would, through
// the terminal's line editing (see query-link-page.js). Here a link is read
// and made, a word is turned into the keys that type it, and a query is
// typed as the program asks for its words. No DOM, so node can test it.
//
// A word is bytes, and a link gives them byte for byte: %XX is the byte XX
// (%FF the byte 0xFF, %C3%A9 the UTF-8 of é), and any other character of the
// address is its own byte. `+` is a plus sign, not a blank as in a form: a
// blank could not be in a word anyway. Links made here write every byte but
// the unreserved ASCII (letters, digits, - . _ ~) as %XX.
import { formatCount, hex } from '../bytes.js';

// The most bytes a word of a link may have, and the longest link made.
// Browsers take addresses of some megabytes, but many servers refuse a
// request of more than 8 KB (Apache's line, nginx's buffer), and a byte
// written as %XX takes three.
export const MAX_WORD = 8192;
export const MAX_LINK = 8000;

const NAMES = ['pattern', 'text'];
const isHexDigit = (c) => /^[0-9A-Fa-f]$/.test(c);

// The bytes that end a word for the program: blank, tab, newline, vertical
// tab, form feed and carriage return.
const isWhiteSpace = (b) => b === 0x20 || (b >= 0x09 && b <= 0x0d);

const isUnreserved = (b) =>
    (b >= 0x30 && b <= 0x39) ||
    (b >= 0x41 && b <= 0x5a) ||
    (b >= 0x61 && b <= 0x7a) ||
    b === 0x2d ||
    b === 0x2e ||
    b === 0x5f ||
    b === 0x7e;

const encoder = new TextEncoder();

// The bytes of one value of the address's query, or a reason why not.
function decodeValue(value, name) {
    const bytes = [];
    for (let k = 0; k < value.length; k++) {
        const c = value[k];
        if (c === '%') {
            const digits = value.slice(k + 1, k + 3);
            if (digits.length < 2 || !isHexDigit(digits[0]) || !isHexDigit(digits[1])) {
                const shown = JSON.stringify(value.slice(k, k + 3));
                return {
                    problem: `the ${name} has ${shown}, which is not a % and two hex digits (a % itself is %25).`,
                };
            }
            bytes.push(parseInt(digits, 16));
            k += 2;
        } else if (c.charCodeAt(0) < 0x80) {
            bytes.push(c.charCodeAt(0));
        } else {
            // An address is ASCII once the browser has written it out; a
            // character beyond is taken as its UTF-8.
            const ch = String.fromCodePoint(value.codePointAt(k));
            bytes.push(...encoder.encode(ch));
            k += ch.length - 1;
        }
    }
    return { bytes: Uint8Array.from(bytes) };
}

// What a word of a link is, or why it cannot be one.
function checkWord(bytes, name) {
    if (bytes.length === 0) return `the ${name} is empty.`;
    if (bytes.length > MAX_WORD)
        return `the ${name} is ${formatCount(bytes.length)} bytes long, and a link's words are ${formatCount(MAX_WORD)} bytes at most.`;
    const at = bytes.findIndex(isWhiteSpace);
    if (at >= 0) {
        const what = bytes[at] === 0x20 ? 'a blank' : `white space (the byte 0x${hex(bytes[at])})`;
        return `the ${name} has ${what} at byte ${formatCount(at)}, and the program reads a word up to white space.`;
    }
    return null;
}

const refused = (reason) => ({
    problem: `The link's query was not made: ${reason} The program runs as usual.`,
});

// Reads the query of the page's address (location.search): {words:
// {pattern, text}} with the two words as bytes when it gives both, {problem}
// with a sentence for the learner when it gives them wrong, and {} when it
// gives neither. Other parameters (build=asyncify) are left alone.
export function readQueryLink(search) {
    const given = {};
    for (const part of search.replace(/^\?/, '').split('&')) {
        const eq = part.indexOf('=');
        const name = eq < 0 ? part : part.slice(0, eq);
        if (!NAMES.includes(name)) continue;
        if (name in given) return refused(`it gives the ${name} twice.`);
        given[name] = eq < 0 ? '' : part.slice(eq + 1);
    }
    const has = NAMES.map((name) => name in given);
    if (!has[0] && !has[1]) return {};
    if (!has[1]) return refused('it gives a pattern but no text.');
    if (!has[0]) return refused('it gives a text but no pattern.');
    const words = {};
    for (const name of NAMES) {
        const value = decodeValue(given[name], name);
        if (value.problem) return refused(value.problem);
        const problem = checkWord(value.bytes, name);
        if (problem) return refused(problem);
        words[name] = value.bytes;
    }
    return { words };
}

const percentEncode = (bytes) =>
    Array.from(bytes, (b) => (isUnreserved(b) ? String.fromCharCode(b) : `%${hex(b)}`)).join('');

// The link to a query of the words pattern and text (bytes) on the page at
// `page` (its address without query or fragment).
export function queryLink(page, pattern, text) {
    return `${page}?pattern=${percentEncode(pattern)}&text=${percentEncode(text)}`;
}

// The link to a query of the alignment view (see transcript.js), or why
// there is none: {link} or {problem}.
export function linkToQuery(page, query) {
    if (!query) return { problem: 'No query in the view yet: the link is to the query that the view shows.' };
    if (query.unreadable) return { problem: "The view could not read this query's words from the program's output." };
    for (const [name, bytes] of [
        ['pattern', query.pattern],
        ['text', query.text],
    ]) {
        const problem = checkWord(bytes, name);
        if (problem) return { problem: `No link to this query: ${problem}` };
    }
    const link = queryLink(page, query.pattern, query.text);
    if (link.length > MAX_LINK)
        return {
            problem: `No link to this query: it would be ${formatCount(link.length)} characters long, and many servers refuse addresses of over ${formatCount(MAX_LINK)}.`,
        };
    return { link };
}

// The length of the well-formed UTF-8 sequence at bytes[i], or 0.
function sequenceAt(bytes, i) {
    const b = bytes[i];
    if (b < 0x80) return 1;
    let n;
    let low = 0x80;
    let high = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) n = 2;
    else if (b >= 0xe0 && b <= 0xef) {
        n = 3;
        if (b === 0xe0) low = 0xa0; // no overlong form
        if (b === 0xed) high = 0x9f; // no surrogate
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4;
        if (b === 0xf0) low = 0x90; // no overlong form
        if (b === 0xf4) high = 0x8f; // nothing beyond U+10FFFF
    } else return 0;
    if (i + n > bytes.length) return 0;
    for (let k = 1; k < n; k++) {
        const c = bytes[i + k];
        if (c < (k === 1 ? low : 0x80) || c > (k === 1 ? high : 0xbf)) return 0;
    }
    return n;
}

// U+FEFF in a word is a character of it, not a byte order mark to drop.
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

// The keys that type a word's bytes into the terminal's line editing (see
// line-discipline.js): its characters as they are, a control character
// after Ctrl-V, so that it goes into the word rather than act, and a byte
// that is no character's UTF-8 as Ctrl-V and the lone surrogate that stands
// for it.
export function keysForWord(bytes) {
    let keys = '';
    for (let i = 0; i < bytes.length;) {
        const n = sequenceAt(bytes, i);
        if (n === 0) {
            keys += '\x16' + String.fromCharCode(0xdc00 + bytes[i]);
            i++;
            continue;
        }
        const b = bytes[i];
        if (b < 0x20 || b === 0x7f) keys += '\x16';
        keys += n === 1 ? String.fromCharCode(b) : decoder.decode(bytes.subarray(i, i + n));
        i += n;
    }
    return keys;
}

// Types a query's words into a run as a learner's keys, each when the
// program waits for it: the pattern and Enter at the pattern prompt (after
// Ctrl-U, which empties a half-typed line, with `clear`), then the text and
// Enter. step(state, type, prompt) is given each state that the run tells,
// with type(keys) and the prompt that it waits at (promptAtEnd); it returns
// 'typed' once both words are typed, 'begun' while the program waits for
// the text of a query begun before (the words wait for its end), else
// null. again() is the same query, to type into a new run.
export function queryTyping(words, { clear = false } = {}) {
    const lines = [keysForWord(words.pattern) + '\r', keysForWord(words.text) + '\r'];
    if (clear) lines[0] = '\x15' + lines[0];
    return {
        words,
        step(state, type, prompt) {
            if (lines.length === 0) return 'typed';
            if (state !== 'waiting') return null;
            if (lines.length === 2 && prompt === 'text') return 'begun';
            // Typed once the state has been told, as a learner's keys come after.
            const keys = lines.shift();
            queueMicrotask(() => type(keys));
            return lines.length === 0 ? 'typed' : null;
        },
        again: () => queryTyping(words, { clear }),
    };
}
