// SPDX-License-Identifier: MIT
// The worker's gathering of standard output: which writes go to the page
// at once, which wait for more, and that the page gets every byte in order.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createOutputBatch } from '../site/run/output-batch.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Runs steps on a batch of 16 bytes that waits 10 ms, and returns the texts
// sent. A step is a write ('text'), a flush ('flush'), {at: ms} (the clock
// moves to it) or {atHand: bool} (whether input is at hand from then on).
function sent(steps) {
    const messages = [];
    let clock = 0;
    let atHand = false;
    const batch = createOutputBatch({
        send: (bytes) => messages.push(decoder.decode(bytes)),
        inputAtHand: () => atHand,
        now: () => clock,
        size: 16,
        wait: 10,
    });
    for (const step of steps) {
        if (step === 'flush') batch.flush();
        else if (typeof step === 'string') batch.write(encoder.encode(step));
        else if ('at' in step) clock = step.at;
        else atHand = step.atHand;
    }
    return messages;
}

const cases = [
    ['whole lines wait for more', ['ab\n', 'cd\n'], []],
    ['a flush sends them together', ['ab\n', 'cd\n', 'flush'], ['ab\ncd\n']],
    ['a flush with nothing held sends nothing', ['flush', 'ab\n', 'flush', 'flush'], ['ab\n']],
    ['an empty write is nothing', ['', 'flush'], []],
    ['a prompt goes out with the lines before it', ['ab\n', 'what? '], ['ab\nwhat? ']],
    ['a prompt waits with input at hand', [{ atHand: true }, 'ab\n', 'what? ', 'flush'], ['ab\nwhat? ']],
    ['lines held 10 ms go at the next write', ['ab\n', { at: 9 }, 'cd\n', { at: 10 }, 'ef\n'], ['ab\ncd\nef\n']],
    [
        'the 10 ms count from the first byte held',
        ['ab\n', { at: 10 }, 'cd\n', { at: 19 }, 'ef\n', 'flush'],
        ['ab\ncd\n', 'ef\n'],
    ],
    [
        'a write that would not fit sends the rest first',
        ['0123456789\n', '012345\n', 'flush'],
        ['0123456789\n', '012345\n'],
    ],
    ['a write that fills the batch waits', ['0123456789\n', '0123\n', 'flush'], ['0123456789\n0123\n']],
    [
        'a write longer than the batch goes alone',
        ['ab\n', '0123456789abcdefg\n', 'cd\n', 'flush'],
        ['ab\n', '0123456789abcdefg\n', 'cd\n'],
    ],
    ['a write of NUL bytes and no line feed', [{ atHand: true }, '\0\0', { atHand: false }, '\0'], ['\0\0\0']],
];

for (const [name, steps, expected] of cases) {
    test(name, () => assert.deepEqual(sent(steps), expected));
}

test("the bytes held are the batch's own: the writer's buffer may change after the write", () => {
    for (const length of [3, 300, 20000]) {
        const messages = [];
        const batch = createOutputBatch({ send: (bytes) => messages.push(bytes), inputAtHand: () => false });
        const line = encoder.encode(`${'x'.repeat(length - 1)}\n`);
        const memory = new Uint8Array(length + 8);
        memory.set(line, 4);
        batch.write(memory.subarray(4, 4 + length));
        memory.fill(0);
        batch.flush();
        assert.deepEqual(messages, [line]);
    }
});
