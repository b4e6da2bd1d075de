// SPDX-License-Identifier: MIT
// The gathering of standard output (site/run/output-batch.js) in both its
// hosts: the page's worker, with the batch as it makes it, and the node
// program's host, wasm/node-host.js with the module's script before it as
// the build puts it, run on a fake node whose system calls can fail. Which
// writes wait for more, which go out at once, that every byte goes out in
// order, and what a failed write or read does.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';
import { moduleScript } from '../module-script.mjs';
import { createOutputBatch } from '../site/run/output-batch.js';
import { root } from './program.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// In the steps and in what is sent, x*N stands for N x's.
const expand = (text) => text.replace(/x\*(\d+)/g, (_, n) => 'x'.repeat(Number(n)));
const shorten = (text) => text.replace(/x{8,}/g, (run) => `x*${run.length}`);
const sent = (fd, bytes) => `${fd} ${shorten(decoder.decode(bytes))}`;

// Makes the steps of a case as the program would, through host: {write(fd,
// memory, start, count), read(text), fail(code), clock: {now}, records}. A step is
//   'text'        a write to standard output
//   {err: text}   a write to standard error
//   {at: ms}      the clock moves to ms
//   {read: text}  a read that waits for input, which then offers text
//                 ('' is the end of input)
//   {fail: code}  the next system call fails with code (node's alone)
// A write that fails is recorded as '! code'. Each write is a part of a
// memory wiped after the call, as the program's is: the batch keeps bytes
// of its own.
function play(steps, host) {
    const memory = new Uint8Array(1 << 17);
    for (const step of steps) {
        if (typeof step === 'string' || 'err' in step) {
            const bytes = encoder.encode(expand(step.err ?? step));
            memory.set(bytes, 5);
            const error = host.write(step.err === undefined ? 1 : 2, memory, 5, bytes.length);
            memory.fill(0);
            if (error) host.records.push(`! ${error}`);
        } else if ('at' in step) host.clock.now = step.at;
        else if ('read' in step) host.read(step.read);
        else host.fail(step.fail);
    }
}

// Each host runs the steps, then the program's end with status 0, and
// returns what went out: 'fd text' for bytes written, '! code' for a write
// that failed, 'read: what' for a read that did not give what was offered,
// and 'exit status', or 'SIGPIPE' where the process died of it.

// The worker: its send posts a copy of the bytes and never fails; it
// flushes the batch before it waits for input, and at the program's end.
function runOnPage(steps) {
    const records = [];
    const clock = { now: 0 };
    const batch = createOutputBatch({
        send(fd, bytes) {
            records.push(sent(fd, bytes.slice()));
            return 0;
        },
        now: () => clock.now,
    });
    play(steps, { write: batch.write, read: () => batch.flush(), clock, records });
    batch.flush();
    records.push('exit 0');
    return records;
}

const nodeHost =
    moduleScript(readFileSync(join(root, 'web/site/run/output-batch.js'), 'utf8')) +
    readFileSync(join(root, 'web/wasm/node-host.js'), 'utf8');

// What process.exit() and process.kill() throw on the fake node.
class Ended {
    constructor(record) {
        this.record = record;
    }
}

function runOnNode(steps) {
    const records = [];
    const clock = { now: 0 };
    const failures = [];
    let offered = '';
    const call = () => {
        const code = failures.shift();
        if (code) throw Object.assign(new Error(code), { code });
    };
    const fs = {
        readFileSync: () => Buffer.alloc(0),
        writeSync(fd, buffer, offset, length) {
            call();
            records.push(sent(fd, buffer.subarray(offset, offset + length)));
            return length;
        },
        readSync(fd, buffer, offset, length) {
            assert.equal(fd, 0);
            call();
            const bytes = encoder.encode(offered).subarray(0, length);
            buffer.set(bytes, offset);
            return bytes.length;
        },
    };
    const process = {
        pid: 1,
        on() {},
        removeListener() {},
        kill: (pid, signal) => {
            throw new Ended(signal);
        },
        exit: (status) => {
            throw new Ended(`exit ${status}`);
        },
    };
    const read = (text) => {
        offered = text;
        const got = Module.readInput(4096);
        const what = typeof got === 'string' ? got : decoder.decode(got) || 'end';
        if (what !== (text || 'end')) records.push(`read: ${what}`);
    };
    const Module = {
        _main() {
            play(steps, { write: Module.writeOutput, read, fail: (code) => failures.push(code), clock, records });
            return 0;
        },
        _fflush: () => 0,
    };
    const require = (name) => (name === 'fs' ? fs : assert.fail(`the host asks for ${name}`));
    vm.runInNewContext(nodeHost, {
        require,
        process,
        Module,
        Buffer,
        Date: { now: () => clock.now },
        __filename: 'brute-search.js',
    });
    try {
        Module.onRuntimeInitialized();
    } catch (error) {
        if (!(error instanceof Ended)) throw error;
        records.push(error.record);
    }
    return records;
}

