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

// Standard output. A system call per line would cost more than the search
// of most lines, so whole lines are gathered, up to 64 KiB and for 10 ms at
// most, and written together. A write that does not end a line, such as a
// prompt, goes out at once with all that came before it, and so does all
// output before a read: the bytes and their order are the program's, and a
// prompt is there whenever the program waits. Once input has ended or
// failed, the program reads no more and is in its last query: from then on
// each write goes out at once, so that the program sees a write fail where
// the native one does, and reports it.
var pending = Buffer.alloc(1 << 16);
var pendingLength = 0;
var pendingSince = 0;
var writeThrough = false;
// Whether a write failed that the program did not see fail.
var unseenFailure = false;

function flush() {
    var error = writeAll(1, pending.subarray(0, pendingLength));
    pendingLength = 0;
    return error;
}

function gather(bytes) {
    if (pendingLength + bytes.length > pending.length) {
        var error = flush();
        if (error || bytes.length > pending.length) return error || writeAll(1, bytes);
    }
    if (pendingLength === 0) pendingSince = Date.now();
    pending.set(bytes, pendingLength);
    pendingLength += bytes.length;
    return 0;
}

function writeOutput(fd, chunks) {
    for (var k = 0; k < chunks.length; k++) {
        var error = fd === 1 ? gather(chunks[k]) : writeAll(fd, chunks[k]);
        if (error) return error;
    }
    var last = chunks[chunks.length - 1];
    if (fd === 1 && (writeThrough || (last && last[last.length - 1] !== 10) || Date.now() - pendingSince >= 10))
        return flush();
    return 0;
}

var inputBuffer = Buffer.alloc(0);

Module['noInitialRun'] = true;

Module['writeOutput'] = writeOutput;

Module['readInput'] = function (max) {
    if (flush()) unseenFailure = true;
    if (inputBuffer.length < max) inputBuffer = Buffer.alloc(max);
    for (;;) {
        try {
            var got = nodeFs.readSync(0, inputBuffer, 0, max, null);
            writeThrough = writeThrough || got === 0;
            return inputBuffer.subarray(0, got);
        } catch (e) {
            if (e.code === 'EAGAIN') {
                nap();
                continue;
            }
            writeThrough = true;
            return e.code || 'EIO';
        }
    }
};

Module['onRuntimeInitialized'] = function () {
    var status = Module['_main'](0, 0);
    Module['_fflush'](0);
    if (flush() || unseenFailure) status = status || 1;
    process.exit(status);
};
