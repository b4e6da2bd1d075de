// What the terminal is to show, in order. Text is fed to the terminal in
// pieces, one write at a time: it drops what it is given beyond some 50 MB,
// and a learner's word may be that long; and it parses each write whole
// before it yields to the page, so that a write of a megabyte held the page
// for a quarter of a second (Firefox), and one of 64 KiB, some 1,600 lines
// of a trace, up to 150 ms. Each piece is as long as the terminal parsed in
// about 10 ms in the writes before it, from 1 KiB to 64 KiB, and cut after
// a line feed where it has one: the page then draws a frame every few
// hundredths of a second in each engine, however fast that engine is. A
// step that needs to know where the cursor is waits until everything
// before it has been drawn.
//
// The screen keeps the places of what it has shown, for whoever rewrites
// its own text (the line being typed): a text start is where the next text
// begins, and rewriting from it erases all that was shown since and shows
// new text there, as long as no other text has come after it.
//
// The terminal keeps its rows and its scrollback, and lets every line above
// them go. When more lines wait to be drawn than it keeps, the texts whose
// lines would all scroll past its top before the rest is drawn are never
// given to it, nor the lines at the start of the next text that would, as
// a terminal's jump scroll skips them (the rows that come after a line
// counted by line feeds, and by the rows that long lines are sure to wrap
// onto): drawing them, and handing them to the screen-reader mode
// character by character, costs the page more than the program's search,
// for a terminal that ends the same.
// While lines come faster than the terminal draws them (a write scrolled it
// by more than its height, and more text waits), the screen rests between
// two writes as long as the last one took: the program's output reaches
// the page meanwhile (Firefox hands a worker's messages over one per task),
// and waits here, where it can be skipped. Once the program has written
// all it will for now, the rest is drawn at once.
const pieceTime = 10; // ms
const leastPiece = 1 << 10;
const mostPiece = 1 << 16;
// Some engines (Firefox) run the terminal's timers one after another for a
// tenth of a second without drawing a frame between them: once this long
// has gone by since the last frame while text waits, the screen lets a
// frame be drawn before its next write.
const frameGap = 16; // ms
// Where there are no frames (a terminal without a screen), a timer.
const nextFrame = globalThis.requestAnimationFrame?.bind(globalThis) ?? ((step) => setTimeout(step, frameGap));
const cancelFrame = globalThis.cancelAnimationFrame?.bind(globalThis) ?? clearTimeout;

// The lines after a key that the terminal's screen-reader mode reads out
// (it then says that there is too much output to announce): they are
// always drawn.
export const readOut = 21;

// The screen-reader mode keeps every character of those lines for its live
// region, in one text, so that a line of megabytes (a long paste's echo,
// or the program's report of it) held WebKit for minutes shaping that
// text, and Chromium and Firefox for a tenth of a second on a line of
// 600 KB. Where the lines it would keep come to more characters than
// this, the screen turns the mode off before it writes them, and on again,
// with a live region of its own, once the line that they end on has been
// drawn, or all that waits: the learner hears the start of the output, and
// then the lines after the long one, as after a key.
const heardMost = 10000;

function lineFeeds(text) {
    let count = 0;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) count++;
    return count;
}

// Lines between two line feeds of a text shorter than this are not
// measured: they are the trace's, and seldom wrap.
const longLine = 256;
// Nor are more characters of a line than this: they are enough to fill the
// rows of any terminal, and a paste's echo may be megabytes long.
const mostMeasured = 1 << 20;
const noLines = [];

// At least how many columns text from `from` to `to`, part of one line,
// takes: its printable ASCII characters, one each, the others none. A part
// with any other control character (the screen's own moves, a carriage
// return) counts as none at all, as the cursor may go back over it.
function leastColumns(text, from, to) {
    let columns = 0;
    const end = Math.min(to, from + mostMeasured);
    for (let k = from; k < end; k++) {
        const code = text.charCodeAt(k);
        if (code >= 0x20 && code <= 0x7e) columns++;
        else if (code < 0x20 && code !== 0x09) return 0;
    }
    return columns;
}

