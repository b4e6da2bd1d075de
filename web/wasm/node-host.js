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

// Each write of the program goes to its descriptor as it comes, as the
// native program's does, and is made whole: a reader sees the same writes,
// and the program sees a write fail where the native one does.
Module['writeOutput'] = writeAll;

Module['readInput'] = function (max) {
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
};

Module['onRuntimeInitialized'] = function () {
    var status = Module['_main'](0, 0);
    // A failure that the program could not see fails the run all the same.
    if (Module['_fflush'](0) !== 0) status = status || 1;
    process.exit(status);
};
