// SPDX-License-Identifier: MIT
// A run's state as its worker's messages come, without a browser: a fake
// worker in place of the program, on xterm's headless terminal.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import xterm from '@xterm/headless';
import { ProgramRun } from '../site/program-run.js';

class FakeWorker {
    static last = null;
    constructor() {
        this.sent = [];
        FakeWorker.last = this;
    }
    postMessage(message) {
        this.sent.push(message.type);
    }
    terminate() {}
    // A message from the program.
    say(message) {
        this.onmessage({ data: message });
    }
}

test('a wait the worker sent before it had all the input given leaves the run running', (t) => {
    globalThis.Worker = FakeWorker;
    globalThis.location = { search: '' };
    t.after(() => {
        delete globalThis.Worker;
        delete globalThis.location;
    });
    const states = [];
    const run = new ProgramRun({ onState: (state) => states.push(state), onOutput() {}, onRestart() {} });
    const terminal = new xterm.Terminal({ cols: 40, rows: 6, allowProposedApi: true });
    run.activate(terminal);
    t.after(() => {
        run.dispose();
        terminal.dispose();
    });
    const worker = FakeWorker.last;
    const prompt = new TextEncoder().encode('what? ');

    worker.say({ type: 'output', bytes: prompt });
    worker.say({ type: 'waiting', taken: 0 });
    assert.equal(run.state, 'waiting');

    // A paste of two lines: a message each.
    run.type('zy\rxyzzy\r');
    assert.deepEqual(worker.sent, ['input', 'input']);
    assert.equal(run.state, 'running');
    // The program read the first line and waited before the second came.
    worker.say({ type: 'output', bytes: prompt });
    worker.say({ type: 'waiting', taken: 1 });
    assert.equal(run.state, 'running');
    // Then it read the second too.
    worker.say({ type: 'output', bytes: prompt });
    worker.say({ type: 'waiting', taken: 2 });
    assert.equal(run.state, 'waiting');

    // The end of input counts as a message given.
    run.type('\x04');
    assert.deepEqual(worker.sent, ['input', 'input', 'end']);
    worker.say({ type: 'waiting', taken: 2 });
    assert.equal(run.state, 'running');
    worker.say({ type: 'exit', status: 0 });
    assert.equal(run.state, 'ended');
    assert.deepEqual(states, ['starting', 'running', 'waiting', 'running', 'waiting', 'running', 'ended']);
});
