// SPDX-License-Identifier: MIT
// Standard input through shared memory, for the program's build whose reads
// block: a worker that waits in Atomics.wait takes no messages, so the page
// writes the learner's input into a ring of bytes that both share, and the
// worker's read takes it from there at once, or waits until it comes. The
// search then runs with no means of suspending it at all, the fastest way
// the engines have. Shared memory needs a page that is cross-origin
// isolated (its host, or the page's service worker, sends the headers).
//
// The ring holds records: a 4-byte length and that many bytes of input, or
// the length -1 for an end of input (Ctrl-D). The page writes them, the
// worker reads them; each moves only its own count of the bytes that have
// passed, which wrap around at 2^32. Before the page lets the worker go, it
// stops the ring: a worker that waits then reads no more, and ends. WebKit
// ends no worker that waits, not when its page is closed, nor when told to.

const writtenAt = 0; // bytes the page has written, ever (mod 2^32)
const readAt = 1; // bytes the worker has read, ever (mod 2^32)
const roomAt = 2; // 1 while the page waits for room to write
const stopAt = 3; // 1 once the page has stopped the ring
// Changed after each write and at the stop, for the worker to wait on: a
// wait begun after the change returns at once, so none is missed.
const signalAt = 4;
const headerBytes = 32;
const endOfInput = -1;

// The shared memory of a ring of `size` bytes, a power of two.
export function createRingMemory(size = 1 << 20) {
    return new SharedArrayBuffer(headerBytes + size);
}

function ringOf(memory) {
    const counts = new Int32Array(memory, 0, headerBytes / 4);
    const bytes = new Uint8Array(memory, headerBytes);
    return { counts, bytes, mask: bytes.length - 1 };
}

// The page's end. give(bytes) and end() write a record, or keep it until
// there is room, in order; room() is to be called when the worker says that
// it has made room; stop() ends the reads. given is the number of records
// given so far.
export function createRingWriter(memory) {
    const { counts, bytes, mask } = ringOf(memory);
    const kept = []; // records waiting for room: Uint8Array or null (end)
    let given = 0;

    function signal() {
        Atomics.add(counts, signalAt, 1);
        Atomics.notify(counts, signalAt);
    }

    function copyIn(at, from) {
        const start = at & mask;
        const first = Math.min(from.length, bytes.length - start);
        bytes.set(from.subarray(0, first), start);
        bytes.set(from.subarray(first), 0);
    }

    // Writes the record if it fits; says whether it did.
    function put(record) {
        const length = record === null ? 0 : record.length;
        const written = Atomics.load(counts, writtenAt);
        const used = (written - Atomics.load(counts, readAt)) >>> 0;
        if (bytes.length - used < 4 + length) return false;
        const head = new Uint8Array(4);
        new DataView(head.buffer).setInt32(0, record === null ? endOfInput : length, true);
        copyIn(written, head);
        if (record !== null) copyIn(written + 4, record);
        Atomics.store(counts, writtenAt, (written + 4 + length) | 0);
        signal();
        return true;
    }

    // Writes what is kept, as far as there is room; when some is left, asks
    // the worker to say when it has made room. The ask comes before the
    // last look, so that a read between the two is not missed.
    function drain() {
        while (kept.length > 0 && put(kept[0])) kept.shift();
        if (kept.length === 0) return;
        Atomics.store(counts, roomAt, 1);
        while (kept.length > 0 && put(kept[0])) kept.shift();
    }

    function give(record) {
        // A record, its length with it, takes at most half the ring, so
        // that two fit in a ring that the worker has emptied.
        const most = bytes.length / 2 - 4;
        if (record === null) kept.push(null);
        else for (let at = 0; at < record.length; at += most) kept.push(record.subarray(at, at + most));
        given += record === null ? 1 : Math.ceil(record.length / most);
        drain();
    }

    return {
        give,
        end: () => give(null),
        room: drain,
        stop() {
            Atomics.store(counts, stopAt, 1);
            signal();
        },
        get given() {
            return given;
        },
    };
}

// The worker's end. read(max, beforeWait) returns up to max bytes of
// input, none at an end of input, or null once the ring is stopped; when
// there are none yet, it calls beforeWait(taken), taken being the number
// of records read so far, and waits for them. askedForRoom() says, once,
// whether the page waits for the room that the reads have made.
export function createRingReader(memory) {
    const { counts, bytes, mask } = ringOf(memory);
    let read = Atomics.load(counts, readAt);
    let left = 0; // bytes of the record being read still to read
    let taken = 0;

    function copyOut(at, length) {
        const out = new Uint8Array(length);
        const start = at & mask;
        const first = Math.min(length, bytes.length - start);
        out.set(bytes.subarray(start, start + first));
        out.set(bytes.subarray(0, length - first), first);
        return out;
    }

    function moveOn(count) {
        read = (read + count) | 0;
        Atomics.store(counts, readAt, read);
    }

    const stopped = () => Atomics.load(counts, stopAt) === 1;

    function take(max, beforeWait) {
        if (stopped()) return null;
        if (left === 0) {
            if (Atomics.load(counts, writtenAt) === read) {
                beforeWait(taken);
                for (;;) {
                    const signal = Atomics.load(counts, signalAt);
                    if (Atomics.load(counts, writtenAt) !== read || stopped()) break;
                    Atomics.wait(counts, signalAt, signal);
                }
                if (stopped()) return null;
            }
            const length = new DataView(copyOut(read, 4).buffer).getInt32(0, true);
            moveOn(4);
            taken++;
            if (length === endOfInput) return new Uint8Array(0);
            left = length;
        }
        const count = Math.min(left, max);
        const got = copyOut(read, count);
        left -= count;
        moveOn(count);
        return got;
    }

    return {
        read: take,
        askedForRoom: () => Atomics.load(counts, roomAt) === 1 && Atomics.exchange(counts, roomAt, 0) === 1,
    };
}
