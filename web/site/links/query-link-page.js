// SPDX-License-Identifier: MIT
// Links to queries on the page (see query-link.js). Opened with a link, the
// page types its pattern and Enter when the program first asks for a word,
// and its text and Enter when it asks again, through the line editing as a
// learner's keys: the words are echoed, and the program reads and searches
// them as ever. A link that cannot be made into a query is said in a note,
// and the program runs as usual. Copy link gives the link to the query that
// the alignment view shows: in a field, selected, and on the clipboard where
// the browser lets the page write it. Links on the page to example queries
// type theirs into the running program.
import { linkToQuery, queryTyping, readQueryLink } from './query-link.js';

// Reads the page's own address; shows in `note` why its link makes no
// query. Returns, when it makes one, its typing (queryTyping) for the
// first run.
export function queryFromAddress(note) {
    const { words, problem } = readQueryLink(location.search);
    if (problem) {
        note.textContent = `⚠ ${problem}`;
        note.hidden = false;
    }
    return words ? queryTyping(words) : null;
}

// The links to queries in `nav` (?pattern=..&text=..), followed by a plain
// click or Enter, give their words to play(words, link) rather than load the
// page again, so that the session goes on. A click that opens a new tab or
// window (a modifier key, the middle button) is the browser's.
export function attachExamples(nav, play) {
    nav.addEventListener('click', (event) => {
        const link = event.target.closest('a[href]');
        if (!link || event.defaultPrevented || event.button !== 0) return;
        if (event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
        const { words } = readQueryLink(new URL(link.href).search);
        if (!words) return;
        event.preventDefault();
        play(words, link);
    });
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
