// SPDX-License-Identifier: MIT
// Runs the program under node with the process's own standard input,
// standard output and exit status, so that scripts can use it as they use
// the native program. Reads and writes are synchronous: this build needs no
// Asyncify, which would slow the search.
var nodeFs = require('fs');

// Waits a millisecond, for a descriptor that the parent left non-blocking.
var pause = new Int32Array(new SharedArrayBuffer(4));
function nap() {
    Atomics.wait(pause, 0, 0, 1);
}

// The native program dies of SIGPIPE when its reader has gone. node ignores
// SIGPIPE; listening for it and then stopping restores the default action.
function dieOfSigpipe() {
    var ignore = function () {};
    process.on('SIGPIPE', ignore);
    process.removeListener('SIGPIPE', ignore);
    process.kill(process.pid, 'SIGPIPE');
    for (;;) nap();
}

function writeAll(fd, bytes) {
    for (var done = 0; done < bytes.length;) {
        try {
            done += nodeFs.writeSync(fd, bytes, done, bytes.length - done);
        } catch (e) {
            if (e.code === 'EAGAIN') {
                nap();
                continue;
            }
            if (e.code === 'EPIPE') dieOfSigpipe();
            return e.code || 'EIO';
        }
    }
    return 0;
}

var inputBuffer = Buffer.alloc(0);

Module['noInitialRun'] = true;
// The module, beside this script, is read from its file: a runtime that
// would fetch it otherwise, where node has fetch, then never asks for it.
Module['wasmBinary'] = nodeFs.readFileSync(__filename.replace(/\.js$/, '.wasm'));

// Standard output, gathered: a system call costs node about 0.9 µs where it
// costs the native program 0.25, and one a line put the compare-heavy input
// at 1.67 times native and the small queries at 3.2. Writes are held, up
// to 64 KiB and for 10 ms at most, and written together; all output goes
// out before a read of standard input and before a write to standard
// error: the bytes, their order and a prompt before every wait are the
// program's. Prompts are held too, as the read after one mostly takes
// bytes that the program's own buffer has already, and a write of its own
// for each prompt put the small queries at 2.3 times native. A failed
// write of bytes held is the error of the program's next write to standard
// output; when it fails before a read, the read finds the input ended, so
// that the program reads no more, as the native one stops at its prompt's
// failed write, and meets the error at its next write. Once input has
// ended or failed, the program reads no more and is in its last query:
// each write then goes out at once, so that the program sees a write fail
// where the native one does, and says so.
var held = new Uint8Array(1 << 16);
var heldLength = 0;
var heldSince = 0; // when the first of the bytes held came
var direct = false;
var lost = 0; // the error of a write of bytes held, not yet the program's

function writeHeld() {
    if (heldLength === 0) return 0;
    var error = writeAll(1, held.subarray(0, heldLength));
    heldLength = 0;
    return error;
}

function handOver() {
    var error = writeHeld();
    if (error) lost = error;
}

Module['writeOutput'] = function (fd, bytes) {
    if (fd !== 1) {
        handOver();
        return writeAll(fd, bytes);
    }
    var error = lost;
    lost = 0;
    if (error) return error;
    if (heldLength + bytes.length > held.length) {
        error = writeHeld();
        if (error) return error;
    }
    if (bytes.length > held.length) return writeAll(1, bytes);
    if (heldLength === 0) heldSince = Date.now();
    // A line is copied byte by byte, which costs less than a view.
    if (bytes.length <= 256) for (var k = 0; k < bytes.length; k++) held[heldLength + k] = bytes[k];
    else held.set(bytes, heldLength);
    heldLength += bytes.length;
    if (direct || Date.now() - heldSince >= 10) return writeHeld();
    return 0;
};

function readAll(max) {
    if (inputBuffer.length < max) inputBuffer = Buffer.alloc(max);
    for (;;) {
        try {
            var got = nodeFs.readSync(0, inputBuffer, 0, max, null);
            return inputBuffer.subarray(0, got);
        } catch (e) {
            if (e.code === 'EAGAIN') {
                nap();
                continue;
            }
            return e.code || 'EIO';
        }
    }
}

Module['readInput'] = function (max) {
    handOver();
    if (lost) {
        direct = true;
        return new Uint8Array(0);
    }
    var got = readAll(max);
    if (typeof got === 'string' || got.length === 0) direct = true;
    return got;
};

Module['onRuntimeInitialized'] = function () {
    var status = Module['_main'](0, 0);
    // A failure that the program could not see fails the run all the same.
    var flushed = Module['_fflush'](0) === 0;
    if (writeHeld() || lost || !flushed) status = status || 1;
    process.exit(status);
};
