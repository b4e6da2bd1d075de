// SPDX-License-Identifier: MIT
// How a transcript is read into queries. Each case is the native program's
// output for an input (strings hold one byte per character, \xHH for the
// others), and the queries expected from it, the preset query that ends
// every run included; hand-made transcripts stand only for output that the
// program never writes. A row reads "position matched compares", with
// "found" on the alignment that matched.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TranscriptParser, parseTranscript, promptAtEnd } from '../site/view/transcript.js';
import { latin1, nativeOutput } from './program.js';

const output = (input) => new Uint8Array(nativeOutput(Buffer.from(input, 'latin1')));

// The query that the program searches once input has ended: foo in xyzzyfo.
const PRESET = {
    pattern: 'foo',
    text: 'xyzzyfo',
    found: false,
    summary: 5,
    rows: ['0 0 1', '1 0 2', '2 0 3', '3 0 4', '4 0 5'],
};

const found = (pattern, text, offset, summary, rows) => ({ pattern, text, found: true, offset, summary, rows });
const missed = (pattern, text, summary, rows) => ({ pattern, text, found: false, summary, rows });

const programCases = [
    {
        name: 'the worked example',
        input: 'zy xyzzy\n',
        queries: [found('zy', 'xyzzy', 3, 6, ['0 0 1', '1 0 2', '2 1 4', '3 2 6 found'])],
    },
    { name: 'found at 0', input: 'abc abcd\n', queries: [found('abc', 'abcd', 0, 3, ['0 3 3 found'])] },
    {
        name: 'found at the last alignment',
        input: 'ab xxab\n',
        queries: [found('ab', 'xxab', 2, 4, ['0 0 1', '1 0 2', '2 2 4 found'])],
    },
    { name: 'a miss', input: 'a\nbbbb\n', queries: [missed('a', 'bbbb', 4, ['0 0 1', '1 0 2', '2 0 3', '3 0 4'])] },
    { name: 'a pattern longer than its text: no rows', input: 'abcd abc\n', queries: [missed('abcd', 'abc', 0, [])] },
    {
        name: 'é in café, counted in bytes',
        input: '\xC3\xA9 caf\xC3\xA9\n',
        queries: [found('\xC3\xA9', 'caf\xC3\xA9', 3, 5, ['0 0 1', '1 0 2', '2 0 3', '3 2 5 found'])],
    },
    {
        name: '8-bit bytes, NUL and 0x1A',
        input: '\x1A\x80 \x00\x1A\x1A\x80\n',
        queries: [found('\x1A\x80', '\x00\x1A\x1A\x80', 2, 5, ['0 0 1', '1 1 3', '2 2 5 found'])],
    },
    {
        name: 'a miss line whose words read "in" and "text"',
        input: 'in text\n',
        queries: [missed('in', 'text', 3, ['0 0 1', '1 0 2', '2 0 3'])],
    },
    {
        name: 'two queries in a run',
        input: 'a b\nb b\n',
        queries: [missed('a', 'b', 1, ['0 0 1']), found('b', 'b', 0, 1, ['0 1 1 found'])],
    },
    { name: 'the preset query alone, when input ends at once', input: '', queries: [] },
];

const BANNER = 'Sub String Search: Brute Force (Solution) \n';
const ASK = '\nwhat pattern are you searching for? what text you would like to search? ';
const failed = (j) => `only matched ${j} characters... try again\n`;
const PRESET_OUTPUT =
    ASK +
    failed(0).repeat(5) +
    'search(): performed 5 compares.\n' +
    '** No match found: could not find pattern foo in text xyzzyfo\n';

// Output that the program never writes.
const malformedCases = [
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
            { ...found('zy', 'xyzzy', 3, 7, ['0 0 1', '1 0 2', '2 1 4', '3 2 6 found']), total: 6, agrees: false },
        ],
    },
    {
        name: 'a summary line that counts fewer comparisons than drawn',
        output:
            BANNER +
            ASK +
            failed(0) +
            failed(0) +
            failed(1) +
            'search(): performed 5 compares.\n' +
            'Text    = xyzzy\nFOUND        zy\n',
        queries: [
            { ...found('zy', 'xyzzy', 3, 5, ['0 0 1', '1 0 2', '2 1 4', '3 2 6 found']), total: 6, agrees: false },
        ],
    },
    {
        // A pattern prompt begins with a blank line: the report's own line end is not it.
        name: 'a prompt right after a miss line, without its blank line, is not a query',
        output: BANNER + PRESET_OUTPUT + PRESET_OUTPUT.slice(1),
        queries: [{ ...PRESET, unreadable: null, agrees: true }],
    },
    {
        name: 'a prompt right after a FOUND line, without its blank line, is not a query',
        output: BANNER + ASK + 'search(): performed 1 compares.\nText    = a\nFOUND     a\n' + PRESET_OUTPUT.slice(1),
        queries: [{ ...found('a', 'a', 0, 1, ['0 1 1 found']), unreadable: null, agrees: true }],
    },
    {
        name: 'a line the program does not write: said so, and the next query read',
        output: BANNER + ASK + failed(0) + 'only matched many characters... try again\n' + PRESET_OUTPUT,
        queries: [
            {
                ...missed('', '', null, ['0 0 1']),
                agrees: false,
                unreadable: 'A trace line could not be read at byte 155.',
            },
            { ...PRESET, unreadable: null, agrees: true },
        ],
    },
];

