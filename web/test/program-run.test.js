// SPDX-License-Identifier: MIT
// A run's state as its worker's messages come, without a browser: a fake
// worker in place of the program, on xterm's headless terminal.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import xterm from '@xterm/headless';
import { createRingReader } from '../site/run/input-ring.js';
import { ProgramRun, slices } from '../site/run/program-run.js';
import { readUntilEmpty } from './ring-reads.js';

class FakeWorker {
    static last = null;
    constructor() {
        this.sent = [];
        FakeWorker.last = this;
    }
    postMessage(message) {
        if (message.type === 'start') this.ring = message.ring;
        else this.sent.push(message.type);
    }
    terminate() {}
    // A message from the program.
    say(message) {
        this.onmessage({ data: message });
    }
}

// A run on a fake worker, for the test t; onState(state, sentence) hears it.
// Isolated, the page gives input through shared memory.
function startRun(t, onState, { isolated = false } = {}) {
    globalThis.Worker = FakeWorker;
    globalThis.crossOriginIsolated = isolated;
    globalThis.location = { search: '' };
    globalThis.requestAnimationFrame = (step) => setTimeout(step, 16);
    globalThis.cancelAnimationFrame = clearTimeout;
    const run = new ProgramRun({ onState, onOutput() {}, onRestart() {} });
    const terminal = new xterm.Terminal({ cols: 40, rows: 6, allowProposedApi: true });
    run.activate(terminal);
    t.after(() => {
        run.dispose();
        terminal.dispose();
        delete globalThis.Worker;
        delete globalThis.crossOriginIsolated;
        delete globalThis.location;
        delete globalThis.requestAnimationFrame;
        delete globalThis.cancelAnimationFrame;
    });
    return { run, worker: FakeWorker.last };
}

const prompt = new TextEncoder().encode('what? ');

// Resolves once check() holds, tried every few milliseconds.
async function until(check) {
    while (!check()) await new Promise((resolve) => setTimeout(resolve, 5));
}

// What the worker has been given: the types of its messages, or the records
// read from the ring.
function givenTo(worker) {
    if (!worker.ring) return worker.sent;
    const reader = (worker.reader ??= createRingReader(worker.ring));
    const records = (worker.records ??= []);
    records.push(...readUntilEmpty(reader, 1 << 20));
    return records;
}

for (const { way, isolated, given } of [
    {
        way: 'by message',
        isolated: false,
        given: [
            ['input', 'input'],
            ['input', 'input', 'end'],
        ],
    },
    {
        way: 'through shared memory',
        isolated: true,
        given: [
            ['zy\n', 'xyzzy\n'],
            ['zy\n', 'xyzzy\n', 'end'],
        ],
    },
]) {
    test(`a wait the worker sent before it had all the input given leaves the run running: input ${way}`, (t) => {
        const states = [];
        const { run, worker } = startRun(t, (state) => states.push(state), { isolated });
        assert.equal(Boolean(worker.ring), isolated);

        worker.say({ type: 'output', bytes: prompt });
        worker.say({ type: 'waiting', taken: 0 });
        assert.equal(run.state, 'waiting');

        // A paste of two lines: a message, or a record, each.
        run.type('zy\rxyzzy\r');
        assert.deepEqual(givenTo(worker), given[0]);
        assert.equal(run.state, 'running');
        // The program read the first line and waited before the second came.
        worker.say({ type: 'output', bytes: prompt });
        worker.say({ type: 'waiting', taken: 1 });
        assert.equal(run.state, 'running');
        // Then it read the second too.
        worker.say({ type: 'output', bytes: prompt });
        worker.say({ type: 'waiting', taken: 2 });
        assert.equal(run.state, 'waiting');

        // The end of input counts as one given.
        run.type('\x04');
        assert.deepEqual(givenTo(worker), given[1]);
        worker.say({ type: 'waiting', taken: 2 });
        assert.equal(run.state, 'running');
        worker.say({ type: 'exit', status: 0 });
        assert.equal(run.state, 'ended');
        assert.deepEqual(states, ['starting', 'running', 'waiting', 'running', 'waiting', 'running', 'ended']);
    });
}

test('a text is cut into slices of whole characters', () => {
    const cases = [
        ['', 3, []],
        ['ab', 3, ['ab']],
        ['abcdefg', 3, ['abc', 'def', 'g']],
        // A surrogate pair stays in one slice, the longer one.
        ['ab\u{1f600}cd', 3, ['ab\u{1f600}', 'cd']],
        ['abc\u{1f600}', 3, ['abc', '\u{1f600}']],
        ['\u{1f600}\u{1f600}', 1, ['\u{1f600}', '\u{1f600}']],
    ];
    for (const [text, size, expected] of cases) assert.deepEqual(slices(text, size), expected, text);
});

// The sentences of the status line while pastes are echoed, each case from
// a program that waits: what is pasted, what the program does meanwhile,
// and the sentences that follow, each once.
const pasteCases = [
    {
        name: 'a paste of a slice or less says nothing of its echo',
        paste: `a\r${'a'.repeat(999998)}`,
        sentences: ['Running.'],
    },
    {
        name: 'a paste of 2.5 MB says how much of it is on screen, a megabyte at a time',
        paste: `a\r${'a'.repeat(2499998)}`,
        sentences: [
            'Echoing the paste: 0.0 of 2.5 MB.',
            'Echoing the paste: 1.0 of 2.5 MB.',
            'Echoing the paste: 2.0 of 2.5 MB.',
            'Running.',
        ],
    },
    {
        name: 'the program waits again while its paste is echoed: said once the echo is on screen',
        paste: `a\r${'a'.repeat(1999998)}`,
        meanwhile: (worker) => worker.say({ type: 'waiting', taken: 1 }),
        sentences: ['Echoing the paste: 0.0 of 2.0 MB.', 'Echoing the paste: 1.0 of 2.0 MB.', 'Waiting for input.'],
    },
    {
        name: 'counted in UTF-8 bytes',
        paste: 'é'.repeat(1500000),
        sentences: ['Echoing the paste: 0.0 of 3.0 MB.', 'Echoing the paste: 2.0 of 3.0 MB.', 'Waiting for input.'],
    },
    {
        name: 'a run that ends during the echo says so, and nothing of the paste after',
        paste: `a\r${'a'.repeat(2999998)}`,
        meanwhile: (worker) => worker.say({ type: 'exit', status: 0 }),
        sentences: ['Echoing the paste: 0.0 of 3.0 MB.', 'The program ended with exit status 0.'],
    },
];

for (const { name, paste, meanwhile, sentences } of pasteCases) {
    test(name, { timeout: 60000 }, async (t) => {
        const heard = [];
        const { run, worker } = startRun(t, (state, sentence) => {
            if (sentence !== heard.at(-1)) heard.push(sentence);
        });
        worker.say({ type: 'output', bytes: prompt });
        worker.say({ type: 'waiting', taken: 0 });
        heard.length = 0;
        run.type(paste);
        meanwhile?.(worker);
        await until(() => run.paste === null);
        // What the screen still had to draw is drawn.
        await new Promise((resolve) => run.screen.atCursor(() => resolve() ?? ''));
        assert.deepEqual(heard, sentences);
    });
}
