// SPDX-License-Identifier: MIT
// How a transcript is read into rows: each case is the program's output, byte
// for byte (strings hold one byte per character, \xHH for the others), and
// the queries expected from it. Rows are [position, matched, running
// compares], with 'found' on the alignment that matched.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TranscriptParser, parseTranscript, rowsOf, cellText } from '../site/alignment.js';
import { ASK, BANNER, PRESET_QUERY, WORKED, failed } from './transcripts.js';

const PRESET_ROWS = [
    [0, 0, 1],
    [1, 0, 2],
    [2, 0, 3],
    [3, 0, 4],
    [4, 0, 5],
];

const cases = [
    {
        name: 'the worked example, then the preset query at the end of input',
        output: WORKED,
        queries: [
            {
                pattern: 'zy',
                text: 'xyzzy',
                found: true,
                offset: 3,
                summary: 6,
                rows: [
                    [0, 0, 1],
                    [1, 0, 2],
                    [2, 1, 4],
                    [3, 2, 6, 'found'],
                ],
            },
            { pattern: 'foo', text: 'xyzzyfo', found: false, summary: 5, rows: PRESET_ROWS },
        ],
    },
    {
        name: 'found at 0',
        output: BANNER + ASK + 'search(): performed 3 compares.\nText    = abcd\nFOUND     abc\n',
        queries: [{ pattern: 'abc', text: 'abcd', found: true, offset: 0, summary: 3, rows: [[0, 3, 3, 'found']] }],
    },
    {
        name: 'found at the last alignment',
        output:
            BANNER + ASK + failed(0) + failed(0) + 'search(): performed 4 compares.\nText    = xxab\nFOUND       ab\n',
        queries: [
            {
                pattern: 'ab',
                text: 'xxab',
                found: true,
                offset: 2,
                summary: 4,
                rows: [
                    [0, 0, 1],
                    [1, 0, 2],
                    [2, 2, 4, 'found'],
                ],
            },
        ],
    },
    {
        name: 'a miss',
        output:
            BANNER +
            ASK +
            failed(0).repeat(4) +
            'search(): performed 4 compares.\n' +
            '** No match found: could not find pattern a in text bbbb\n',
        queries: [
            {
                pattern: 'a',
                text: 'bbbb',
                found: false,
                summary: 4,
                rows: [
                    [0, 0, 1],
                    [1, 0, 2],
                    [2, 0, 3],
                    [3, 0, 4],
                ],
            },
        ],
    },
    {
        name: 'a pattern longer than its text: no rows',
        output:
            BANNER +
            ASK +
            'search(): performed 0 compares.\n** No match found: could not find pattern abcd in text abc\n',
        queries: [{ pattern: 'abcd', text: 'abc', found: false, summary: 0, rows: [] }],
    },
    {
        name: 'é in café, counted in bytes',
        output:
            BANNER +
            ASK +
            failed(0).repeat(3) +
            'search(): performed 5 compares.\n' +
            'Text    = caf\xC3\xA9\nFOUND        \xC3\xA9\n',
        queries: [
            {
                pattern: '\xC3\xA9',
                text: 'caf\xC3\xA9',
                found: true,
                offset: 3,
                summary: 5,
                rows: [
                    [0, 0, 1],
                    [1, 0, 2],
                    [2, 0, 3],
                    [3, 2, 5, 'found'],
                ],
            },
        ],
    },
    {
        name: '8-bit bytes, NUL and 0x1A',
        output:
            BANNER +
            ASK +
            failed(0) +
            failed(1) +
            'search(): performed 5 compares.\n' +
            'Text    = \x00\x1A\x1A\x80\nFOUND       \x1A\x80\n',
        queries: [
            {
                pattern: '\x1A\x80',
                text: '\x00\x1A\x1A\x80',
                found: true,
                offset: 2,
                summary: 5,
                rows: [
                    [0, 0, 1],
                    [1, 1, 3],
                    [2, 2, 5, 'found'],
                ],
            },
        ],
    },
    {
        name: 'a miss line whose words read "in" and "text"',
        output:
            BANNER +
            ASK +
            failed(0).repeat(3) +
            'search(): performed 3 compares.\n' +
            '** No match found: could not find pattern in in text text\n',
        queries: [
            {
                pattern: 'in',
                text: 'text',
                found: false,
                summary: 3,
                rows: [
                    [0, 0, 1],
                    [1, 0, 2],
                    [2, 0, 3],
                ],
            },
        ],
    },
    {
        name: 'the preset query alone, when input ends at once',
        output: BANNER + PRESET_QUERY,
        queries: [{ pattern: 'foo', text: 'xyzzyfo', found: false, summary: 5, rows: PRESET_ROWS }],
    },
    {
        name: 'counts that do not add up to the summary line',
        output:
            BANNER +
            ASK +
            failed(0) +
            failed(0) +
            failed(1) +
            'search(): performed 7 compares.\n' +
            'Text    = xyzzy\nFOUND        zy\n',
        queries: [
            {
                pattern: 'zy',
                text: 'xyzzy',
                found: true,
                offset: 3,
                summary: 7,
                rows: [
                    [0, 0, 1],
                    [1, 0, 2],
                    [2, 1, 4],
                    [3, 2, 6, 'found'],
                ],
                problems: [/add up to 6 comparisons, but the summary line says 7/],
            },
        ],
    },
    {
        name: 'a FOUND line that disagrees with the trace',
        output: BANNER + ASK + failed(0) + 'search(): performed 3 compares.\nText    = xyzzy\nFOUND        zy\n',
        queries: [
            {
                pattern: 'zy',
                text: 'xyzzy',
                found: true,
                offset: 3,
                summary: 3,
                rows: [
                    [0, 0, 1],
                    [1, 2, 3, 'found'],
                ],
                problems: [/at 3, but 1 alignments failed/],
            },
        ],
    },
    {
        name: 'a line the program does not write: said so, and the next query read',
        output: BANNER + ASK + failed(0) + 'only matched many characters... try again\n' + PRESET_QUERY,
        queries: [
            {
                pattern: '',
                text: '',
                found: false,
                summary: null,
                rows: [[0, 0, 1]],
                problems: [/trace line could not be read at byte 155/],
            },
            { pattern: 'foo', text: 'xyzzyfo', found: false, summary: 5, rows: PRESET_ROWS },
        ],
    },
    {
        name: 'a query still searching: not among the queries yet',
        output: BANNER + ASK + failed(0) + failed(2) + 'only matched',
        queries: [],
        pending: [
            [0, 0, 1],
            [1, 2, 4],
        ],
    },
];

