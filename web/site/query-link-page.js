// SPDX-License-Identifier: MIT
// Links to queries on the page (see query-link.js). Opened with a link, the
// page types its pattern and Enter when the program first asks for a word,
// and its text and Enter when it asks again, through the line editing as a
// learner's keys: the words are echoed, and the program reads and searches
// them as ever. A link that cannot be made into a query is said in a note,
// and the program runs as usual. Copy link gives the link to the query that
// the alignment view shows: in a field, selected, and on the clipboard where
// the browser lets the page write it.
import { keysForWord, linkToQuery, readQueryLink } from './query-link.js';

// Reads the page's own address; shows in `note` why its link makes no
// query. Returns, when it makes one, onState(state, type) for the first
// run: it types the next word with type(keys) each time the program waits.
export function queryFromAddress(note) {
    const { words, problem } = readQueryLink(location.search);
    if (problem) {
        note.textContent = `⚠ ${problem}`;
        note.hidden = false;
    }
    if (!words) return null;
    const lines = [keysForWord(words.pattern) + '\r', keysForWord(words.text) + '\r'];
    return (state, type) => {
        if (state !== 'waiting' || lines.length === 0) return;
        // Typed once the state has been told, as a learner's keys come after.
        const keys = lines.shift();
        queueMicrotask(() => type(keys));
    };
}

// button: Copy link; box: what it gives, hidden until then: the link in a
// read-only text field, `field` (under its label, in `fieldRow`), and
// `said`, the outcome; viewRoot: the alignment view's container in the
// page, which tells of another query shown by a `queryshown` event, and
// query() the query it shows.
export function attachCopyLink({ button, box, fieldRow, field, said, viewRoot, query }) {
    const page = location.origin + location.pathname;
    let linked = null; // the query whose link is shown
    // The view shows another query, or none: the link shown is hidden.
    const follow = () => {
        const shown = query();
        button.disabled = !shown;
        if (shown !== linked) {
            linked = null;
            box.hidden = true;
        }
    };
    viewRoot.addEventListener('queryshown', follow);
    follow();

    button.addEventListener('click', async () => {
        linked = query();
        const { link, problem } = linkToQuery(page, linked);
        box.hidden = false;
        fieldRow.hidden = !link;
        field.value = link ?? '';
        if (!link) {
            said.textContent = problem;
            return;
        }
        said.textContent = 'Select the link and copy it.';
        field.focus();
        field.select();
        try {
            await navigator.clipboard.writeText(link);
            said.textContent = 'Copied to the clipboard.';
        } catch {
            // No clipboard for the page (not a secure context, or refused):
            // the selected field is copied as any selection is.
            if (document.execCommand?.('copy')) said.textContent = 'Copied to the clipboard.';
        }
    });
}
