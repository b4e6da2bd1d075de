// SPDX-License-Identifier: MIT
// Links to queries on the page, without a browser: the note that a refused
// link shows, which clicks on an example the page takes (and which it
// leaves to the browser, to open a new tab), and what Copy link shows, with
// the clipboard there or not. The page's elements are stand-ins holding
// what the learner sees of them; the page's address is set for each test.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { attachCopyLink, attachExamples, queryFromAddress } from '../site/links/query-link-page.js';

const bytes = (s) => Uint8Array.from(Buffer.from(s));
const at = (address) => (globalThis.location = new URL(address));

test("a link's address: its query typed, or a note that says why not", () => {
    const CASES = [
        { search: '?pattern=zy&text=xyzzy', typed: { pattern: 'zy', text: 'xyzzy' }, note: null },
        { search: '?build=asyncify', typed: null, note: null },
        {
            search: '?pattern=zy',
            typed: null,
            note: "⚠ The link's query was not made: it gives a pattern but no text. The program runs as usual.",
        },
    ];
    for (const c of CASES) {
        at(`http://127.0.0.1:8000/${c.search}`);
        const note = { hidden: true, textContent: '' };
        const typing = queryFromAddress(note);
        const typed = typing && {
            pattern: Buffer.from(typing.words.pattern).toString(),
            text: Buffer.from(typing.words.text).toString(),
        };
        assert.deepEqual(typed, c.typed, c.search);
        assert.deepEqual(note.hidden ? null : note.textContent, c.note, c.search);
    }
});

test('a plain click or Enter on an example plays its query in the session; any other click is the browser’s', () => {
    at('http://127.0.0.1:8000/');
    let listener = null;
    const played = [];
    attachExamples({ addEventListener: (type, l) => type === 'click' && (listener = l) }, (words) =>
        played.push([Buffer.from(words.pattern).toString(), Buffer.from(words.text).toString()]),
    );
    const link = (href) => ({ href: new URL(href, location.href).href });
    const CASES = [
        // Enter on a link is a click of the main button with no modifier.
        { what: 'a plain click', click: {}, played: ['zy', 'xyzzy'] },
        { what: 'Ctrl-click', click: { ctrlKey: true } },
        { what: 'Cmd-click', click: { metaKey: true } },
        { what: 'Shift-click', click: { shiftKey: true } },
        { what: 'Alt-click', click: { altKey: true } },
        { what: 'the middle button', click: { button: 1 } },
        { what: 'a click already taken', click: { defaultPrevented: true } },
        { what: 'a link that makes no query', click: { href: '?build=asyncify' } },
        { what: 'a link refused', click: { href: '?pattern=zy' } },
        { what: 'no link', click: { href: null } },
    ];
    for (const c of CASES) {
        const { href = '?pattern=zy&text=xyzzy', ...fields } = c.click;
        const target = href === null ? null : link(href);
        const event = {
            button: 0,
            defaultPrevented: false,
            ctrlKey: false,
            metaKey: false,
            shiftKey: false,
            altKey: false,
            ...fields,
            target: { closest: (selector) => (selector === 'a[href]' ? target : null) },
            preventDefault() {
                this.prevented = true;
            },
        };
        played.length = 0;
        listener(event);
        assert.deepEqual(played, c.played ? [c.played] : [], c.what);
        assert.equal(Boolean(event.prevented), Boolean(c.played), `${c.what}: the page loaded again or not`);
    }
});

// Copy link's part of the page, for the view's queries in turn: the button,
// and what it shows once clicked.
function copyLink({ clipboard, copyCommand }) {
    const view = new EventTarget();
    let shown = null;
    const button = Object.assign(new EventTarget(), { disabled: false });
    const part = {
        button,
        box: { hidden: true },
        fieldRow: { hidden: true },
        field: {
            value: '',
            focus: () => (part.focused = true),
            select: () => (part.selected = true),
        },
        said: { textContent: '' },
        viewRoot: view,
        query: () => shown,
    };
    globalThis.navigator = { clipboard };
    globalThis.document = { execCommand: () => copyCommand };
    attachCopyLink(part);
    return {
        show(query) {
            shown = query;
            view.dispatchEvent(new Event('queryshown'));
        },
        async click() {
            button.dispatchEvent(new Event('click'));
            await new Promise((resolve) => setTimeout(resolve));
        },
        // What the learner sees of it.
        seen: () => ({
            enabled: !button.disabled,
            box: part.box.hidden
                ? null
                : { link: part.fieldRow.hidden ? null : part.field.value, said: part.said.textContent },
            selected: Boolean(part.focused && part.selected),
        }),
    };
}

const zy = { pattern: bytes('zy'), text: bytes('xyzzy'), unreadable: null };
const LINK = 'http://127.0.0.1:8000/course/?pattern=zy&text=xyzzy';
const written = { writeText: async () => {} };
const refused = { writeText: async () => Promise.reject(new Error('not allowed')) };

test('Copy link: the link to the query in the view, selected, and said to be copied where it was', async () => {
    const CASES = [
        { what: 'the clipboard written', clipboard: written, said: 'Copied to the clipboard.' },
        {
            what: 'the clipboard refused, the copy command works',
            clipboard: refused,
            copyCommand: true,
            said: 'Copied to the clipboard.',
        },
        {
            what: 'no clipboard, and no copy',
            clipboard: undefined,
            copyCommand: false,
            said: 'Select the link and copy it.',
        },
    ];
    for (const c of CASES) {
        at('http://127.0.0.1:8000/course/?build=asyncify&pattern=a&text=b');
        const copy = copyLink(c);
        assert.deepEqual(copy.seen(), { enabled: false, box: null, selected: false }, `${c.what}: before any query`);
        copy.show(zy);
        assert.deepEqual(copy.seen(), { enabled: true, box: null, selected: false }, c.what);
        await copy.click();
        // The page's own address, without its parameters.
        assert.deepEqual(copy.seen(), { enabled: true, box: { link: LINK, said: c.said }, selected: true }, c.what);
    }
});

test('Copy link: a query with no link says why; another query shown hides the link given', async () => {
    at('http://127.0.0.1:8000/');
    const copy = copyLink({ clipboard: written });
    copy.show(zy);
    await copy.click();
    const given = copy.seen().box;
    // The same query shown again keeps it; another hides it.
    copy.show(zy);
    assert.deepEqual(copy.seen().box, given);
    copy.show({ ...zy, text: bytes('xyz') });
    assert.deepEqual(copy.seen(), { enabled: true, box: null, selected: true });
    copy.show(null);
    assert.equal(copy.seen().enabled, false);
    copy.show({ ...zy, unreadable: 'A trace line could not be read at byte 70.' });
    await copy.click();
    assert.deepEqual(copy.seen().box, {
        link: null,
        said: "The view could not read this query's words from the program's output.",
    });
});
