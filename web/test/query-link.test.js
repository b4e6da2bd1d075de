// SPDX-License-Identifier: MIT
// Links to queries without a browser: what a link's address gives, the
// links made, and the keys that type a word, through the line editing on a
// terminal without a screen (xterm's headless build).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import xterm from '@xterm/headless';
import { createLineDiscipline } from '../site/terminal/line-discipline.js';
import {
    MAX_LINK,
    MAX_WORD,
    keysForWord,
    linkToQuery,
    queryLink,
    queryTyping,
    readQueryLink,
} from '../site/links/query-link.js';
import { createScreen } from '../site/terminal/screen.js';

const bytes = (...parts) => Uint8Array.from(parts.flatMap((p) => (typeof p === 'string' ? [...Buffer.from(p)] : p)));
const refused = (reason) => ({ problem: `The link's query was not made: ${reason} The program runs as usual.` });
const PAGE = 'http://127.0.0.1:8000/';

// Every byte but white space, then UTF-8 and what looks like it but is not:
// a surrogate, overlong forms, a code point past U+10FFFF, a cut sequence.
const white = [0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20];
const everyByte = bytes(
    Array.from({ length: 256 }, (_, b) => b).filter((b) => !white.includes(b)),
    'é中😀',
    [0xf4, 0x8f, 0xbf, 0xbf],
    [0xed, 0xa0, 0x80, 0xe0, 0x80, 0x80, 0xc0, 0xaf, 0xf4, 0x90, 0x80, 0x80, 0xe4, 0xb8],
);

test('a link gives its two words byte for byte, or says why it makes no query', () => {
    const long = 'b'.repeat(MAX_WORD);
    const cases = [
        { search: '', got: {} },
        { search: '?build=asyncify', got: {} },
        { search: '?pattern=zy&text=xyzzy', got: { words: { pattern: bytes('zy'), text: bytes('xyzzy') } } },
        {
            search: '?build=asyncify&text=xyzzy&probe&pattern=zy',
            got: { words: { pattern: bytes('zy'), text: bytes('xyzzy') } },
        },
        {
            search: '?pattern=%FF%00%16&text=a%c3%a9+%7E~',
            got: { words: { pattern: bytes([0xff, 0, 0x16]), text: bytes('aé+~~') } },
        },
        { search: `?pattern=a&text=${long}`, got: { words: { pattern: bytes('a'), text: bytes(long) } } },
        {
            search: `?pattern=a&text=${long}b`,
            got: refused("the text is 8,193 bytes long, and a link's words are 8,192 bytes at most."),
        },
        { search: '?pattern=zy', got: refused('it gives a pattern but no text.') },
        { search: '?text=xyzzy', got: refused('it gives a text but no pattern.') },
        { search: '?pattern=a&text=b&pattern=c', got: refused('it gives the pattern twice.') },
        {
            search: '?pattern=a%G1&text=b',
            got: refused('the pattern has "%G1", which is not a % and two hex digits (a % itself is %25).'),
        },
        // The second digit counts too, and the note shows the three
        // characters from the % alone.
        {
            search: '?pattern=a%4Gbc&text=b',
            got: refused('the pattern has "%4G", which is not a % and two hex digits (a % itself is %25).'),
        },
        // Characters beyond ASCII, as an address typed by hand may hold
        // them, from U+0080 to one past the BMP: their UTF-8.
        {
            search: '?pattern=\u0080\u00e9\u4e2d\u{1f600}z&text=\u007f',
            got: {
                words: {
                    pattern: bytes([0xc2, 0x80, 0xc3, 0xa9, 0xe4, 0xb8, 0xad, 0xf0, 0x9f, 0x98, 0x80], 'z'),
                    text: bytes([0x7f]),
                },
            },
        },
        {
            search: '?pattern=a&text=b%2',
            got: refused('the text has "%2", which is not a % and two hex digits (a % itself is %25).'),
        },
        { search: '?pattern=&text=b', got: refused('the pattern is empty.') },
        { search: '?pattern&text=b', got: refused('the pattern is empty.') },
        {
            search: '?pattern=a%20b&text=c',
            got: refused('the pattern has a blank at byte 1, and the program reads a word up to white space.'),
        },
        {
            search: '?pattern=a&text=bc%0A',
            got: refused(
                'the text has white space (the byte 0x0A) at byte 2, and the program reads a word up to white space.',
            ),
        },
    ];
    for (const c of cases) assert.deepEqual(readQueryLink(c.search), c.got, c.search.slice(0, 60));
});

test('a link made for a query writes its bytes as %XX but the unreserved, and reads back as them', () => {
    assert.equal(queryLink(PAGE, bytes('zy'), bytes('xyzzy')), `${PAGE}?pattern=zy&text=xyzzy`);
    assert.equal(
        queryLink(PAGE, bytes([0xff, 0, 0x2b, 0x25]), bytes('a-._~é&=#')),
        `${PAGE}?pattern=%FF%00%2B%25&text=a-._~%C3%A9%26%3D%23`,
    );
    const link = queryLink(PAGE, everyByte, bytes('x'));
    assert.deepEqual(readQueryLink(new URL(link).search), { words: { pattern: everyByte, text: bytes('x') } });
});

