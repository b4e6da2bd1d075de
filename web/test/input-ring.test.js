// SPDX-License-Identifier: MIT
// Standard input through the shared ring: every byte and end of input comes
// out as it went in, in order, however the reads cut it, across the ring's
// wrap, through the waits for room and for input.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Worker } from 'node:worker_threads';
import { createRingMemory, createRingReader, createRingWriter } from '../site/run/input-ring.js';
import { readUntilEmpty } from './ring-reads.js';

const encoder = new TextEncoder();

// A thread that runs body, a script's text, with the ring's reader as
// `reader` and parentPort to talk to the test, as the page's worker does.
function readerThread(memory, body) {
    const ring = new URL('../site/run/input-ring.js', import.meta.url).href;
    const source = `const { parentPort, workerData } = require('node:worker_threads');
        import(workerData.ring).then(({ createRingReader }) => {
            const reader = createRingReader(workerData.memory);
            ${body}
        });`;
    return new Worker(source, { eval: true, workerData: { memory, ring } });
}

// Each case: the ring's size, what is given (texts, and null for an end),
// the most a read takes, and what the reads give.
const cases = [
    ['a line, then an end', 64, ['zy\n', null], 100, ['zy\n', 'end']],
    ['a read takes no more than it asks for', 64, ['abcdefg\n'], 3, ['abc', 'def', 'g\n']],
    ['a read takes no more than one record', 64, ['ab\n', 'cd\n'], 100, ['ab\n', 'cd\n']],
    ['two ends are two reads of nothing', 64, [null, null], 100, ['end', 'end']],
    [
        'a record longer than half the ring is cut',
        64,
        [`${'x'.repeat(49)}\n`],
        100,
        ['x'.repeat(28), `${'x'.repeat(21)}\n`],
    ],
];

for (const [name, size, given, max, expected] of cases) {
    test(name, () => {
        const memory = createRingMemory(size);
        const writer = createRingWriter(memory);
        const reader = createRingReader(memory);
        for (const text of given) text === null ? writer.end() : writer.give(encoder.encode(text));
        assert.deepEqual(readUntilEmpty(reader, max), expected);
    });
}

test('what does not fit waits for room, and comes once the page is told', () => {
    const memory = createRingMemory(16);
    const writer = createRingWriter(memory);
    const reader = createRingReader(memory);
    // Each record takes its 4-byte length and 4 bytes: two fill the ring.
    for (const text of ['aaa\n', 'bbb\n', 'ccc\n', 'ddd\n', 'eee\n']) writer.give(encoder.encode(text));
    assert.equal(writer.given, 5);
    const read = [];
    for (let round = 0; round < 5 && read.length < 5; round++) {
        read.push(...readUntilEmpty(reader, 100));
        // Asked once, and not again until the page asks anew.
        const asked = reader.askedForRoom();
        assert.equal(reader.askedForRoom(), false);
        if (asked) writer.room();
    }
    assert.deepEqual(read, ['aaa\n', 'bbb\n', 'ccc\n', 'ddd\n', 'eee\n']);
    assert.equal(reader.askedForRoom(), false);
});

test('a reader in another thread waits for input and for room, and gets every byte in order', async () => {
    const memory = createRingMemory(64);
    const writer = createRingWriter(memory);
    // The worker's side in a thread of its own, as in the page: it tells
    // each wait (with the records taken so far) and each ask for room.
    const reader = readerThread(
        memory,
        `for (;;) {
            const bytes = reader.read(7, (taken) => parentPort.postMessage({ waiting: taken }));
            if (reader.askedForRoom()) parentPort.postMessage({ room: true });
            parentPort.postMessage({ bytes });
            if (bytes.length === 0) break;
        }`,
    );
    const lines = Array.from({ length: 200 }, (_, k) => `line ${k} ${'x'.repeat(k % 40)}\n`);
    const chunks = [];
    const waits = [];
    const done = new Promise((resolve, reject) => {
        reader.on('error', reject);
        reader.on('message', (message) => {
            if (message.room) writer.room();
            else if ('waiting' in message) {
                waits.push(message.waiting);
                // The first wait is before anything was given: then all of it.
                if (waits.length === 1) {
                    for (const line of lines) writer.give(encoder.encode(line));
                    writer.end();
                }
            } else if (message.bytes.length > 0) chunks.push(Buffer.from(message.bytes));
            else resolve();
        });
    });
    await done;
    await reader.terminate();
    assert.equal(Buffer.concat(chunks).toString(), lines.join(''));
    assert.equal(waits[0], 0);
    // The long lines took a record for each half of the ring.
    assert.ok(writer.given > lines.length + 1);
});

test('a reader that waits in another thread reads no more once the page stops the ring', async () => {
    const memory = createRingMemory(64);
    const writer = createRingWriter(memory);
    const reader = readerThread(
        memory,
        `const got = reader.read(7, () => parentPort.postMessage('waiting'));
        parentPort.postMessage(got === null ? 'stopped' : 'read');`,
    );
    const heard = [];
    await new Promise((resolve, reject) => {
        reader.on('error', reject);
        reader.on('message', (message) => {
            heard.push(message);
            if (message === 'waiting') writer.stop();
            else resolve();
        });
    });
    await reader.terminate();
    assert.deepEqual(heard, ['waiting', 'stopped']);
});