const word = (bytes) => Buffer.from(bytes).toString('latin1');

function rows(q) {
    const lines = [];
    for (let i = 0; i < q.rowCount; i++) {
        const r = q.row(i);
        assert.equal(r.position, i);
        lines.push(`${r.position} ${r.matched} ${r.compares}${r.found ? ' found' : ''}`);
    }
    return lines;
}

function summary({ queries, pending }) {
    return {
        queries: queries.map((q) => ({
            pattern: word(q.pattern),
            text: word(q.text),
            found: q.found,
            offset: q.offset ?? undefined,
            summary: q.summary,
            total: q.total,
            rows: rows(q),
            complete: q.complete,
            agrees: q.agrees,
            unreadable: q.unreadable,
        })),
        pending: pending ? { rows: rows(pending), complete: pending.complete, agrees: pending.agrees } : undefined,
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

function assertQueries(bytes, queries) {
    const [whole, piecewise, sliced] = readings(bytes);
    assert.deepEqual(piecewise, whole);
    assert.deepEqual(sliced, whole);
    assert.equal(whole.queries.length, queries.length);
    queries.forEach((want, k) => {
        const got = whole.queries[k];
        assert.equal(got.complete, true, 'complete');
        for (const [key, value] of Object.entries(want)) assert.deepEqual(got[key], value, `query ${k}: ${key}`);
    });
    assert.equal(whole.pending, undefined);
}

for (const c of programCases) {
    test(c.name, () => {
        const queries = [...c.queries, PRESET].map((q) => ({ ...q, agrees: true, unreadable: null }));
        for (const q of queries) q.total = q.summary;
        assertQueries(output(c.input), queries);
    });
}

for (const c of malformedCases) test(c.name, () => assertQueries(latin1(c.output), c.queries));

test('a query still searching is not among the queries yet', () => {
    const bytes = output('zy xyzzy\n');
    const text = word(bytes);
    // Cut in the third trace line.
    const cut = text.indexOf('only matched 1');
    for (const end of [cut, cut + 'only matched'.length]) {
        const parser = new TranscriptParser();
        assert.equal(parser.feed(bytes.subarray(0, end)), true);
        assert.deepEqual(summary(parser), {
            queries: [],
            pending: { rows: ['0 0 1', '1 0 2'], complete: false, agrees: false },
        });
    }
    // Before its trace begins the query is not searching: while the
    // program waits for the text, nor once it has it.
    for (const end of [text.indexOf('what text'), text.indexOf('only matched')]) {
        const parser = new TranscriptParser();
        parser.feed(bytes.subarray(0, end));
        assert.equal(parser.pending, null, `cut at ${end}`);
    }
});

test('the transcript may only grow', () => {
    const parser = new TranscriptParser();
    parser.feed(latin1(BANNER));
    assert.throws(() => parser.feed(latin1('Sub')), /only grow/);
});

test('a reading stops at its deadline, and reads everything when it has time', () => {
    // Two thousand trace lines.
    const bytes = output(`aab\n${'a'.repeat(2001)}\n`);
    const unhurried = new TranscriptParser();
    assert.equal(unhurried.feed(bytes, { deadline: performance.now() + 60000 }), true);
    assert.equal(unhurried.queries.length, 2);
    const hurried = new TranscriptParser();
    assert.equal(hurried.feed(bytes, { deadline: -1 }), false);
    assert.equal(hurried.queries.length, 0);
    assert.ok(hurried.pending.rowCount > 0, 'a slice reads some lines');
    let slices = 1;
    while (!hurried.feed(bytes, { deadline: -1 })) slices++;
    assert.ok(slices > 1);
    assert.deepEqual(summary(hurried), summary(unhurried));
});

// Counts of every length the program writes. Each case is a query whose
// alignments all fail at the pattern's last byte: a^k b in a^(k + n), n
// alignments of k matched bytes, n(k + 1) compares; or, found, b in x^o b,
// the FOUND line o blanks in. The numbers expected are checked against the
// program's own lines.
const countCases = [
    { k: 0, n: 1 },
    { k: 9, n: 1 },
    { k: 10, n: 9 },
    { k: 99, n: 1 },
    { k: 909, n: 10 },
    { k: 1000, n: 9 },
    { k: 9099, n: 1 },
    { k: 90009, n: 11 },
    { k: 999999, n: 1 },
    { k: 1000000, n: 9 },
    { k: 999998, n: 91 },
];
const foundCases = [0, 9, 10, 99, 100, 9990, 100009];

test('counts of one to eight digits: the matched bytes, the compares and the FOUND line read as the program wrote them', () => {
    for (const { k, n } of countCases) {
        const bytes = output(`${'a'.repeat(k)}b ${'a'.repeat(k + n)}\n`);
        const text = word(bytes);
        const summaryCount = n * (k + 1);
        assert.ok(text.includes(`only matched ${k} characters`), `the program wrote ${k}`);
        assert.ok(text.includes(`performed ${summaryCount} compares.`), `the program wrote ${summaryCount}`);
        const [q] = parseTranscript(bytes).queries;
        const what = `a^${k}b in a^${k + n}`;
        assert.equal(q.summary, summaryCount, what);
        assert.equal(q.agrees, true, what);
        assert.equal(q.rowCount, n, what);
        for (const i of [0, n - 1])
            assert.deepEqual(q.row(i), { position: i, matched: k, compares: (i + 1) * (k + 1), found: false }, what);
    }
    for (const o of foundCases) {
        const bytes = output(`b ${'x'.repeat(o)}b\n`);
        assert.ok(word(bytes).includes(`FOUND     ${' '.repeat(o)}b\n`));
        const [q] = parseTranscript(bytes).queries;
        assert.deepEqual(
            [q.found, q.offset, q.summary, q.rowCount, q.agrees],
            [true, o, o + 1, o + 1, true],
            `b at ${o}`,
        );
        assert.deepEqual(q.row(o), { position: o, matched: 1, compares: o + 1, found: true });
    }
});

// Lines of the program's format with counts that a real run would take too
// long or too much memory to write: a query of one failed alignment of
// `matched` bytes and `compares` compares in all.
const madeQuery = (matched, compares) =>
    BANNER +
    ASK +
    failed(matched) +
    `search(): performed ${compares} compares.\n` +
    '** No match found: could not find pattern ab in text aa\n';

function assertCounts(cases) {
    for (const [matched, compares] of cases) {
        const [q] = parseTranscript(latin1(madeQuery(matched, compares))).queries;
        const what = `${matched} ${compares}`;
        assert.equal(q.unreadable, null, what);
        assert.equal(String(q.summary), String(compares), what);
        assert.equal(Number(q.row(0).matched), Number(matched), what);
    }
}

test('counts of nine and ten digits', () => {
    assertCounts([
        [99999999, 100000000],
        [900000009, 999999999],
        [1000000000, 1000000001],
        [2147483647, 9999999999],
        [0, 9090909090],
    ]);
});

// The compares of a search are a 64-bit count: up to 9,223,372,036,854,775,807.
test('counts of eleven to nineteen digits', () => {
    assertCounts([
        [0, 10000000000n],
        [0, 99999999999n],
        [0, 900000000009n],
        [0, 9007199254740993n],
        [0, 1000000000000000000n],
        [0, 9223372036854775807n],
    ]);
});

test('a count past ten digits agrees with the rows that add up to it, and one past 2^53 is kept exact', () => {
    const made = (rows, compares) =>
        BANNER +
        ASK +
        rows.map(failed).join('') +
        `search(): performed ${compares} compares.\n` +
        '** No match found: could not find pattern ab in text aa\n';
    const cases = [
        { rows: Array(5).fill(2147483647), compares: '10737418240', agrees: true },
        { rows: Array(5).fill(2147483647), compares: '10737418241', agrees: false },
        { rows: [3], compares: '9007199254740993', agrees: false },
        { rows: [3], compares: '9223372036854775807', agrees: false },
        { rows: [3], compares: '4', agrees: true },
    ];
    for (const { rows, compares, agrees } of cases) {
        const [q] = parseTranscript(latin1(made(rows, compares))).queries;
        assert.equal(String(q.summary), compares);
        assert.equal(q.agrees, agrees, compares);
    }
    // The running count past 2^53, by 900,720 rows of 10^10 - 1 matched and
    // one of none: an odd count, which no float holds.
    const rows = [...Array(900720).fill(9999999999), 0];
    const [q] = parseTranscript(latin1(made(rows, '9007200000000001'))).queries;
    assert.equal(q.agrees, true);
    assert.equal(q.row(rows.length - 1).compares, 9007200000000001n);
    assert.equal(q.row(0).compares, 10000000000n);
});

// Numbers that the program never writes, in a trace line or the summary
// line: the query says that its output could not be read, rather than show
// a count that it did not make.
test('a count the program cannot write is not read as one', () => {
    const line = (trace, compares = '3') =>
        BANNER +
        ASK +
        `only matched ${trace} characters... try again\n` +
        `search(): performed ${compares} compares.\n` +
        '** No match found: could not find pattern ab in text aa\n';
    // Which line of each could not be read: the trace line or the summary.
    const cases = [
        // A trace line's count is a 32-bit one, of ten digits at most,
        // never negative or empty, and only digits.
        [line(''), 'trace'],
        [line('12345678901'), 'trace'],
        [line('-1'), 'trace'],
        [line('1:'), 'trace'],
        [line('0x1'), 'trace'],
        // The summary's is a 64-bit one, of nineteen digits at most.
        [line('2', ''), 'summary'],
        [line('2', '12345678901234567890'), 'summary'],
        [line('2', '9:'), 'summary'],
        [line('2', '-'), 'summary'],
    ];
    for (const [out, which] of cases) {
        const [q] = parseTranscript(latin1(out)).queries;
        const why =
            which === 'trace'
                ? `A trace line could not be read at byte ${out.indexOf('only matched')}.`
                : `The summary line could not be read at byte ${out.indexOf('search():')}.`;
        assert.equal(q.unreadable, why, JSON.stringify(out.slice(out.indexOf('only'), out.indexOf(' compares'))));
    }
    // The largest of each are read.
    const [q] = parseTranscript(latin1(line('2147483647', '9223372036854775807'))).queries;
    assert.deepEqual([q.unreadable, q.row(0).matched, q.summary], [null, 2147483647, 9223372036854775807n]);
});

// Output of queries of every kind, with words that look like the program's
// lines, read as the page hands it over: in two or three pieces cut
// anywhere. At every cut the queries read so far are those of that much
// output read at once, and at the end those of the whole.
test('output cut anywhere, around every prompt and line end, reads as the whole does', () => {
    const bytes = output('zy xyzzy\nabc abcd\nwhat pattern?\nabcd abc\nonly only\nsearch(): search():\n');
    const whole = summary(parseTranscript(bytes));
    assert.equal(whole.queries.length, 7);
    const read = (cuts) => {
        const parser = new TranscriptParser();
        for (const cut of cuts) {
            parser.feed(bytes.subarray(0, cut));
            assert.deepEqual(summary(parser), summary(parseTranscript(bytes.subarray(0, cut))), `cut at ${cuts}`);
        }
        parser.feed(bytes);
        assert.deepEqual(summary(parser), whole, `cut at ${cuts}`);
    };
    for (let cut = 0; cut <= bytes.length; cut++) read([cut]);
    // A second cut a few bytes after a first one near each line end and prompt.
    const text = word(bytes);
    const marks = [];
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) marks.push(at);
    for (const prompt of ['what pattern', 'what text'])
        for (let at = text.indexOf(prompt); at >= 0; at = text.indexOf(prompt, at + 1)) marks.push(at);
    for (const mark of marks)
        for (let first = mark - 3; first <= mark + 3; first++)
            for (let second = first + 1; second <= first + 12; second++) read([first, second]);
});

test('the prompt that the program waits at, from the end of its output', () => {
    const banner = 'Sub String Search: Brute Force (Solution) \n';
    const cases = [
        ['', null],
        [banner, null],
        [`${banner}\nwhat pattern are you searching for? `, 'pattern'],
        [`${banner}\nwhat pattern are you searching for? what text you would like to search? `, 'text'],
        // A trace line or a report after the prompt: it waits at none.
        [`what text you would like to search? search(): performed 6 compares.\n`, null],
    ];
    for (const [output, prompt] of cases) assert.equal(promptAtEnd(latin1(output)), prompt, JSON.stringify(output));
});
