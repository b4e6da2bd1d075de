// SPDX-License-Identifier: MIT
// The alignment view's sentences, for queries read from the native
// program's output.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as words from '../site/alignment-words.js';
import { parseTranscript } from '../site/transcript.js';
import { latin1, nativeOutput } from './program.js';

const queries = (input) => parseTranscript(new Uint8Array(nativeOutput(input))).queries;

test('the sentences about the worked example', () => {
    const [q] = queries('zy xyzzy\n');
    assert.equal(words.queryLabel(q), '1. zy in xyzzy: found at 3');
    assert.equal(
        words.querySentence(q),
        'Pattern zy (2 bytes) in text xyzzy (5 bytes): found at 3, 4 alignments, 6 comparisons.',
    );
    assert.equal(
        words.checkSentence(q),
        "✓ The comparisons drawn add up to 6, the count in the program's summary line.",
    );
    assert.equal(words.stepSentence(q, null), 'All 4 alignments: 3 failed, then the pattern matched at 3.');
    assert.equal(
        words.stepSentence(q, 2),
        'Alignment 3 of 4. Position 2: 1 matched, then text "z" against pattern "y" differed; 4 comparisons so far.' +
            ' This alignment made 2 of them.',
    );
    assert.equal(
        words.stepSentence(q, 0),
        'Alignment 1 of 4. Position 0: 0 matched, then text "x" against pattern "z" differed; 1 comparison so far.' +
            ' This alignment made one of them.',
    );
    assert.equal(words.rowSentence(q, q.row(3)), 'Position 3: found, all 2 bytes matched; 6 comparisons so far.');
    assert.equal(words.windowSentence(q, { top: 0, rows: 4, from: 0, to: 5 }), 'All 4 alignments on screen.');
    assert.equal(
        words.windowSentence(q, { top: 1, rows: 2, from: 1, to: 3 }),
        'Alignments 1 to 2 of 4 on screen; bytes 1 to 2 of 5.',
    );
});

test('the sentences about a miss and about a pattern longer than its text', () => {
    const [miss, long] = queries('a b\nabcd abc\n');
    assert.equal(words.queryLabel(miss), '1. a in b: no match');
    assert.equal(words.stepSentence(miss, null), 'All 1 alignment: 1 failed, and none matched.');
    assert.equal(words.windowSentence(miss, { top: 0, rows: 1, from: 0, to: 1 }), 'The one alignment on screen.');
    assert.equal(words.stepSentence(long, null), '');
    assert.equal(
        words.windowSentence(long, { top: 0, rows: 1, from: 0, to: 3 }),
        'The pattern is longer than the text, so no alignment was tried and no comparison made.',
    );
    assert.equal(
        words.querySentence(long),
        'Pattern abcd (4 bytes) in text abc (3 bytes): no match, 0 alignments, 0 comparisons.',
    );
});

test('the query made after the input ended, on the preset words', () => {
    // The pattern typed, then the input ended: the text is the preset.
    const [q] = queries('zy\n');
    q.afterEnd = true;
    assert.equal(words.queryLabel(q), '1. zy in xyzzyfo: after the end of input, on the preset words');
    assert.equal(
        words.querySentence(q),
        'Pattern zy (2 bytes) in text xyzzyfo (7 bytes): found at 3, 4 alignments, 6 comparisons. ' +
            'Made after the input ended: a word not typed is the preset, foo for the pattern, xyzzyfo for the text.',
    );
});

test('what is said while playing the worked example, and where it stopped', () => {
    const [q] = queries('zy xyzzy\n');
    for (const [got, want] of [
        [words.playSentence(q, 0), 'Alignment 1 of 4: position 0, 0 matched.'],
        [words.playSentence(q, 2), 'Alignment 3 of 4: position 2, 1 matched.'],
        [words.playSentence(q, 3), 'Alignment 4 of 4: position 3, found.'],
        [words.stopSentence(q, 1, false), 'Paused at alignment 2 of 4.'],
        [
            words.stopSentence(q, 3, true),
            'Played to the last alignment. Alignment 4 of 4. Position 3: found, all 2 bytes matched; ' +
                '6 comparisons so far. This alignment made 2 of them.',
        ],
    ])
        assert.equal(got, want);
});

test('counts of 64 bits in the sentences, grouped as the smaller ones are', () => {
    const query = (compares) =>
        parseTranscript(
            latin1(
                'Sub String Search: Brute Force (Solution) \n' +
                    '\nwhat pattern are you searching for? what text you would like to search? ' +
                    'only matched 3 characters... try again\n' +
                    `search(): performed ${compares} compares.\n` +
                    '** No match found: could not find pattern aaab in text aaaa\n',
            ),
        ).queries[0];
    const cases = [
        ['10000100000', '10,000,100,000'],
        ['9007199254740993', '9,007,199,254,740,993'],
        ['9223372036854775807', '9,223,372,036,854,775,807'],
    ];
    for (const [count, grouped] of cases) {
        const q = query(count);
        assert.equal(
            words.querySentence(q),
            `Pattern aaab (4 bytes) in text aaaa (4 bytes): no match, 1 alignment, ${grouped} comparisons.`,
        );
        assert.equal(
            words.checkSentence(q),
            `⚠ The comparisons drawn add up to 4, but the program's summary line says ${grouped}.`,
        );
    }
});
