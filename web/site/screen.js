// SPDX-License-Identifier: MIT
// What the terminal is to show, in order. Text is fed to the terminal in
// pieces of 64 KiB at most, one write at a time: it drops what it is given
// beyond some 50 MB, and a learner's word may be that long; and it parses
// each write whole before it draws, so that a write of a megabyte held the
// page for a quarter of a second (Firefox), where with 64 KiB it draws a
// frame every tenth of a second. A step that needs to know where the
// cursor is waits until everything before it has been drawn.
//
// The terminal keeps its rows and its scrollback, and lets every line above
// them go. When more lines wait to be drawn than it keeps, the texts whose
// lines would all scroll past its top before the rest is drawn are never
// given to it, as a terminal's jump scroll skips them: drawing them, and
// handing them to the screen-reader mode character by character, costs the
// page more than the program's search, for a terminal that ends the same.
// While lines come faster than the terminal draws them (a write scrolled it
// by more than its height, and more text waits), the screen rests between
// two writes as long as the last one took: the program's output reaches
// the page meanwhile (Firefox hands a worker's messages over one per task),
// and waits here, where it can be skipped. Once the program has written
// all it will for now, the rest is drawn at once.
const chunkSize = 1 << 16;

// The lines after a key that the terminal's screen-reader mode reads out
// (it then says that there is too much output to announce): they are
// always drawn.
export const readOut = 21;

function lineFeeds(text) {
    let count = 0;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) count++;
    return count;
}

// A text to draw: its line feeds, and whether it is all of a text given
// (else the rest of one cut at chunkSize, whose start has been drawn).
const textItem = (text) => ({ text, lines: lineFeeds(text), whole: true });

// write(text) shows text (counted in writes); atCursor(step) runs
// step(cursor) once all that came before is drawn, and shows the text that
// it returns. The cursor is {x, y, columns, mark()}: its column, its row
// counted from the top of the scrollback, the terminal's width (x is the
// width itself after a character in the last column, until the next one
// wraps), and a function that marks its row: the terminal's marker keeps the
// row's place as the scrollback is trimmed (marker.line), until it is
// disposed.
// drawNow() says that no more text comes for now: the screen rests no more.
// dispose() drops what is not yet drawn, for a new run.
export function createScreen(terminal) {
    let queue = []; // texts (see textItem) and steps
    let drawing = false; // a write is with the terminal
    let resting = null; // the timer of a rest between two writes
    let disposed = false;
    let sinceKey = 0; // line feeds given to the terminal since the last key
    const keys = terminal.onKey?.(() => (sinceKey = 0));

    function cursor() {
        const buffer = terminal.buffer.active;
        return {
            x: buffer.cursorX,
            y: buffer.baseY + buffer.cursorY,
            columns: terminal.cols,
            mark: () => terminal.registerMarker(0),
        };
    }

    // Drops the whole texts at the head of the queue that are followed,
    // before the next step, by more line feeds than the terminal keeps. The
    // row where they would have left the cursor goes too, so the column
    // that the rest starts at does not matter; and every text given ends in
    // the terminal's plain attributes, so nothing carries over from them.
    function skipUnseen() {
        const keep = terminal.rows + terminal.options.scrollback;
        const first = queue[0].whole ? 0 : 1;
        let last = first;
        let after = 0;
        while (typeof queue[last] === 'object') after += queue[last++].lines;
        let end = first;
        while (end < last - 1 && after - queue[end].lines >= keep) after -= queue[end++].lines;
        queue.splice(first, end - first);
    }

    // The text to write next: the head's first chunkSize characters, or,
    // once past the lines that are read out, the texts that follow it too,
    // as many as fit.
    function nextText() {
        const head = queue.shift();
        if (head.text.length > chunkSize) {
            const text = head.text.slice(0, chunkSize);
            const lines = lineFeeds(text);
            queue.unshift({ text: head.text.slice(chunkSize), lines: head.lines - lines, whole: false });
            return { text, lines };
        }
        if (sinceKey < readOut) return head;
        const parts = [head.text];
        let { lines } = head;
        let size = head.text.length;
        while (typeof queue[0] === 'object' && size + queue[0].text.length <= chunkSize) {
            const next = queue.shift();
            parts.push(next.text);
            size += next.text.length;
            lines += next.lines;
        }
        return { text: parts.join(''), lines };
    }

    function draw({ text, lines }) {
        drawing = true;
        sinceKey += lines;
        const began = performance.now();
        terminal.write(text, () => {
            if (disposed) return;
            drawing = false;
            if (lines <= terminal.rows || typeof queue[0] !== 'object') return pump();
            resting = setTimeout(() => {
                resting = null;
                if (!disposed) pump();
            }, performance.now() - began);
        });
    }

    function pump() {
        while (queue.length > 0 && !drawing && resting === null) {
            const head = queue[0];
            if (typeof head === 'function') {
                queue.shift();
                const text = head(cursor());
                if (text) queue.unshift(textItem(text));
                continue;
            }
            if (sinceKey >= readOut) skipUnseen();
            draw(nextText());
        }
    }

    return {
        // How many times write() was called: a step can tell whether other
        // text came in since it was asked for.
        writes: 0,
        write(text) {
            if (text === '' || disposed) return;
            this.writes++;
            queue.push(textItem(text));
            pump();
        },
        atCursor(step) {
            if (disposed) return;
            queue.push(step);
            pump();
        },
        drawNow() {
            if (resting === null) return;
            clearTimeout(resting);
            resting = null;
            pump();
        },
        dispose() {
            disposed = true;
            queue = [];
            keys?.dispose();
        },
    };
}
