// SPDX-License-Identifier: MIT
// Runs the program in a worker, so that a long search never holds up the
// page. The page sends the learner's input; the worker sends back every byte
// that the program writes, and its exit status.
//
// From the page:  {type: 'start', ring}    first: the shared memory of the
//                                          input's ring (input-ring.js),
//                                          or null for input by message
//                 {type: 'input', bytes}   bytes for standard input
//                 {type: 'end'}            the end of input (Ctrl-D)
// To the page:    {type: 'output', bytes}  bytes written to standard output
//                 {type: 'error-output', bytes}  ... and to standard error
//                 {type: 'waiting', taken} the program waits for input,
//                                          all taken of the first `taken`
//                                          input and end messages (or
//                                          records of the ring)
//                 {type: 'room'}           the ring has room again
//                 {type: 'exit', status}   main returned status
//                 {type: 'error', message} the program could not run, or
//                                          died (out of memory, say)
import { createRingReader } from './input-ring.js';
import { createOutputBatch } from './output-batch.js';

// The program comes in two builds (web/CMakeLists.txt), run three ways:
// where the page gives input through shared memory, the build with
// WebAssembly's exceptions with reads that block; elsewhere, where the
// engine has JSPI, the same build with its reads suspended through JSPI;
// elsewhere the build whose reads suspend through Asyncify. The query
// parameter build=asyncify on the worker's address, which the page passes
// on from its own, runs the Asyncify build wherever it is; the page gives
// input by message where it asks for build=jspi.
const jspiChosen =
    new URL(self.location.href).searchParams.get('build') !== 'asyncify' &&
    typeof WebAssembly.Suspending === 'function' &&
    typeof WebAssembly.promising === 'function';

// Standard input: chunks of bytes, and null for each end of input; and how
// many messages have brought them.
const input = [];
let received = 0;
let wake = null;

self.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'start') {
        run(message.ring);
        return;
    }
    if (message.type === 'input') input.push(message.bytes);
    else if (message.type === 'end') input.push(null);
    else return;
    received++;
    if (wake) {
        const resume = wake;
        wake = null;
        resume();
    }
};

function post(type, bytes) {
    self.postMessage({ type, bytes }, [bytes.buffer]);
}

// Standard output goes to the page gathered (see output-batch.js), and all
// of it before a write to standard error, a wait for input and the end.
// Each message takes a copy of the bytes, whose buffer it hands over. A
// message cannot fail: the program sees every write succeed.
const output = createOutputBatch({
    send(fd, bytes) {
        post(fd === 1 ? 'output' : 'error-output', bytes.slice());
        return 0;
    },
});
const writeOutput = output.write;

// The ring's reader, in the build whose reads block.
let ring = null;

function take(max) {
    const head = input[0];
    if (head === null) {
        input.shift();
        return new Uint8Array(0);
    }
    if (head.length <= max) {
        input.shift();
        return head;
    }
    input[0] = head.subarray(max);
    return head.subarray(0, max);
}

function readInput(max) {
    if (ring) return readRing(max);
    if (input.length > 0) return take(max);
    output.flush();
    self.postMessage({ type: 'waiting', taken: received });
    return new Promise((resolve) => {
        wake = () => resolve(take(max));
    });
}

// Blocks until input comes, having sent the output before, as the page
// waits; says when the page may write more. Once the page has stopped the
// ring, the read fails, and the program ends, its output no longer read.
function readRing(max) {
    const got = ring.read(max, (taken) => {
        output.flush();
        self.postMessage({ type: 'waiting', taken });
    });
    if (got === null) return 'EIO';
    if (ring.askedForRoom()) self.postMessage({ type: 'room' });
    return got;
}

// The module exports of the build with WebAssembly's exceptions, by their
// C names (web/CMakeLists.txt).
let exports = null;

// Instantiates the build with WebAssembly's exceptions; with its read as a
// suspending import where it runs through JSPI.
function instantiateExceptions(imports, receive, suspending) {
    const wasi = imports.wasi_snapshot_preview1;
    if (suspending) wasi.fd_read = new WebAssembly.Suspending(wasi.fd_read);
    const module = new URL('../brute-search-jspi.wasm', import.meta.url);
    WebAssembly.instantiateStreaming(fetch(module), imports).then(
        (result) => {
            exports = result.instance.exports;
            receive(result.instance, result.module);
        },
        (error) => self.postMessage({ type: 'error', message: String(error.message || error) }),
    );
    return {};
}

// Runs main to its end, through the reads that suspend it where they do;
// returns its status.
function runMain(program, how) {
    if (how === 'blocking') return exports.main(0, 0);
    if (how === 'jspi') return WebAssembly.promising(exports.main)(0, 0);
    return program.ccall('main', 'number', [], [], { async: true });
}

async function run(ringMemory) {
    if (ringMemory) ring = createRingReader(ringMemory);
    const how = ring ? 'blocking' : jspiChosen ? 'jspi' : 'asyncify';
    try {
        const settings = { noInitialRun: true, writeOutput, readInput };
        if (how !== 'asyncify')
            settings.instantiateWasm = (imports, receive) => instantiateExceptions(imports, receive, how === 'jspi');
        const script = how === 'asyncify' ? '../brute-search.js' : '../brute-search-jspi.js';
        const { default: createProgram } = await import(script);
        const program = await createProgram(settings);
        const status = await runMain(program, how);
        program._fflush(0);
        output.flush();
        self.postMessage({ type: 'exit', status });
    } catch (error) {
        // What the program wrote before it died is shown.
        output.flush();
        self.postMessage({ type: 'error', message: String(error && error.message ? error.message : error) });
    }
}
