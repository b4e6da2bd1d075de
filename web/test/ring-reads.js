// SPDX-License-Identifier: MIT
// What a test reads from the input's ring (site/run/input-ring.js) until
// a read would wait: the texts read, 'end' for an end of input.
const empty = new Error('the ring is empty');
const decoder = new TextDecoder();

export function readUntilEmpty(reader, max) {
    const got = [];
    for (;;) {
        let bytes;
        try {
            bytes = reader.read(max, () => {
                throw empty;
            });
        } catch (error) {
            if (error === empty) return got;
            throw error;
        }
        got.push(bytes.length === 0 ? 'end' : decoder.decode(bytes));
    }
}
