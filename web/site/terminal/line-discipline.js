// SPDX-License-Identifier: MIT
// The terminal's line editing: the line being typed (see line-editor.js),
// echoed on the screen as it changes, and given to the program.
//
// The line is echoed a piece of text at a time, each from a text start of
// its own on the screen (see screen.js); erasing rewrites the line from the
// start of the piece where the erased text began: the terminal alone knows how wide
// each character is. The program's output may have come after what is
// erased: then the line, as it now reads, is shown again beneath it.
import { visible } from './display.js';
import { LineEditor } from './line-editor.js';

// screen: where the line is echoed (see screen.js); send(bytes): gives the
// program a line; end(): ends its input; interrupt(): stops it.
export function createLineDiscipline({ screen, send, end, interrupt }) {
    const editor = new LineEditor();
    // The line as it was echoed: its pieces, each {text, start}, text as
    // shown and start where its echo begins.
    let pieces = [];

    // Echoes text as a new piece of the line, on a row of its own when
    // ownRow is set.
    function echo(text, ownRow = false) {
        const start = screen.textStart({ ownRow });
        pieces.push({ text, start });
        screen.rewrite(start, visible(text));
    }

    // Cuts the echo to its first `length` characters; `line` is the line
    // as it now reads.
    function cut(length, line) {
        let k = 0;
        let rest = length;
        while (rest >= pieces[k].text.length) rest -= pieces[k++].text.length;
        const piece = pieces[k];
        const kept = line.slice(length - rest);
        if (!screen.rewrite(piece.start, visible(kept))) {
            pieces = [];
            echo(line, true);
            return;
        }
        piece.text = kept;
        pieces.length = rest > 0 ? k + 1 : k;
    }

    const effects = {
        insert: ({ shown }) => echo(shown),
        cut: ({ length, shown }) => cut(length, shown),
        send({ bytes, enter }) {
            if (enter) screen.write('\r\n');
            send(bytes);
            pieces = [];
        },
        end: () => end(),
        interrupt() {
            screen.write('^C\r\n');
            pieces = [];
            interrupt();
        },
    };

    return {
        // Takes what the terminal sends: a key, or a whole paste.
        input(data) {
            for (const effect of editor.input(data)) effects[effect.type](effect);
        },
    };
}