test('the link to the query in the view, or why there is none', () => {
    const room = MAX_LINK - `${PAGE}?pattern=zy&text=`.length;
    const query = (pattern, text, unreadable = null) => ({ pattern: bytes(pattern), text: bytes(text), unreadable });
    const cases = [
        { query: null, got: { problem: 'No query in the view yet: the link is to the query that the view shows.' } },
        { query: query('zy', 'xyzzy'), got: { link: `${PAGE}?pattern=zy&text=xyzzy` } },
        // The longest link made, and one character more.
        {
            query: query('zy', 'a'.repeat(room)),
            got: { link: `${PAGE}?pattern=zy&text=${'a'.repeat(room)}` },
        },
        {
            query: query('zy', 'a'.repeat(room + 1)),
            got: {
                problem:
                    'No link to this query: it would be 8,001 characters long, and many servers refuse addresses of over 8,000.',
            },
        },
        {
            query: query('zy', '', 'A trace line could not be read at byte 70.'),
            got: { problem: "The view could not read this query's words from the program's output." },
        },
        {
            query: { pattern: bytes('a'), text: new Uint8Array(50000000).fill(0x61), unreadable: null },
            got: {
                problem:
                    "No link to this query: the text is 50,000,000 bytes long, and a link's words are 8,192 bytes at most.",
            },
        },
    ];
    for (const c of cases) assert.deepEqual(linkToQuery(PAGE, c.query), c.got);
});

test('the keys for a word type its very bytes through the line editing', async () => {
    const terminal = new xterm.Terminal({ cols: 40, rows: 6, convertEol: true, allowProposedApi: true });
    const screen = createScreen(terminal);
    const sent = [];
    const discipline = createLineDiscipline({
        screen,
        send: (line) => sent.push(...line),
        end: () => assert.fail('the input was ended'),
        interrupt: () => assert.fail('the program was interrupted'),
    });
    const words = [
        bytes('zy'),
        everyByte,
        bytes([0x03, 0x04, 0x7f, 0x08, 0x15, 0x17, 0x16, 0x1b, 0xff]),
        // U+FEFF at the start of a word and within it: no byte order mark here.
        bytes([0xef, 0xbb, 0xbf, 0x61, 0xef, 0xbb, 0xbf]),
    ];
    for (const word of words) discipline.input(keysForWord(word) + '\r');
    await new Promise((resolve) => screen.atCursor(resolve));
    terminal.dispose();
    assert.deepEqual(Uint8Array.from(sent), bytes(...words.flatMap((word) => [[...word], [0x0a]])));
});

const WHITE_SPACE = {
    0x09: 'tab',
    0x0a: 'newline',
    0x0b: 'vertical tab',
    0x0c: 'form feed',
    0x0d: 'CR',
    0x20: 'blank',
};
const hex2 = (b) => b.toString(16).toUpperCase().padStart(2, '0');

test('every byte in a link: written as itself when unreserved, else as %XX, and read back', () => {
    for (let b = 0; b < 256; b++) {
        const ch = String.fromCharCode(b);
        const written = /^[A-Za-z0-9\-._~]$/.test(ch) ? ch : `%${hex2(b)}`;
        const word = bytes('a', [b], 'z');
        assert.equal(queryLink(PAGE, word, bytes('x')), `${PAGE}?pattern=a${written}z&text=x`, `byte ${b}`);
        if (b in WHITE_SPACE) continue;
        for (const given of [
            `%${hex2(b)}`,
            `%${hex2(b).toLowerCase()}`,
            ...(b < 0x80 && !'%&#'.includes(ch) ? [ch] : []),
        ])
            assert.deepEqual(
                readQueryLink(`?pattern=a${given}z&text=x`),
                { words: { pattern: word, text: bytes('x') } },
                `byte ${b} given as ${JSON.stringify(given)}`,
            );
    }
});

test('white space anywhere in a word refuses the link, at its start as elsewhere', () => {
    for (const b of Object.keys(WHITE_SPACE).map(Number)) {
        const what = b === 0x20 ? 'a blank' : `white space (the byte 0x${hex2(b)})`;
        for (const [before, after] of [
            ['', ''],
            ['', 'bc'],
            ['a', 'bc'],
            ['ab', ''],
        ]) {
            const word = bytes(before, [b], after);
            const reason = (name) =>
                `the ${name} has ${what} at byte ${before.length}, and the program reads a word up to white space.`;
            const label = `byte 0x${hex2(b)} after ${JSON.stringify(before)}`;
            const given = `${before}%${hex2(b)}${after}`;
            assert.deepEqual(readQueryLink(`?pattern=${given}&text=x`), refused(reason('pattern')), label);
            assert.deepEqual(readQueryLink(`?pattern=x&text=${given}`), refused(reason('text')), label);
            // Unencoded, as the address may hold it.
            const raw = `${before}${String.fromCharCode(b)}${after}`;
            assert.deepEqual(readQueryLink(`?pattern=${raw}&text=x`), refused(reason('pattern')), label);
            const query = { pattern: bytes('x'), text: word, unreadable: null };
            assert.deepEqual(linkToQuery(PAGE, query), { problem: `No link to this query: ${reason('text')}` }, label);
        }
    }
});