// What skipping needs to know of a text: its line feeds, and at least how
// many columns its head (before its first line feed, or all of it when it
// has none) and its tail (after its last line feed) take, and each long
// line between.
export function measureText(text) {
    let at = text.indexOf('\n');
    if (at < 0) return { lines: 0, head: leastColumns(text, 0, text.length), tail: 0, inner: noLines };
    const head = leastColumns(text, 0, at);
    let lines = 1;
    let inner = noLines;
    for (let next = text.indexOf('\n', at + 1); next >= 0; next = text.indexOf('\n', at + 1)) {
        if (next - at > longLine) (inner = inner === noLines ? [] : inner).push(leastColumns(text, at + 1, next));
        lines++;
        at = next;
    }
    return { lines, head, tail: leastColumns(text, at + 1, text.length), inner };
}

// The rows that a line of at least `width` columns wraps onto after its
// first, when it starts at the first column.
const wrapped = (width, columns) => (width > columns ? Math.ceil(width / columns) - 1 : 0);

// A text to draw, measured, and whether it is all of a text given (else the
// rest of one cut into pieces, whose start has been drawn: never skipped
// whole, so not measured).
const textItem = (text) => ({ text, ...measureText(text), whole: true });

// How many of the texts that wait to be drawn, one after another (each
// measured by measureText), would scroll past the top of a terminal
// `columns` wide that keeps `keep` rows (its own and its scrollback) before
// the last of them is drawn: those after which the cursor goes down at
// least `keep` rows from the first line feed on. The row of that line feed
// goes too, so the column that the rest starts at does not matter: every
// line after it starts at the first column (line feeds are drawn as new
// lines), and takes at least the rows its columns fill. Every text given
// ends in the terminal's plain attributes, so nothing carries over from
// them. The last text is always drawn.
export function unseenTexts(texts, keep, columns) {
    const rows = rowsAfter(texts, columns);
    let count = 0;
    while (count < texts.length - 1 && rows[count + 1] >= keep) count++;
    return count;
}

// For each of the texts (as unseenTexts has them), the rows that the cursor
// goes down from the first line feed of that text and those after it.
function rowsAfter(texts, columns) {
    // The columns of what comes before the first line feed of the texts
    // from k on.
    let head = 0;
    let after = 0;
    const rows = new Array(texts.length);
    for (let k = texts.length - 1; k >= 0; k--) {
        const text = texts[k];
        if (text.lines > 0) {
            // The line after its last line feed runs on up to the next one.
            after += text.lines + wrapped(text.tail + head, columns);
            for (const width of text.inner) after += wrapped(width, columns);
            head = text.head;
        } else head += text.head;
        rows[k] = after;
    }
    return rows;
}

