// SPDX-License-Identifier: MIT
// The program's standard output, gathered, for both hosts: the page's
// worker (worker.js), where a message to the page per write would cost more
// than the search of most lines, and the node program (web/wasm/node-host.js,
// which the build gives this module as a script: web/module-script.mjs),
// where a system call costs node about 0.9 µs and the native program 0.25.
// Whole lines are gathered, up to 64 KiB and for 10 ms at most, and sent
// together. Prompts are held with them, as the read after one mostly needs
// no wait (its bytes are in the program's own buffer, or at hand in the
// worker): a message per prompt kept Firefox, which hands the page a
// worker's messages one per task, a minute on a few thousand queries pasted
// at once, and a system call per prompt put the node program's small
// queries at 2.3 times native. The host flushes the batch before each read
// that may wait, so that a prompt is out whenever the program waits, and at
// the program's end; a write to standard error goes after all that is held:
// the bytes and their order are the program's.
//
// send(fd, bytes) writes bytes, a view valid only during the call, and
// returns 0, or the system's name for the error when the write failed, such
// as 'ENOSPC'; now() is the time in ms.
//
// write(fd, memory, start, count) is the host's Module.writeOutput
//   (web/wasm/stdio.js), the count bytes of memory from start on:
//   standard output (fd 1) is gathered, any other descriptor written at
//   once, after what is held. A failed write of bytes held is the error of
//   the program's next write to standard output, which then writes nothing.
// flush() sends what is held; returns the error of a failed write of held
//   bytes that the program has not been told of yet, or 0.
// stopHolding() flushes, and from then on sends each write at once: once
//   input has ended, the program reads no more, and a write that fails
//   fails where the program makes it.
export function createOutputBatch({ send, now = Date.now, size = 1 << 16, wait = 10 }) {
    const held = new Uint8Array(size);
    let length = 0;
    let since = 0; // when the first of the bytes held came
    let holding = true;
    let heldError = 0; // see flush()
    // The clock is read once every few writes: a read costs node 40 ns,
    // which in a write of every line of the small queries put them at 1.4
    // times native, not 1.3. The writes between two reads double, up to
    // 16, while the reads find them less than a millisecond apart, and go
    // back to one as soon as they are not: a write that comes long after
    // the one before it is seldom held past the 10 ms, and never by more
    // than 15 such writes.
    let readsApart = 1; // writes from one read of the clock to the next
    let toNextRead = 1;
    let readAt = 0;

    function sendHeld() {
        if (length === 0) return 0;
        const error = send(1, held.subarray(0, length));
        length = 0;
        return error;
    }

    function flush() {
        const error = sendHeld();
        if (error) heldError = error;
        return heldError;
    }

    function stopHolding() {
        holding = false;
        return flush();
    }

    // Copies a line after what is held, byte by byte, which costs less
    // than making a view for set(); from locals, which node's compiler
    // keeps in registers.
    function hold(memory, start, count) {
        const at = length;
        for (let k = 0; k < count; k++) held[at + k] = memory[start + k];
        length = at + count;
    }

    function write(fd, memory, start, count) {
        if (fd !== 1) {
            flush();
            return send(fd, memory.subarray(start, start + count));
        }
        if (heldError) {
            const error = heldError;
            heldError = 0;
            return error;
        }
        if (length + count > size) {
            const error = sendHeld();
            if (error) return error;
        }
        if (count > size) return send(1, memory.subarray(start, start + count));
        const first = length === 0;
        if (first) since = readAt = now();
        if (count <= 256) hold(memory, start, count);
        else {
            held.set(memory.subarray(start, start + count), length);
            length += count;
        }
        if (!holding) return sendHeld();
        // The first write held has read the clock.
        if (first) toNextRead = readsApart;
        if (first || --toNextRead > 0) return 0;
        const time = now();
        readsApart = time - readAt < 1 ? Math.min(readsApart * 2, 16) : 1;
        toNextRead = readsApart;
        readAt = time;
        return time - since >= wait ? sendHeld() : 0;
    }

    return { write, flush, stopHolding };
}
