// SPDX-License-Identifier: MIT
// Byte-exact standard streams for the program built with emscripten. The
// runtime's own decode input as UTF-8 and drop NUL bytes on output; these
// hand the program's bytes to the host unchanged, and take the host's bytes
// as they are. They only move bytes: each write of the program goes to the
// host at once, and each read asks the host. The host (the node program's,
// web/wasm/node-host.js, or the page's worker), which gathers standard
// output in both with web/site/run/output-batch.js, sets two functions on
// the module:
//
//   Module.writeOutput(fd, memory, start, count): writes the count bytes
//     of memory (a Uint8Array: the program's, or a copy) from start on, all
//     of one write of the program, which are valid only during the call;
//     returns 0, or the system's name for the error when the write failed,
//     such as 'ENOSPC'.
//   Module.readInput(max): returns up to max bytes as a Uint8Array (none at
//     the end of input), the name of the error when the read failed, or, in
//     the page's builds, a promise of either while it waits for the learner.
//
// The program reports an error by its C library's message for it. The two
// system calls keep the signatures that the runtime declares for them, which
// differ from one release of emscripten to another: none is given here.
mergeInto(LibraryManager.library, {
    $errnoOf__deps: ['$ERRNO_CODES'],
    $errnoOf: function (name) {
        return ERRNO_CODES[name] || ERRNO_CODES['EIO'];
    },

    // Hands the bytes of the buffers of iov, one write, to the host: where
    // one buffer holds them all, as C stdio's writes mostly come, as that
    // part of memory, with nothing made for it (a write a trace line);
    // else a copy of them all.
    fd_write__deps: ['$errnoOf'],
    fd_write: function (fd, iov, iovcnt, pnum) {
        // Addresses past 2 GiB arrive as negative numbers.
        iov >>>= 0;
        pnum >>>= 0;
        var memory = HEAPU8;
        var start = 0;
        var count = 0;
        for (var k = 0; k < iovcnt; k++) {
            var ptr = HEAPU32[(iov + 8 * k) >>> 2];
            var len = HEAPU32[(iov + 8 * k + 4) >>> 2];
            if (len === 0) continue;
            if (count === 0) start = ptr;
            else {
                var joined = new Uint8Array(count + len);
                joined.set(memory.subarray(start, start + count));
                joined.set(HEAPU8.subarray(ptr, ptr + len), count);
                memory = joined;
                start = 0;
            }
            count += len;
        }
        var error = count === 0 ? 0 : Module['writeOutput'](fd, memory, start, count);
        if (error) return errnoOf(error);
        HEAPU32[pnum >>> 2] = count;
        return 0;
    },

    // Fills the buffers of iov in order with the bytes read; returns 0 or the
    // error number.
    $storeInput__deps: ['$errnoOf'],
    $storeInput: function (got, iov, iovcnt, pnum) {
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
    fd_read__deps: ['$storeInput', '$Asyncify'],
#else
    fd_read__deps: ['$storeInput'],
#endif
    fd_read: function (fd, iov, iovcnt, pnum) {
        iov >>>= 0;
        pnum >>>= 0;
        var max = 0;
        for (var k = 0; k < iovcnt; k++)
            max += HEAPU32[(iov + 8 * k + 4) >>> 2];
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
