// SPDX-License-Identifier: MIT
// Byte-exact standard streams for the program built with emscripten. The
// runtime's own decode input as UTF-8 and drop NUL bytes on output; these
// hand the program's bytes to the host unchanged, and take the host's bytes
// as they are. The host (the node launcher, or the page's worker) sets two
// functions on the module:
//
//   Module.writeOutput(fd, chunks): writes the bytes of chunks, an array of
//     views into the program's memory that are valid only during the call,
//     one after the other; returns 0, or the system's name for the error
//     when the write failed, such as 'ENOSPC'.
//   Module.readInput(max): returns up to max bytes as a Uint8Array (none at
//     the end of input), the name of the error when the read failed, or, in
//     the page's build, a promise of either while it waits for the learner.
//
// The program reports the error by its C library's message for it.
mergeInto(LibraryManager.library, {
    $errnoOf__deps: ['$ERRNO_CODES'],
    $errnoOf: function (name) {
        return ERRNO_CODES[name] || ERRNO_CODES['EIO'];
    },

    fd_write__deps: ['$errnoOf'],
    fd_write__sig: 'iiiii',
    fd_write: function (fd, iov, iovcnt, pnum) {
        // Addresses past 2 GiB arrive as negative numbers.
        iov >>>= 0;
        pnum >>>= 0;
        var chunks = [];
        var num = 0;
        for (var k = 0; k < iovcnt; k++) {
            var ptr = HEAPU32[(iov + 8 * k) >>> 2];
            var len = HEAPU32[(iov + 8 * k + 4) >>> 2];
            if (len > 0) chunks.push(HEAPU8.subarray(ptr, ptr + len));
            num += len;
        }
        var error = Module['writeOutput'](fd, chunks);
        if (error) return errnoOf(error);
        HEAPU32[pnum >>> 2] = num;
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
    fd_read__deps: ['$storeInput', '$errnoOf', '$Asyncify'],
#else
    fd_read__deps: ['$storeInput', '$errnoOf'],
#endif
    fd_read__sig: 'iiiii',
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
        return storeInput(Module['readInput'](max), iov, iovcnt, pnum);
#endif
    },
});