// Each case: its name, its steps, and what goes out: the same on both
// hosts, or {page, node}, each host's (a host not named does not run it).
const cases = [
    ['whole lines go together', ['ab\n', 'cd\n'], ['1 ab\ncd\n', 'exit 0']],
    [
        'a prompt waits with the lines before it for the read',
        ['ab\n', 'what? ', { read: 'zy\n' }, 'cd\n'],
        ['1 ab\nwhat? ', '1 cd\n', 'exit 0'],
    ],
    ['a read with nothing held sends nothing', [{ read: 'zy\n' }, { read: 'zy\n' }, 'ab\n'], ['1 ab\n', 'exit 0']],
    [
        'a write to standard error goes after what is held',
        ['ab\n', { err: 'oops\n' }, 'cd\n'],
        ['1 ab\n', '2 oops\n', '1 cd\n', 'exit 0'],
    ],
    [
        'lines held 10 ms go at the next write',
        ['ab\n', { at: 9 }, 'cd\n', { at: 10 }, 'ef\n', 'gh\n'],
        ['1 ab\ncd\nef\n', '1 gh\n', 'exit 0'],
    ],
    [
        'the 10 ms count from the first byte held',
        ['ab\n', { at: 10 }, 'cd\n', { at: 19 }, 'ef\n'],
        ['1 ab\ncd\n', '1 ef\n', 'exit 0'],
    ],
    // The clock is read every write at first, then every 2, 4, 8 and 16
    // while the writes come less than a millisecond apart.
    [
        'writes that come fast read the clock less often: the 10 ms are seen up to 15 writes late',
        [...Array(16).fill('a\n'), { at: 10 }, ...Array(16).fill('b\n'), 'c\n'],
        [`1 ${'a\n'.repeat(16)}${'b\n'.repeat(16)}`, '1 c\n', 'exit 0'],
    ],
    [
        'and every write again once they come slowly',
        [...Array(16).fill('a\n'), { at: 10 }, ...Array(16).fill('b\n'), 'c\n', { at: 30 }, 'd\n', { at: 45 }, 'e\n'],
        [`1 ${'a\n'.repeat(16)}${'b\n'.repeat(16)}`, '1 c\nd\n', '1 e\n', 'exit 0'],
    ],
    ['a write that would not fit sends what is held first', ['ab\n', 'x*65533\n'], ['1 ab\n', '1 x*65533\n', 'exit 0']],
    ['a write that fills the batch waits', ['ab\n', 'x*65532\n'], ['1 ab\nx*65532\n', 'exit 0']],
    [
        'a write longer than the batch goes alone',
        ['ab\n', 'x*65536\n', 'cd\n'],
        ['1 ab\n', '1 x*65536\n', '1 cd\n', 'exit 0'],
    ],
    ['bytes as they are: NUL, and no line feed', ['\0\0', '\0'], ['1 \0\0\0', 'exit 0']],
    [
        'once input has ended, node sends each write at once; the page gathers on',
        [{ read: '' }, 'ab\n', 'cd\n'],
        { page: ['1 ab\ncd\n', 'exit 0'], node: ['1 ab\n', '1 cd\n', 'exit 0'] },
    ],
    // node's system calls can fail.
    [
        'a descriptor left non-blocking is waited for',
        ['ab\n', { fail: 'EAGAIN' }, { read: 'zy\n' }, { fail: 'EAGAIN' }, { read: 'zy\n' }, 'cd\n', 'ef\n'],
        { node: ['1 ab\n', '1 cd\nef\n', 'exit 0'] },
    ],
    [
        'a failed read ends the input',
        [{ fail: 'EIO' }, { read: 'zy\n' }, 'ab\n', 'cd\n'],
        { node: ['read: EIO', '1 ab\n', '1 cd\n', 'exit 0'] },
    ],
    [
        'a failed write of what is held is the error of the next write to standard output',
        ['ab\n', { fail: 'ENOSPC' }, { err: 'oops\n' }, 'cd\n', 'ef\n'],
        { node: ['2 oops\n', '! ENOSPC', '1 ef\n', 'exit 0'] },
    ],
    [
        "a failed write of what is held, at a write, is that write's error",
        ['ab\n', { fail: 'ENOSPC' }, { at: 10 }, 'cd\n', 'ef\n'],
        { node: ['! ENOSPC', '1 ef\n', 'exit 0'] },
    ],
    [
        'a failed write of what is held, before a read, ends the input',
        ['what? ', { fail: 'ENOSPC' }, { read: 'zy\n' }, 'ab\n', 'cd\n'],
        { node: ['read: end', '! ENOSPC', '1 cd\n', 'exit 0'] },
    ],
    [
        'once input has ended, a write fails where it is made',
        [{ read: '' }, { fail: 'ENOSPC' }, 'ab\n', 'cd\n'],
        { node: ['! ENOSPC', '1 cd\n', 'exit 0'] },
    ],
    [
        'a failed write of what is held, at the end, fails the exit status',
        ['ab\n', { fail: 'ENOSPC' }],
        { node: ['exit 1'] },
    ],
    [
        'a failed write to standard error is its own',
        [{ fail: 'ENOSPC' }, { err: 'oops\n' }, 'ab\n'],
        { node: ['! ENOSPC', '1 ab\n', 'exit 0'] },
    ],
    [
        'a write to a reader that has gone dies of SIGPIPE',
        ['ab\n', { fail: 'EPIPE' }, { read: 'zy\n' }, 'cd\n'],
        { node: ['SIGPIPE'] },
    ],
];

const hosts = { page: runOnPage, node: runOnNode };
for (const [name, steps, expected] of cases) {
    for (const [host, run] of Object.entries(hosts)) {
        const records = Array.isArray(expected) ? expected : expected[host];
        if (records) test(`${host}: ${name}`, () => assert.deepEqual(run(steps), records));
    }
}