const latin1 = (s) => new Uint8Array(Buffer.from(s, 'latin1'));
const word = (bytes) => Buffer.from(bytes).toString('latin1');
const rows = (q) => rowsOf(q).map((r) => [r.position, r.matched, r.compares, ...(r.found ? ['found'] : [])]);

function summary({ queries, pending }) {
    return {
        queries: queries.map((q) => ({
            pattern: word(q.pattern),
            text: word(q.text),
            found: q.found,
            offset: q.offset ?? undefined,
            summary: q.summary,
            rows: rows(q),
            problems: q.problems,
        })),
        pending: pending ? rows(pending) : undefined,
    };
}

// The same output read at once, a few bytes at a time as the page hands it
// over, and in slices cut short by a deadline that has already passed.
function readings(bytes) {
    const whole = parseTranscript(bytes);
    const piecewise = new TranscriptParser();
    for (let end = 0; end < bytes.length; end += 5) piecewise.feed(bytes.subarray(0, end));
    piecewise.feed(bytes);
    const sliced = new TranscriptParser();
    while (!sliced.feed(bytes, { deadline: -1 }));
    return [whole, piecewise, sliced].map(summary);
}

for (const c of cases) {
    test(c.name, () => {
        const [whole, piecewise, sliced] = readings(latin1(c.output));
        assert.deepEqual(piecewise, whole);
        assert.deepEqual(sliced, whole);
        assert.equal(whole.queries.length, c.queries.length);
        c.queries.forEach((want, k) => {
            const got = whole.queries[k];
            const { problems = [], ...fields } = want;
            for (const [key, value] of Object.entries(fields)) assert.deepEqual(got[key], value, key);
            assert.equal(got.problems.length, problems.length, got.problems.join(' '));
            problems.forEach((re, i) => assert.match(got.problems[i], re));
        });
        assert.deepEqual(whole.pending, c.pending);
    });
}

// One cell per byte, every one of them two characters wide at most.
const cells = [
    [0x61, 'a'],
    [0x7e, '~'],
    [0x21, '!'],
    [0x20, '20'],
    [0x00, '00'],
    [0x1a, '1A'],
    [0x7f, '7F'],
    [0xc3, 'C3'],
    [0xa9, 'A9'],
    [0xff, 'FF'],
];
test('bytes drawn in cells', () => {
    for (const [byte, text] of cells) assert.equal(cellText(byte), text, `byte ${byte}`);
});
