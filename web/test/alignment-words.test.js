// SPDX-License-Identifier: MIT
// The alignment view's sentences, for queries read from the native
// program's output.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as words from '../site/view/alignment-words.js';
import { TranscriptParser, parseTranscript } from '../site/view/transcript.js';
import { latin1, nativeOutput } from './program.js';

const queries = (input) => parseTranscript(new Uint8Array(nativeOutput(input))).queries;

test('the sentences about the worked example', () => {
    const [q] = queries('zy xyzzy\n');
    assert.equal(words.queryLabel(q), '1. zy in xyzzy: found at 3');
    assert.equal(
        words.querySentence(q),
        'Pattern zy (2 bytes) in text xyzzy (5 bytes): found at 3, 4 alignments, 6 comparisons, ' +
            'at most 8 (2 bytes × 4 alignments).',
    );
    assert.equal(
        words.checkSentence(q),
        "✓ The comparisons drawn add up to 6, the count in the program's summary line.",
    );
    assert.equal(words.stepSentence(q, null), 'All 4 alignments: 3 failed, then the pattern matched at 3.');
    // Each comparison in turn.
    for (const [step, want] of [
        [
            { row: 0, made: 1 },
            'Comparison 1 of 6: alignment 0, pattern byte 0: text "x" against pattern "z": they differ, ' +
                'so alignment 0 fails at once. It made 1 comparison.',
        ],
        [
            { row: 2, made: 1 },
            'Comparison 3 of 6: alignment 2, pattern byte 0: text "z" against pattern "z": they are equal, ' +
                'so alignment 2 goes on to pattern byte 1.',
        ],
        [
            { row: 2, made: 2 },
            'Comparison 4 of 6: alignment 2, pattern byte 1: text "z" against pattern "y": they differ, ' +
                'so alignment 2 fails after 1 match. It made 2 comparisons: 1 equal, then this one.',
        ],
        [
            { row: 3, made: 2 },
            'Comparison 6 of 6: alignment 3, pattern byte 1: text "y" against pattern "y": they are equal, ' +
                "the last of the pattern's 2 bytes, so the pattern is found at 3.",
        ],
    ])
        assert.equal(words.stepSentence(q, step), want);
    assert.equal(words.rowSentence(q, q.row(3)), 'Position 3: found, all 2 bytes matched; 6 comparisons so far.');
    assert.equal(
        words.rowSentence(q, q.row(3), 1),
        'Position 3: 1 byte matched so far, the rest not yet compared; 5 comparisons so far.',
    );
    assert.equal(words.laterSentence(3), 'Position 3: not yet tried.');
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
    assert.equal(
        words.stepSentence(miss, { row: 0, made: 1 }),
        'Comparison 1 of 1: alignment 0, pattern byte 0: text "b" against pattern "a": they differ, ' +
            'so alignment 0 fails at once. It made 1 comparison. ' +
            'That was the last alignment: the pattern is not in the text.',
    );
    assert.equal(words.windowSentence(miss, { top: 0, rows: 1, from: 0, to: 1 }), 'The one alignment on screen.');
    assert.equal(words.stepSentence(long, null), '');
    assert.equal(
        words.windowSentence(long, { top: 0, rows: 1, from: 0, to: 3 }),
        'The pattern is longer than the text, so no alignment was tried and no comparison made.',
    );
    assert.equal(
        words.querySentence(long),
        'Pattern abcd (4 bytes) in text abc (3 bytes): no match, 0 alignments, 0 comparisons, ' +
            'at most 0: the pattern does not fit in the text.',
    );
});

test('a query still searching, and one that the program ended during', () => {
    // The second query, cut after its first trace line.
    const out = nativeOutput('a b\nzy xyzzy\n');
    const cut = out.indexOf('only matched', out.indexOf('what text', out.indexOf('No match'))) + 40;
    const parser = new TranscriptParser();
    parser.feed(new Uint8Array(out.subarray(0, cut)));
    assert.equal(
        words.progressSentence(parser.pending, false),
        'Query 2 is searching: 1 alignments so far. It is drawn once the program reports it.',
    );
    assert.equal(
        words.progressSentence(parser.pending, true),
        'The program ended during query 2, after 1 alignments and before its report.',
    );
});

test('a pattern of one byte, found', () => {
    const [q] = queries('a ba\n');
    assert.equal(words.rowSentence(q, q.row(1)), 'Position 1: found, all 1 byte matched; 2 comparisons so far.');
});

test('the query made after the input ended, on the preset words', () => {
    // The pattern typed, then the input ended: the text is the preset.
    const [q] = queries('zy\n');
    q.afterEnd = true;
    assert.equal(words.queryLabel(q), '1. zy in xyzzyfo: after the end of input, on the preset words');
    assert.equal(
        words.querySentence(q),
        'Pattern zy (2 bytes) in text xyzzyfo (7 bytes): found at 3, 4 alignments, 6 comparisons, ' +
            'at most 12 (2 bytes × 6 alignments). ' +
            'Made after the input ended: a word not typed is the preset, foo for the pattern, xyzzyfo for the text.',
    );
});

test('what is said while playing the worked example, and where it stopped', () => {
    const [q] = queries('zy xyzzy\n');
    for (const [got, want] of [
        [words.playSentence(q, { row: 0, made: 1 }), 'Comparison 1 of 6: alignment 0, pattern byte 0, they differ.'],
        [words.playSentence(q, { row: 2, made: 1 }), 'Comparison 3 of 6: alignment 2, pattern byte 0, equal.'],
        [words.playSentence(q, { row: 3, made: 2 }), 'Comparison 6 of 6: alignment 3, pattern byte 1, equal: found.'],
        [words.stopSentence(q, { row: 1, made: 1 }, false), 'Paused at comparison 2 of 6.'],
        [
            words.stopSentence(q, { row: 3, made: 2 }, true),
            'Played to the last comparison. Comparison 6 of 6: alignment 3, pattern byte 1: text "y" against ' +
                'pattern "y": they are equal, the last of the pattern\'s 2 bytes, so the pattern is found at 3.',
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
            `Pattern aaab (4 bytes) in text aaaa (4 bytes): no match, 1 alignment, ${grouped} comparisons, ` +
                'at most 4 (4 bytes × 1 alignment).',
        );
        assert.equal(
            words.checkSentence(q),
            `⚠ The comparisons drawn add up to 4, but the program's summary line says ${grouped}.`,
        );
    }
});

test('words in UTF-8 as their characters, their bytes compared one by one', () => {
    const [q] = queries('é café\n');
    assert.equal(words.queryLabel(q), '1. é in café: found at 3');
    assert.match(words.querySentence(q), /^Pattern é \(2 bytes\) in text café \(5 bytes\): found at 3, /);
    assert.equal(
        words.stepSentence(q, { row: 3, made: 1 }),
        'Comparison 4 of 5: alignment 3, pattern byte 0: text byte 0xC3 against pattern byte 0xC3: they are equal, ' +
            'so alignment 3 goes on to pattern byte 1.',
    );
});
