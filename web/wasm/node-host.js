// SPDX-License-Identifier: MIT
// Runs the program under node with the process's own standard input,
// standard output and exit status, so that scripts can use it as they use
// the native program. Reads and writes are synchronous: this build needs no
// Asyncify, which would slow the search. The link puts the page's gathering
// of output (web/site/run/output-batch.js, as a script) before this file.
var nodeFs = require('fs');

// Waits a millisecond, for a descriptor that the parent left non-blocking:
// a wait on a word that nothing ever wakes.
var neverWoken = new Int32Array(new SharedArrayBuffer(4));
function sleepMillisecond() {
    Atomics.wait(neverWoken, 0, 0, 1);
}

// The native program dies of SIGPIPE when its reader has gone. node ignores
// SIGPIPE; listening for it and then stopping restores the default action.
function dieOfSigpipe() {
    var ignore = function () {};
    process.on('SIGPIPE', ignore);
    process.removeListener('SIGPIPE', ignore);
    process.kill(process.pid, 'SIGPIPE');
    for (;;) sleepMillisecond();
}

function writeAll(fd, bytes) {
    for (var done = 0; done < bytes.length;) {
        try {
            done += nodeFs.writeSync(fd, bytes, done, bytes.length - done);
        } catch (e) {
            if (e.code === 'EAGAIN') {
                sleepMillisecond();
                continue;
            }
            if (e.code === 'EPIPE') dieOfSigpipe();
            return e.code || 'EIO';
        }
    }
    return 0;
}

var inputBuffer = Buffer.alloc(0);

// One read of up to max bytes, or the name of its error.
function readUpTo(max) {
    if (inputBuffer.length < max) inputBuffer = Buffer.alloc(max);
    for (;;) {
        try {
            var got = nodeFs.readSync(0, inputBuffer, 0, max, null);
            return inputBuffer.subarray(0, got);
        } catch (e) {
            if (e.code === 'EAGAIN') {
                sleepMillisecond();
                continue;
            }
            return e.code || 'EIO';
        }
    }
}

Module['noInitialRun'] = true;
// The module, beside this script, is read from its file: a runtime that
// would fetch it otherwise, where node has fetch, then never asks for it.
Module['wasmBinary'] = nodeFs.readFileSync(__filename.replace(/\.js$/, '.wasm'));

// Standard output, gathered (see output-batch.js): one system call a line
// put the compare-heavy input at 1.67 times native and the small queries
// at 3.2. All that is held goes out before each read of standard input and
// before a write to standard error. When a write of it fails before a
// read, the read finds the input ended, so that the program reads no more,
// as the native one stops at its prompt's failed write, and meets the
// error at its next write. Once input has ended or failed, the program
// reads no more and is in its last query: each write then goes out at
// once, so that the program sees a write fail where the native one does,
// and says so.
var output = createOutputBatch({ send: writeAll });
Module['writeOutput'] = output.write;

Module['readInput'] = function (max) {
    if (output.flush()) {
        output.stopHolding();
        return new Uint8Array(0);
    }
    var got = readUpTo(max);
    if (typeof got === 'string' || got.length === 0) output.stopHolding();
    return got;
};

Module['onRuntimeInitialized'] = function () {
    var status = Module['_main'](0, 0);
    // A failure that the program could not see fails the run all the same.
    var flushed = Module['_fflush'](0) === 0;
    if (output.flush() || !flushed) status = status || 1;
    process.exit(status);
};