// The escape sequences of the texts: the attributes of those of the
// program's output (set in caret notation and standard error) and the
// screen's own moves.
// eslint-disable-next-line no-control-regex -- the escape is what it finds
const sequences = /\x1b\[[0-9;]*[@-~]/g;

// The start of a text to be drawn next, with `lines` line feeds, that would
// scroll past the top of a terminal that keeps `keep` rows before the rest
// is drawn, when at least `after` rows come after the text (counted as
// unseenTexts counts them): up to and with the line feed after which the
// text and what follows still make `keep` rows. Returns {end, lines,
// attributes}: where that start ends, its line feeds, and its escape
// sequences, which set the attributes that the rest may be drawn in; or
// null when none of it goes, or when it moves the cursor by a sequence.
export function unseenStart(text, lines, after, keep) {
    const drop = lines - Math.max(keep - after, 0);
    if (drop <= 0) return null;
    let at = -1;
    for (let k = 0; k < drop; k++) at = text.indexOf('\n', at + 1);
    const start = text.slice(0, at + 1);
    const found = start.includes('\x1b') ? start.match(sequences) : [];
    if (found.some((sequence) => !sequence.endsWith('m'))) return null;
    return { end: at + 1, lines: drop, attributes: found.join('') };
}

// Back from the cursor to a place on the screen, then erase all from there
// on. A place gone from the scrollback is not reached.
function eraseFrom(cursor, place) {
    if (place.marker.isDisposed) return '';
    const up = cursor.y - (place.marker.line + place.below);
    return (up > 0 ? `\x1b[${up}A` : '') + `\x1b[${place.x + 1}G\x1b[J`;
}

// write(text) shows text after all that came before it.
// textStart({ownRow}) returns a text start: the place where the next text
// begins (with ownRow, at the start of a row: a new row is begun when the
// cursor is not at the start of one). rewrite(start, text) erases all that
// was shown from start on and shows text there; it does nothing and returns
// false when write() was called after start, whose text it would erase.
// The text starts before a write are let go.
// atCursor(step) runs step(cursor) once all that came before is drawn, and
// shows the text that it returns. The cursor is {x, y, columns}: its
// column, its row counted from the top of the scrollback, and the
// terminal's width (x is the width itself after a character in the last
// column, until the next one wraps).
// drawNow() says that no more text comes for now: the screen rests no more.
// dispose() drops what is not yet drawn, for a new run.
export function createScreen(terminal) {
    return new Screen(terminal);
}

class Screen {
    #terminal;
    #queue = []; // texts (see textItem) and steps
    #drawing = false; // a write is with the terminal
    #resting = null; // while the screen rests between two writes: what ends the rest
    #frameAt = 0; // when the last frame was drawn, or writing began after a pause
    #watching = false; // a frame is awaited to set frameAt
    #wroteAt = 0; // when the terminal last took a write
    #disposed = false;
    #sinceKey = 0; // line feeds given to the terminal since the last key
    #keys;
    // What the screen-reader mode has kept for its live region: characters
    // and line feeds, since a key or since the mode was turned on.
    #heard = 0;
    #heardLines = 0;
    #quiet = false; // the mode was turned off here, see heardMost
    #quietLines = 0; // line feeds drawn since
    #writes = 0; // calls of write()
    #shown = 0; // calls of write(), textStart() and rewrite()
    #starts = []; // the text starts taken since the last write
    #pieceSize = 1 << 14; // characters a write, see pieceTime

    constructor(terminal) {
        this.#terminal = terminal;
        this.#keys = terminal.onKey?.(() => {
            this.#sinceKey = 0;
            this.#heard = this.#heardLines = 0;
        });
    }

    write(text) {
        if (text === '' || this.#disposed) return;
        this.#writes++;
        this.#shown++;
        this.#letStartsGo();
        this.#queue.push(textItem(text));
        this.#pump();
    }

    // A text start keeps its row's place as the scrollback is trimmed
    // through the terminal's marker (marker.line), until it is disposed;
    // `below` it 0 or 1 rows, and the column.
    textStart({ ownRow = false } = {}) {
        const start = { writes: this.#writes, shown: ++this.#shown, place: null };
        this.#starts.push(start);
        this.atCursor((cursor) => {
            const broken = ownRow && cursor.x > 0;
            // A cursor past the last column writes on the next row.
            const wraps = broken || cursor.x >= cursor.columns;
            const marker = this.#terminal.registerMarker(0);
            start.place = { marker, below: wraps ? 1 : 0, x: wraps ? 0 : cursor.x };
            return broken ? '\r\n' : '';
        });
        return start;
    }

    rewrite(start, text) {
        if (start.writes !== this.#writes || this.#disposed) return false;
        // Nothing was shown after a text start that is the last thing done.
        const fresh = start.shown === this.#shown;
        this.#shown++;
        this.atCursor((cursor) => (fresh ? '' : eraseFrom(cursor, start.place)) + text);
        return true;
    }

    atCursor(step) {
        if (this.#disposed) return;
        this.#queue.push(step);
        this.#pump();
    }

    drawNow() {
        if (this.#resting === null) return;
        this.#resting();
        this.#resting = null;
        this.#pump();
    }

    dispose() {
        this.#disposed = true;
        this.#queue = [];
        this.#keys?.dispose();
        this.#speak();
        for (const start of this.#starts) start.place?.marker.dispose();
    }

    // Once all before is drawn, so that no rewrite waiting in the queue
    // loses its place.
    #letStartsGo() {
        if (this.#starts.length === 0) return;
        const starts = this.#starts;
        this.#starts = [];
        this.#queue.push(() => starts.forEach((start) => start.place.marker.dispose()));
    }

    #cursor() {
        const buffer = this.#terminal.buffer.active;
        return { x: buffer.cursorX, y: buffer.baseY + buffer.cursorY, columns: this.#terminal.cols };
    }

    // Drops the texts at the head of the queue that no one would see (see
    // unseenTexts), and then the start of the text to be drawn next that no
    // one would see either (see unseenStart): the rest of a text cut into
    // pieces, whose start has been drawn, is never dropped whole.
    #skipUnseen() {
        const queue = this.#queue;
        const first = queue[0].whole ? 0 : 1;
        const { rows, cols, options } = this.#terminal;
        const keep = rows + options.scrollback;
        queue.splice(first, unseenTexts(queue.slice(first, this.#textsEnd(first)), keep, cols));
        const head = queue[0];
        const end = this.#textsEnd(1);
        const after = end > 1 ? rowsAfter(queue.slice(1, end), cols)[0] : 0;
        const start = unseenStart(head.text, head.lines, after, keep);
        if (!start) return;
        const text = start.attributes + head.text.slice(start.end);
        if (text === '') queue.shift();
        else queue[0] = { text, lines: head.lines - start.lines, whole: false };
    }

    // Where the texts that wait from `from` on end: at the first step.
    #textsEnd(from) {
        let end = from;
        while (typeof this.#queue[end] === 'object') end++;
        return end;
    }

    // The text to write next: a piece of the head (up to its last line feed
    // that fits, if any), or, once past the lines that are read out, the
    // texts that follow it too, as many as fit.
    #nextText() {
        const queue = this.#queue;
        const head = queue.shift();
        const size = this.#pieceSize;
        if (head.text.length > size) {
            const end = head.text.lastIndexOf('\n', size - 1) + 1 || size;
            const text = head.text.slice(0, end);
            const lines = lineFeeds(text);
            queue.unshift({ text: head.text.slice(end), lines: head.lines - lines, whole: false });
            return { text, lines };
        }
        if (this.#sinceKey < readOut) return head;
        const parts = [head.text];
        let { lines } = head;
        let length = head.text.length;
        while (typeof queue[0] === 'object' && length + queue[0].text.length <= size) {
            const next = queue.shift();
            parts.push(next.text);
            length += next.text.length;
            lines += next.lines;
        }
        return { text: parts.join(''), lines };
    }

    #draw({ text, lines }) {
        this.#drawing = true;
        this.#sinceKey += lines;
        if (this.#quietLines > 0) this.#speak();
        if (this.#heardLines < readOut) {
            if (this.#heard + text.length > heardMost && this.#terminal.options.screenReaderMode) {
                this.#terminal.options.screenReaderMode = false;
                this.#quiet = true;
            }
            this.#heard += text.length;
            this.#heardLines += lines;
        }
        if (this.#quiet) this.#quietLines += lines;
        const began = performance.now();
        if (began - this.#wroteAt > frameGap) this.#frameAt = began;
        this.#watchFrames();
        this.#terminal.write(text, () => {
            if (this.#disposed) return;
            this.#drawing = false;
            const took = performance.now() - began;
            // The time includes the wait for the terminal's turn: a piece
            // is never made longer by it, at most shorter.
            if (text.length >= leastPiece || took > pieceTime) {
                const size = (text.length * pieceTime) / Math.max(took, 1);
                this.#pieceSize = Math.round(Math.min(mostPiece, Math.max(leastPiece, size)));
            }
            this.#wroteAt = performance.now();
            const rest = lines > this.#terminal.rows && typeof this.#queue[0] === 'object' ? took : 0;
            const frame = this.#queue.length > 0 && this.#wroteAt - this.#frameAt >= frameGap;
            if (rest > 0 || frame) this.#rest(rest, frame);
            else this.#pump();
        });
    }

    // Rests `ms` before the next write, after a frame has been drawn when
    // `frame` is set.
    #rest(ms, frame) {
        let timer = null;
        let request = null;
        const go = () => {
            this.#resting = null;
            if (!this.#disposed) this.#pump();
        };
        const wait = () => (timer = setTimeout(go, ms));
        if (!frame) wait();
        else
            request = nextFrame(() => {
                request = null;
                this.#frameAt = performance.now();
                // The frame is drawn once this step has returned.
                wait();
            });
        this.#resting = () => {
            clearTimeout(timer);
            if (request !== null) cancelFrame(request);
        };
    }

    // Notes when frames are drawn while the terminal writes.
    #watchFrames() {
        if (this.#watching) return;
        this.#watching = true;
        nextFrame(() => {
            this.#watching = false;
            this.#frameAt = performance.now();
        });
    }

    #pump() {
        while (this.#queue.length > 0 && !this.#drawing && this.#resting === null) {
            const head = this.#queue[0];
            if (typeof head === 'function') {
                this.#queue.shift();
                const text = head(this.#cursor());
                if (text) this.#queue.unshift(textItem(text));
                continue;
            }
            if (this.#sinceKey >= readOut) this.#skipUnseen();
            this.#draw(this.#nextText());
        }
        if (this.#queue.length === 0 && !this.#drawing) this.#speak();
    }

    // The screen-reader mode on again, if the screen turned it off.
    #speak() {
        if (!this.#quiet) return;
        this.#quiet = false;
        this.#quietLines = 0;
        this.#heard = this.#heardLines = 0;
        this.#terminal.options.screenReaderMode = true;
    }
}
