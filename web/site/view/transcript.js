// SPDX-License-Identifier: MIT
// Reads the program's output, byte for byte, into one record per query: the
// pattern and the text as the report gives them, and one row per alignment
// tried, as the trace gives them. Nothing here searches: every number comes
// from a line the program wrote. No DOM, so node can test it.
import { addCount, formatCount, sameCount } from '../bytes.js';

const ascii = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));

const PATTERN_PROMPT = ascii('\nwhat pattern are you searching for? ');
const TEXT_PROMPT = ascii('what text you would like to search? ');
const TRACE_HEAD = ascii('only matched ');
const TRACE_TAIL = ascii(' characters... try again');
const SUMMARY_HEAD = ascii('search(): performed ');
const SUMMARY_TAIL = ascii(' compares.');
const MISS_HEAD = ascii('** No match found: could not find pattern ');
const MISS_SPLIT = ascii(' in text ');
const TEXT_HEAD = ascii('Text    = ');
const FOUND_HEAD = ascii('FOUND     ');

const NL = 10;
const SPACE = 32;

// Whether `lit` stands at `pos`: 1 yes, 0 no, -1 the bytes so far agree but
// end before it does (wait for more).
function literalAt(bytes, pos, lit) {
    const end = Math.min(bytes.length, pos + lit.length);
    for (let k = pos; k < end; k++) if (bytes[k] !== lit[k - pos]) return 0;
    return end - pos === lit.length ? 1 : -1;
}

function indexOfBytes(bytes, lit, from, to) {
    const first = lit[0];
    for (let k = bytes.indexOf(first, from); k !== -1 && k + lit.length <= to; k = bytes.indexOf(first, k + 1)) {
        let j = 1;
        while (j < lit.length && bytes[k + j] === lit[j]) j++;
        if (j === lit.length) return k;
    }
    return -1;
}

// The prompt that the program waits at, from the end of what it wrote:
// 'pattern', 'text', or null (it has not yet asked for a word).
export function promptAtEnd(bytes) {
    for (const [word, prompt] of [
        ['pattern', PATTERN_PROMPT.subarray(1)],
        ['text', TEXT_PROMPT],
    ]) {
        const tail = bytes.subarray(bytes.length - prompt.length);
        if (tail.length === prompt.length && tail.every((b, k) => b === prompt[k])) return word;
    }
    return null;
}

// The most digits of a count: the summary's is a 64-bit integer, up to
// 9,223,372,036,854,775,807; a trace line's a 32-bit one.
const COUNT_DIGITS = 19;
const MATCHED_DIGITS = 10;

// A decimal integer of at most maxDigits digits filling bytes[from, to)
// exactly, or null: a number where it is exact as one (to 2^53), else a
// bigint, so that every count the program can write is read as written.
function decimal(bytes, from, to, signed, maxDigits) {
    let k = from;
    let negative = false;
    if (signed && bytes[k] === 45 /* - */) {
        negative = true;
        k++;
    }
    if (k >= to || to - k > maxDigits) return null;
    const start = k;
    let v = 0;
    for (; k < to; k++) {
        const d = bytes[k] - 48;
        if (d < 0 || d > 9) return null;
        v = v * 10 + d;
    }
    if (!Number.isSafeInteger(v)) v = BigInt(String.fromCharCode(...bytes.subarray(start, to)));
    return negative ? -v : v;
}

// The number of a line "head number tail\n" at pos, whose head is there:
// { value, next } with next the byte after the newline; undefined while the
// line is not yet whole; null when it is not such a line.
function numberLine(bytes, pos, head, tail, signed, maxDigits) {
    const nl = bytes.indexOf(NL, pos + head.length);
    if (nl === -1) return undefined;
    const digitsEnd = nl - tail.length;
    const value =
        digitsEnd > pos + head.length && literalAt(bytes, digitsEnd, tail) === 1
            ? decimal(bytes, pos + head.length, digitsEnd, signed, maxDigits)
            : null;
    return value === null ? null : { value, next: nl + 1 };
}

