// SPDX-License-Identifier: MIT
// The search's comparisons, one step each, as read from the native
// program's output. Each case: the query, and its comparisons in order as
// "alignment.patternByte" with = for equal and ≠ for differing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as steps from '../site/view/alignment-steps.js';
import { querySentence, stepSentence } from '../site/view/alignment-words.js';
import { parseTranscript } from '../site/view/transcript.js';
import { latin1, nativeOutput } from './program.js';

const firstQuery = (input) => parseTranscript(new Uint8Array(nativeOutput(input))).queries[0];

// What no terminal can type, an empty pattern, as the program reports it:
// found at once, at 0, with no comparison.
function emptyPatternQuery(text) {
    const banner = nativeOutput('').toString('latin1').split('\n')[0];
    const out =
        `${banner}\n\nwhat pattern are you searching for? what text you would like to search? ` +
        `search(): performed 0 compares.\nText    = ${text}\nFOUND     \n\nwhat pattern are you searching for? `;
    return parseTranscript(latin1(out)).queries[0];
}

const cases = [
    // The worked example: two misses at once, a miss after a match, found.
    ['zy xyzzy', '0.0≠ 1.0≠ 2.0= 2.1≠ 3.0= 3.1=', 'at most 8 (2 bytes × 4 alignments)'],
    // Each alignment fails at the pattern's last byte but the last.
    [
        'aab aaab',
        '0.0= 0.1= 0.2≠ 1.0= 1.1= 1.2=',
        'at most 6 (3 bytes × 2 alignments): the worst case, every alignment compared the whole pattern',
    ],
    // A match that falls short, then a shifted one.
    ['abab abaabab', '0.0= 0.1= 0.2= 0.3≠ 1.0≠ 2.0= 2.1≠ 3.0= 3.1= 3.2= 3.3=', 'at most 16 (4 bytes × 4 alignments)'],
    // No match: every alignment tried.
    ['ab cac', '0.0≠ 1.0= 1.1≠', 'at most 4 (2 bytes × 2 alignments)'],
    // Found at once.
    ['ab abc', '0.0= 0.1=', 'at most 4 (2 bytes × 2 alignments)'],
];

const word = (q, c) => `${c.i}.${c.j}${c.equal ? '=' : '≠'}`;

test('every comparison of a query, one step each, in order and back', () => {
    for (const [input, want, bound] of cases) {
        const q = firstQuery(`${input}\n`);
        const seen = [];
        let s = steps.firstStep(q);
        for (let k = 1; ; k++) {
            const c = steps.comparisonOf(q, s);
            assert.equal(steps.stepNumber(q, s), k, `${input}: number of ${word(q, c)}`);
            assert.deepEqual(steps.stepAt(q, k), s, `${input}: step ${k} found by its number`);
            assert.equal(c.textByte, q.text[c.i + c.j]);
            assert.equal(c.patternByte, q.pattern[c.j]);
            assert.equal(c.equal, c.textByte === c.patternByte, `${input}: ${word(q, c)} as the bytes are`);
            seen.push(word(q, c));
            const next = steps.nextStep(q, s);
            if (next === s) break;
            assert.deepEqual(steps.prevStep(q, next), s, `${input}: back from ${k + 1}`);
            s = next;
        }
        assert.equal(seen.join(' '), want, input);
        assert.deepEqual(s, steps.lastStep(q));
        assert.equal(steps.stepTotal(q), q.summary);
        assert.equal(steps.comparisonOf(q, s).found, q.found, `${input}: the last step finds`);
        assert.deepEqual(steps.prevStep(q, steps.firstStep(q)), steps.firstStep(q));
        assert.ok(querySentence(q).endsWith(`, ${bound}.`), `${input}: ${querySentence(q)}`);
    }
});

test('alignments whole, and the next one that matched a byte', () => {
    // x y z z y: alignment 2 matched a byte, 3 matched.
    const q = firstQuery('zy xyzzy\n');
    assert.deepEqual(steps.alignmentStep(q, 2), { row: 2, made: 2 });
    assert.deepEqual(steps.alignmentStep(q, 99), { row: 3, made: 2 });
    assert.deepEqual(steps.alignmentStep(q, -1), { row: 0, made: 1 });
    assert.deepEqual(steps.nextMatchStep(q, { row: 0, made: 1 }), { row: 2, made: 1 });
    assert.deepEqual(steps.nextMatchStep(q, { row: 2, made: 1 }), { row: 3, made: 1 });
    assert.deepEqual(steps.nextMatchStep(q, { row: 3, made: 1 }), { row: 3, made: 2 });
    // No alignment matched a byte: the last comparison.
    const misses = firstQuery('q xyzzy\n');
    assert.deepEqual(steps.nextMatchStep(misses, { row: 0, made: 1 }), { row: 4, made: 1 });
});

test('a query with no comparison: an empty pattern, a pattern longer than its text', () => {
    const empty = emptyPatternQuery('abc');
    assert.equal(empty.rowCount, 1);
    assert.deepEqual(steps.firstStep(empty), { row: 0, made: 0 });
    assert.deepEqual(steps.lastStep(empty), { row: 0, made: 0 });
    assert.equal(steps.stepTotal(empty), 0);
    assert.ok(querySentence(empty).endsWith(', 0 comparisons, at most 0 (0 bytes × 4 alignments).'));
    assert.equal(
        stepSentence(empty, steps.firstStep(empty)),
        'No comparison: an empty pattern matches at once, at position 0, before any byte is compared.',
    );

    const longer = firstQuery('abcd abc\n');
    assert.equal(longer.rowCount, 0);
    assert.equal(steps.firstStep(longer), null);
    assert.equal(steps.alignmentStep(longer, 0), null);
    assert.equal(steps.stepAt(longer, 1), null);
    assert.ok(querySentence(longer).endsWith(', 0 comparisons, at most 0: the pattern does not fit in the text.'));
});

// A word of `length` bytes, each of them `byte`, without the memory.
const bytesOf = (length, byte) => new Proxy({}, { get: (_, key) => (key === 'length' ? length : byte) });

test('counts past 2^53 stay exact', () => {
    // A query as the transcript gives one, of a pattern of 2^31 - 1 bytes
    // and 2^23 + 2 alignments, each failing at the pattern's last byte but
    // the last: 2^54 + 2^32 - 2^23 - 2 comparisons in all.
    const m = 2 ** 31 - 1;
    const rowCount = 2 ** 23 + 2;
    const q = {
        pattern: bytesOf(m, 0x62),
        text: bytesOf(rowCount + m - 1, 0x61),
        rowCount,
        found: true,
        summary: BigInt(m) * BigInt(rowCount),
        total: BigInt(m) * BigInt(rowCount),
        index: 0,
        offset: rowCount - 1,
        row: (i) => ({ position: i, matched: m - 1, compares: BigInt(m) * BigInt(i + 1), found: i === rowCount - 1 }),
    };
    const last = steps.lastStep(q);
    assert.equal(steps.stepNumber(q, last), 18014402796060670n);
    assert.equal(steps.stepNumber(q, steps.prevStep(q, last)), 18014402796060669n);
    assert.equal(steps.stepNumber(q, steps.alignmentStart(q, 1)), BigInt(m) + 1n);
    assert.equal(steps.worstCase(q).most, 18014402796060670n);
    assert.ok(
        querySentence(q).endsWith(
            ', 18,014,402,796,060,670 comparisons, at most 18,014,402,796,060,670 ' +
                '(2,147,483,647 bytes × 8,388,610 alignments): the worst case, every alignment compared the whole pattern.',
        ),
        querySentence(q),
    );
});
