// SPDX-License-Identifier: MIT
// Reads the program's output for the alignment view as it grows, a slice
// of SLICE_MS at most at a time, so that the page keeps answering even for
// a trace of 600,000 lines. It tells of what it read:
//   onRead(queries, readAll)  after each slice: every query read so far
//   onQueries()               in a task of its own once new queries are
//                             read, so that drawing them does not come on
//                             top of a slice of reading
import { TranscriptParser } from './transcript.js';

const SLICE_MS = 8;

export function createReader({ onRead, onQueries }) {
    let parser = new TranscriptParser();
    let latest = new Uint8Array(0);
    let working = false; // a slice of reading is scheduled
    let telling = false; // a task to tell of new queries is scheduled
    let told = 0; // queries told of

    function work() {
        working = false;
        const done = parser.feed(latest, { deadline: performance.now() + SLICE_MS });
        if (!done) schedule();
        if (parser.queries.length !== told && !telling) {
            telling = true;
            setTimeout(() => {
                telling = false;
                told = parser.queries.length;
                onQueries();
            });
        }
        onRead(parser.queries, done);
    }

    function schedule() {
        if (working) return;
        working = true;
        setTimeout(work, 0);
    }

    return {
        // Reading, or about to tell of queries.
        get busy() {
            return working || telling;
        },
        // What is read of a query not yet complete (see TranscriptParser).
        get pending() {
            return parser.pending;
        },
        // bytes: the whole output of the run so far; it only grows.
        give(bytes) {
            latest = bytes;
            schedule();
        },
        // A new run: nothing read.
        reset() {
            parser = new TranscriptParser();
            latest = new Uint8Array(0);
            told = 0;
        },
    };
}
