// SPDX-License-Identifier: MIT
// What the terminal is to show, in order. Text is fed to the terminal a
// megabyte at a time as it draws: it drops what it is given beyond some
// 50 MB, and a learner's word may be that long. A step that needs to know
// where the cursor is waits until everything before it has been drawn.
const chunkSize = 1 << 20;

// write(text) shows text (counted in writes); atCursor(step) runs
// step(cursor) once all that
// came before is drawn, and shows the text that it returns. The cursor is
// {x, y, columns, mark()}: its column, its row counted from the top of the
// scrollback, the terminal's width (x is the width itself after a character
// in the last column, until the next one wraps), and a function that marks
// its row: the terminal's marker keeps the row's place as the scrollback is
// trimmed (marker.line), until it is disposed.
// dispose() drops what is not yet drawn, for a new run.
export function createScreen(terminal) {
    let queue = [];
    let inFlight = 0;
    let disposed = false;

    function cursor() {
        const buffer = terminal.buffer.active;
        return {
            x: buffer.cursorX,
            y: buffer.baseY + buffer.cursorY,
            columns: terminal.cols,
            mark: () => terminal.registerMarker(0),
        };
    }

    function pump() {
        while (queue.length > 0) {
            const head = queue[0];
            if (typeof head === 'function') {
                if (inFlight > 0) return;
                queue.shift();
                const text = head(cursor());
                if (text) queue.unshift(text);
                continue;
            }
            if (inFlight >= 2 * chunkSize) return;
            queue.shift();
            let chunk = head;
            if (chunk.length > chunkSize) {
                queue.unshift(chunk.slice(chunkSize));
                chunk = chunk.slice(0, chunkSize);
            }
            inFlight += chunk.length;
            terminal.write(chunk, () => {
                if (disposed) return;
                inFlight -= chunk.length;
                pump();
            });
        }
    }

    return {
        // How many times write() was called: a step can tell whether other
        // text came in since it was asked for.
        writes: 0,
        write(text) {
            if (text === '' || disposed) return;
            this.writes++;
            queue.push(text);
            pump();
        },
        atCursor(step) {
            if (disposed) return;
            queue.push(step);
            pump();
        },
        dispose() {
            disposed = true;
            queue = [];
        },
    };
}
