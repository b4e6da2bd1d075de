// SPDX-License-Identifier: MIT
// Byte-exact standard streams for the program built with emscripten. The
// runtime's own decode input as UTF-8 and drop NUL bytes on output; these
// hand the program's bytes to the host unchanged, and take the host's bytes
// as they are. The host (the node launcher, or the page's worker) sets two
// functions on the module:
//
//   Module.writeOutput(fd, bytes): writes bytes, a view into the program's
//     memory that is valid only during the call; returns 0, or the system's
//     name for the error when the write failed, such as 'ENOSPC'.
//   Module.readInput(max): returns up to max bytes as a Uint8Array (none at
//     the end of input), the name of the error when the read failed, or, in
//     the page's builds, a promise of either while it waits for the learner.
//
// and may set a third:
//
//   Module.inputAtHand(): whether the next read returns at once, its bytes
//     already there (the page's worker, with the learner's lines queued).
//
// and calls Module.flushOutput() once main has returned and the C library
// has flushed its streams: it hands over what standard output still holds,
// and returns 0, or the error of a write that the program did not see fail.
//
// The program reports an error by its C library's message for it. The two
// system calls keep the signatures that the runtime declares for them, which
// differ from one release of emscripten to another: none is given here.
mergeInto(LibraryManager.library, {
    $errnoOf__deps: ['$ERRNO_CODES'],
    $errnoOf: function (name) {
        return ERRNO_CODES[name] || ERRNO_CODES['EIO'];
    },

    // Standard output. A system call, or a message to the page, per line
    // would cost more than the search of most lines, so whole lines are
    // gathered, up to 64 KiB and for 10 ms at most, and handed over
    // together. A write that does not end a line, such as a prompt, goes
    // out at once with all that came before it, and so does all output
    // before a read and before a write to standard error: the bytes and
    // their order are the program's, and a prompt is there whenever the
    // program waits. Where the host has input at hand, a prompt and a read
    // need no wait, so they are gathered too: a message per prompt kept
    // Firefox, which hands the page a worker's messages one per task, a
    // minute on a few thousand queries pasted at once. Once input has ended or
    // failed, the program reads no more and is in its last query: from then
    // on each write goes out at once, so that the program sees a write fail
    // where the native one does, and reports it.
    $stdoutBatch__postset: "Module['flushOutput'] = function () { return stdoutBatch.flush() || stdoutBatch.takeLost(); };",
    $stdoutBatch: {
        bytes: null,
        length: 0,
        since: 0, // when the first of the bytes held came
        direct: false, // whether each write goes out at once
        lost: '', // the error of a flush that no write of the program saw

        flush: function () {
            if (stdoutBatch.length === 0) return 0;
            var error = Module['writeOutput'](1, stdoutBatch.bytes.subarray(0, stdoutBatch.length));
            stdoutBatch.length = 0;
            return error;
        },

        // Hands over what is held, keeping the error for the program's
        // next write to standard output.
        handOver: function () {
            var error = stdoutBatch.flush();
            if (error) stdoutBatch.lost = error;
        },

        inputAtHand: function () {
            return Boolean(Module['inputAtHand'] && Module['inputAtHand']());
        },

        takeLost: function () {
            var error = stdoutBatch.lost;
            stdoutBatch.lost = '';
            return error;
        },

        // Takes the len bytes at ptr in the program's memory.
        add: function (ptr, len) {
            var error;
            if (stdoutBatch.length + len > stdoutBatch.bytes.length) {
                error = stdoutBatch.flush();
                if (error) return error;
            }
            if (len > stdoutBatch.bytes.length) return Module['writeOutput'](1, HEAPU8.subarray(ptr, ptr + len));
            var bytes = stdoutBatch.bytes;
            var at = stdoutBatch.length;
            if (at === 0) stdoutBatch.since = Date.now();
            // A line is copied byte by byte, which costs less than a view.
            if (len <= 256) for (var k = 0; k < len; k++) bytes[at + k] = HEAPU8[ptr + k];
            else bytes.set(HEAPU8.subarray(ptr, ptr + len), at);
            stdoutBatch.length = at + len;
            return 0;
        },

        // Takes the buffers of iov, a write of the program's.
        write: function (iov, iovcnt) {
            var error = stdoutBatch.takeLost();
            if (error) return error;
            if (stdoutBatch.bytes === null) stdoutBatch.bytes = new Uint8Array(1 << 16);
            var last = -1; // the last byte written, if any
            for (var k = 0; k < iovcnt; k++) {
                var ptr = HEAPU32[(iov + 8 * k) >>> 2];
                var len = HEAPU32[(iov + 8 * k + 4) >>> 2];
                if (len === 0) continue;
                error = stdoutBatch.add(ptr, len);
                if (error) return error;
                last = HEAPU8[ptr + len - 1];
            }
            if (stdoutBatch.direct || Date.now() - stdoutBatch.since >= 10) return stdoutBatch.flush();
            if (last !== 10 && !stdoutBatch.inputAtHand()) return stdoutBatch.flush();
            return 0;
        },

        // Called before each read, and with what the read got.
        beforeRead: function () {
            if (!stdoutBatch.inputAtHand()) stdoutBatch.handOver();
        },
        afterRead: function (got) {
            if (typeof got === 'string' || got.length === 0) stdoutBatch.direct = true;
        },
    },

    fd_write__deps: ['$errnoOf', '$stdoutBatch'],
    fd_write: function (fd, iov, iovcnt, pnum) {
        // Addresses past 2 GiB arrive as negative numbers.
        iov >>>= 0;
        pnum >>>= 0;
        var error = 0;
        var num = 0;
        for (var k = 0; k < iovcnt; k++) num += HEAPU32[(iov + 8 * k + 4) >>> 2];
        if (fd === 1) error = stdoutBatch.write(iov, iovcnt);
        else {
            stdoutBatch.handOver();
            for (k = 0; k < iovcnt && !error; k++) {
                var ptr = HEAPU32[(iov + 8 * k) >>> 2];
                var len = HEAPU32[(iov + 8 * k + 4) >>> 2];
                if (len > 0) error = Module['writeOutput'](fd, HEAPU8.subarray(ptr, ptr + len));
            }
        }
        if (error) return errnoOf(error);
        HEAPU32[pnum >>> 2] = num;
        return 0;
    },

    // Fills the buffers of iov in order with the bytes read; returns 0 or the
    // error number.
    $storeInput__deps: ['$errnoOf', '$stdoutBatch'],
    $storeInput: function (got, iov, iovcnt, pnum) {
        stdoutBatch.afterRead(got);
        if (typeof got === 'string') return errnoOf(got);
        var done = 0;
        for (var k = 0; k < iovcnt && done < got.length; k++) {
            var ptr = HEAPU32[(iov + 8 * k) >>> 2];
            var len = Math.min(HEAPU32[(iov + 8 * k + 4) >>> 2], got.length - done);
            HEAPU8.set(got.subarray(done, done + len), ptr);
            done += len;
        }
        HEAPU32[pnum >>> 2] = done;
        return 0;
    },

#if ASYNCIFY
    fd_read__deps: ['$storeInput', '$stdoutBatch', '$Asyncify'],
#else
    fd_read__deps: ['$storeInput', '$stdoutBatch'],
#endif
    fd_read: function (fd, iov, iovcnt, pnum) {
        iov >>>= 0;
        pnum >>>= 0;
        var max = 0;
        for (var k = 0; k < iovcnt; k++)
            max += HEAPU32[(iov + 8 * k + 4) >>> 2];
        stdoutBatch.beforeRead();
#if ASYNCIFY
        // Suspends the program while the host waits for input; returns at
        // once, without suspending, when the host has bytes at hand.
        return Asyncify.handleSleep(function (wakeUp) {
            var got = Module['readInput'](max);
            if (got instanceof Promise)
                got.then(function (bytes) { wakeUp(storeInput(bytes, iov, iovcnt, pnum)); });
            else
                wakeUp(storeInput(got, iov, iovcnt, pnum));
        });
#else
        // A promise, in the page's build without Asyncify, is handed back
        // to the engine, which suspends the program until it is settled:
        // the worker makes this import a suspending one (JSPI).
        var got = Module['readInput'](max);
        if (got instanceof Promise)
            return got.then(function (bytes) { return storeInput(bytes, iov, iovcnt, pnum); });
        return storeInput(got, iov, iovcnt, pnum);
#endif
    },
});