// The keys that a word's bytes should be typed with: each character that
// the bytes hold, as UTF-8 read strictly does, as itself, after Ctrl-V when
// it is a control character; each other byte as Ctrl-V and the lone
// surrogate that stands for it.
function expectedKeys(word) {
    // U+FEFF is a character like any other here, not a byte order mark.
    const utf8 = new TextDecoder('utf-8', { ignoreBOM: true });
    const isCharacter = (bytes, s) => [...s].length === 1 && (s !== '\ufffd' || bytes.join() === '239,191,189');
    let keys = '';
    for (let i = 0; i < word.length;) {
        let n = 1;
        while (
            n <= 4 &&
            i + n <= word.length &&
            !isCharacter(word.subarray(i, i + n), utf8.decode(word.subarray(i, i + n)))
        )
            n++;
        if (n > 4 || i + n > word.length) {
            keys += '\x16' + String.fromCharCode(0xdc00 + word[i]);
            i++;
        } else {
            const ch = utf8.decode(word.subarray(i, i + n));
            keys += (ch < ' ' || ch === '\x7f' ? '\x16' : '') + ch;
            i += n;
        }
    }
    return keys;
}

test('the keys for a word: valid UTF-8 of every length as its characters, any other byte as itself', () => {
    const words = [];
    for (let a = 0; a < 256; a++) {
        words.push([a]);
        for (let b = 0; b < 256; b++) words.push([a, b]);
    }
    // Three and four bytes: every second byte after each lead, and the ends
    // of the continuation bytes' range and just past them after it.
    const ends = [0x7f, 0x80, 0xbf, 0xc0];
    for (let a = 0xe0; a <= 0xef; a++)
        for (let b = 0; b < 256; b++) for (const c of ends) words.push([a, b, c], [a, b, c, 0x41]);
    for (let a = 0xf0; a <= 0xf7; a++)
        for (let b = 0; b < 256; b++) for (const c of ends) for (const d of ends) words.push([a, b, c, d]);
    // The first and last character of each length, and cut ones.
    for (const cp of [0, 0x7f, 0x80, 0x7ff, 0x800, 0xd7ff, 0xe000, 0xffff, 0x10000, 0x10ffff])
        words.push([...Buffer.from(String.fromCodePoint(cp))]);
    words.push([0xf0, 0x9f, 0x98], [0xe4, 0xb8], [0xc3], [0xf4, 0x8f, 0xbf]);
    // U+FEFF, which a decoder may take for a byte order mark, and U+FFFD itself.
    words.push([0xef, 0xbb, 0xbf], [0x61, 0xef, 0xbb, 0xbf, 0xef, 0xbb, 0xbf], [0xef, 0xbf, 0xbd]);
    for (const w of words) {
        const word = Uint8Array.from(w);
        assert.equal(keysForWord(word), expectedKeys(word), `bytes ${w.map(hex2).join(' ')}`);
    }
});

test('a query typed as the program asks for its words: the pattern at the pattern prompt, then the text', async () => {
    const words = { pattern: bytes('zy'), text: bytes('xyzzy') };
    // Each case: the states told, each [state, prompt], what each step
    // says, and the keys typed.
    const cases = [
        {
            what: 'a link, into the first run',
            clear: false,
            states: [
                ['starting', null],
                ['running', null],
                ['waiting', 'pattern'],
                ['running', null],
                ['waiting', 'text'],
                ['running', null],
            ],
            said: [null, null, null, null, 'typed', 'typed'],
            typed: ['zy\r', 'xyzzy\r'],
        },
        {
            what: 'an example, a half-typed line cleared first',
            clear: true,
            states: [
                ['waiting', 'pattern'],
                ['waiting', 'text'],
            ],
            said: [null, 'typed'],
            typed: ['\x15zy\r', 'xyzzy\r'],
        },
        {
            what: 'an example while a query begun waits for its text',
            clear: true,
            states: [
                ['waiting', 'text'],
                ['running', null],
                ['waiting', 'pattern'],
                ['waiting', 'text'],
            ],
            said: ['begun', null, null, 'typed'],
            typed: ['\x15zy\r', 'xyzzy\r'],
        },
    ];
    for (const c of cases) {
        // A link's typing is made with no options.
        const typing = queryTyping(words, c.clear ? { clear: true } : {});
        const typed = [];
        const said = [];
        for (const [state, prompt] of c.states) {
            said.push(typing.step(state, (keys) => typed.push(keys), prompt));
            await Promise.resolve();
        }
        assert.deepEqual(said, c.said, c.what);
        assert.deepEqual(typed, c.typed, c.what);
        // Again, for a new run: the whole query.
        const again = typing.again();
        again.step('waiting', (keys) => typed.push(keys), 'pattern');
        await Promise.resolve();
        assert.equal(typed.at(-1), c.typed[0], c.what);
    }
});