// A growable pair of columns: matched characters, and the running count of
// comparisons after each alignment. Typed arrays, as a query may have
// hundreds of thousands of rows; the running count is a float while it is
// exact (to 2^53, more comparisons than a search makes in a month), and the
// column widens to 64-bit integers past it, so that every count is exact.
class Columns {
    constructor() {
        this.length = 0;
        this.matched = new Int32Array(8);
        this.compares = new Float64Array(8);
    }
    push(matched, compares) {
        if (this.length === this.matched.length) {
            const m = new Int32Array(Math.max(8, this.length * 2));
            m.set(this.matched);
            this.matched = m;
            this.compares = this.widen(m.length);
        }
        if (typeof compares === 'bigint' && !(this.compares instanceof BigInt64Array))
            this.compares = this.widen(this.compares.length, BigInt64Array);
        this.matched[this.length] = matched;
        // Once a bigint, the running count stays one: it only grows.
        this.compares[this.length] = compares;
        this.length++;
    }
    // The running counts in a column of `size`, of `type` (as now, or wider).
    widen(size, type = this.compares.constructor) {
        const c = new type(size);
        if (type === this.compares.constructor) c.set(this.compares);
        else for (let k = 0; k < this.length; k++) c[k] = BigInt(this.compares[k]);
        return c;
    }
    // Gives back the room a finished query will not use.
    trim() {
        this.matched = this.matched.slice(0, this.length);
        this.compares = this.compares.slice(0, this.length);
    }
}

// One query as the transcript tells it. Rows are read through row(i) so that
// large queries need no object per row.
class Query {
    constructor(index) {
        this.index = index; // 0-based, in the order of the run
        this.pattern = null; // Uint8Array, from the report
        this.text = null; // Uint8Array, from the report
        this.found = false;
        this.offset = null; // FOUND line's blanks, when found
        this.summary = null; // count in the summary line
        this.total = 0; // comparisons the rows add up to
        this.complete = false; // read to its end, or as far as it could be
        this.unreadable = null; // why its output could not be read to the end
        this.cols = new Columns();
    }
    get rowCount() {
        return this.cols.length;
    }
    // Whether the comparisons drawn add up to the summary line's count.
    get agrees() {
        return this.complete && this.unreadable === null && sameCount(this.total, this.summary);
    }
    // Alignment i: the pattern laid at text position i.
    row(i) {
        return {
            position: i,
            matched: this.cols.matched[i],
            compares: this.cols.compares[i],
            found: this.found && i === this.cols.length - 1,
        };
    }
}

// Reads a growing transcript. feed() takes the whole output so far each
// time; it resumes where it stopped, so completed queries are never read
// twice, and it can stop after a time budget and be called again.
export class TranscriptParser {
    constructor() {
        this.queries = []; // complete queries, in order
        this.bytes = new Uint8Array(0);
        this.pos = 0; // everything before is read
        this.state = 'banner';
        this.current = null; // the query being read
        this.scanFrom = 0; // where to go on looking for the end of a long line
        this.running = 0;
    }

    // The query still being read when it has begun searching (its trace or
    // summary has started); null while the program waits for words.
    get pending() {
        const q = this.current;
        if (!q || this.state === 'pattern') return null;
        if (this.state === 'trace' && q.rowCount === 0 && this.pos >= this.bytes.length) return null;
        return q;
    }

    // Reads as far as the bytes go, or until `deadline` (a performance.now()
    // time) passes. Returns true when everything given has been read.
    feed(bytes, { deadline = Infinity } = {}) {
        if (bytes.length < this.bytes.length) throw new Error('the transcript may only grow');
        this.bytes = bytes;
        let steps = 0;
        for (;;) {
            const before = this.pos;
            const progressed = this.step();
            if (!progressed) return true;
            if (this.pos !== before && ++steps % 256 === 0 && performance.now() > deadline) return false;
        }
    }

    // One line, prompt or report; false when it has to wait for more bytes.
    step() {
        switch (this.state) {
            case 'banner':
            case 'between':
                return this.readPatternPrompt();
            case 'pattern':
                return this.readTextPrompt();
            case 'trace':
                return this.readTrace();
            case 'report':
                return this.readReport();
            case 'found':
                return this.readFound();
        }
        return false;
    }

    // Anything before a pattern prompt (the banner) belongs to no query.
    readPatternPrompt() {
        const b = this.bytes;
        const p = this.pos;
        const at = indexOfBytes(b, PATTERN_PROMPT, p, b.length);
        if (at === -1) {
            this.pos = Math.max(p, b.length - PATTERN_PROMPT.length + 1);
            return false;
        }
        this.current = new Query(this.queries.length);
        this.pos = at + PATTERN_PROMPT.length;
        this.state = 'pattern';
        return true;
    }

    readTextPrompt() {
        const p = this.pos;
        const r = literalAt(this.bytes, p, TEXT_PROMPT);
        if (r === -1) return false;
        if (r === 0) return this.unreadable('The text prompt is missing after the pattern prompt.');
        this.pos = p + TEXT_PROMPT.length;
        this.state = 'trace';
        this.running = 0;
        return true;
    }

