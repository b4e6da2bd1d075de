// SPDX-License-Identifier: MIT
// The program's standard output, gathered in its worker for the page. A
// message to the page per write would cost more than the search of most
// lines, so whole lines are gathered, up to 64 KiB and for 10 ms at most,
// and sent together. A write that does not end a line, such as a prompt,
// goes out at once with all that came before it: a prompt is on the page
// whenever the program waits. Where input is at hand, a prompt and the read
// after it need no wait, so they are gathered too: a message per prompt
// kept Firefox, which hands the page a worker's messages one per task, a
// minute on a few thousand queries pasted at once. The worker sends what
// is held before the program waits for input, before its writes to
// standard error and at its end (flush), so that the bytes and their order
// are the program's.
//
// send(bytes) takes bytes of its own; inputAtHand() says whether the next
// read returns at once; now() is the time in ms.
export function createOutputBatch({ send, inputAtHand, now = Date.now, size = 1 << 16, wait = 10 }) {
    const held = new Uint8Array(size);
    let length = 0;
    let since = 0; // when the first of the bytes held came

    function flush() {
        if (length === 0) return;
        // The copy goes to the page; the batch keeps its buffer.
        send(held.slice(0, length));
        length = 0;
    }

    // Takes bytes, a view valid only during the call.
    function write(bytes) {
        const count = bytes.length;
        if (count === 0) return;
        if (length + count > held.length) flush();
        if (count > held.length) {
            send(bytes.slice());
            return;
        }
        if (length === 0) since = now();
        // A line is copied byte by byte, which costs less than set() does.
        if (count <= 256) for (let k = 0; k < count; k++) held[length + k] = bytes[k];
        else held.set(bytes, length);
        length += count;
        if (now() - since >= wait) flush();
        else if (bytes[count - 1] !== 10 && !inputAtHand()) flush();
    }

    return { write, flush };
}