    // A trace line, or the summary line that ends the trace.
    readTrace() {
        const b = this.bytes;
        const p = this.pos;
        const r = literalAt(b, p, TRACE_HEAD);
        if (r === 1) {
            const line = numberLine(b, p, TRACE_HEAD, TRACE_TAIL, false, MATCHED_DIGITS);
            if (line === undefined) return false;
            if (line === null) return this.unreadable(`A trace line could not be read at byte ${formatCount(p)}.`);
            this.running = addCount(this.running, line.value + 1);
            this.current.cols.push(line.value, this.running);
            this.pos = line.next;
            return true;
        }
        if (r === -1) return false;
        return this.readSummary();
    }

    readSummary() {
        const b = this.bytes;
        const p = this.pos;
        const r = literalAt(b, p, SUMMARY_HEAD);
        if (r === -1) return false;
        if (r === 0) return this.unreadable(`Expected a trace line or the summary line at byte ${formatCount(p)}.`);
        const line = numberLine(b, p, SUMMARY_HEAD, SUMMARY_TAIL, true, COUNT_DIGITS);
        if (line === undefined) return false;
        if (line === null) return this.unreadable(`The summary line could not be read at byte ${formatCount(p)}.`);
        this.current.summary = line.value;
        this.current.total = this.running;
        this.pos = line.next;
        this.state = 'report';
        return true;
    }

    // The miss line, which ends the query, or the Text line of a find.
    readReport() {
        const b = this.bytes;
        const p = this.pos;
        const r = literalAt(b, p, MISS_HEAD);
        if (r === 1) return this.readMiss();
        if (r === -1) return false;
        const t = literalAt(b, p, TEXT_HEAD);
        if (t === -1) return false;
        if (t === 0) return this.unreadable(`Expected the miss line or the Text line at byte ${formatCount(p)}.`);
        const nl = this.lineEnd(p + TEXT_HEAD.length);
        if (nl === -1) return false;
        this.current.text = b.slice(p + TEXT_HEAD.length, nl);
        this.pos = nl + 1;
        this.state = 'found';
        return true;
    }

    readMiss() {
        const b = this.bytes;
        const p = this.pos;
        const nl = this.lineEnd(p + MISS_HEAD.length);
        if (nl === -1) return false;
        // Words hold no white space: the first " in text " splits them.
        const split = indexOfBytes(b, MISS_SPLIT, p + MISS_HEAD.length, nl);
        if (split === -1) return this.unreadable(`The miss line at byte ${formatCount(p)} has no " in text ".`);
        const q = this.current;
        q.pattern = b.slice(p + MISS_HEAD.length, split);
        q.text = b.slice(split + MISS_SPLIT.length, nl);
        this.pos = nl + 1;
        return this.close();
    }

    readFound() {
        const b = this.bytes;
        const p = this.pos;
        const r = literalAt(b, p, FOUND_HEAD);
        if (r === -1) return false;
        if (r === 0)
            return this.unreadable(`The FOUND line is missing after the Text line, at byte ${formatCount(p)}.`);
        const nl = this.lineEnd(p + FOUND_HEAD.length);
        if (nl === -1) return false;
        let k = p + FOUND_HEAD.length;
        while (k < nl && b[k] === SPACE) k++;
        const q = this.current;
        q.found = true;
        q.offset = k - p - FOUND_HEAD.length;
        q.pattern = b.slice(k, nl);
        // The alignment that matched compared the whole pattern.
        q.total = addCount(q.total, q.pattern.length);
        q.cols.push(q.pattern.length, q.total);
        this.pos = nl + 1;
        return this.close();
    }

    // End of the line that starts before `from`; remembers how far a long
    // line (a 600,000-byte text) has been searched, so it is not searched
    // again on the next feed.
    lineEnd(from) {
        const nl = this.bytes.indexOf(NL, Math.max(from, this.scanFrom));
        this.scanFrom = nl === -1 ? this.bytes.length : 0;
        return nl;
    }

    // Output that is not what the program writes: keep what was read, say
    // so, and go on at the next pattern prompt.
    unreadable(problem) {
        const q = this.current;
        q.unreadable = problem;
        q.pattern ??= new Uint8Array(0);
        q.text ??= new Uint8Array(0);
        this.scanFrom = 0;
        return this.close();
    }

    // The current query is read: it joins the queries, and the next one is
    // looked for.
    close() {
        const q = this.current;
        q.complete = true;
        q.cols.trim();
        this.queries.push(q);
        this.current = null;
        this.state = 'between';
        return true;
    }
}

// The whole of a finished transcript at once.
export function parseTranscript(bytes) {
    const parser = new TranscriptParser();
    parser.feed(bytes);
    return { queries: parser.queries, pending: parser.pending };
}
