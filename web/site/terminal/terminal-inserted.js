// SPDX-License-Identifier: MIT
// Text that comes into the terminal without a key press of its own: a phone
// keyboard's suggestion or correction, swipe typing, dictation, an emoji
// picker. In its screen-reader mode the terminal lets its text area take
// what is typed, so that a screen reader reads it back, and sends the
// program what the keys give; text inserted without a key it drops. This
// gives it to the terminal as typed (terminal.input), so that it goes where
// keys go. It attaches as xterm's addons do:
// terminal.loadAddon(new InsertedText()), and dispose() lets it go.
//
// Each character reaches the program once. What a key press gives, the
// terminal sends itself, and so it does with a composition (an IME, a
// dead key, a phone keyboard's word in progress, and a key pressed while
// an IME is on, whose text it reads from the text area) and with a paste.
// What is left is an insertion that no key is down for, or a replacement
// (a word corrected or completed) at any time. The text area holds what was
// typed since the last Enter: from the first character that the insertion
// changed, its text is erased with Backspace, as a learner would, and
// typed anew.
const INSERTIONS = new Set(['insertText', 'insertReplacementText']);

// How many characters, pairs of surrogates counting one, a string has.
const characters = (s) => [...s].length;

// The length of the longest start that a and b share, no pair of
// surrogates cut.
function sharedStart(a, b) {
    let n = 0;
    while (n < a.length && n < b.length && a[n] === b[n]) n++;
    const code = a.charCodeAt(n - 1);
    if (code >= 0xd800 && code <= 0xdbff) n--;
    return n;
}

// What to type for the text area's change from `before` to `after`:
// Backspace for each character after the start they share, then the rest.
export function keysForChange(before, after) {
    const shared = sharedStart(before, after);
    return '\x7f'.repeat(characters(before.slice(shared))) + after.slice(shared);
}

export class InsertedText {
    #terminal = null;
    #textarea = null;
    #key = null; // the key down: 'key', one the terminal sends itself, or 'ime'
    // 'on' during a composition, 'ending' until the terminal has its text.
    #composing = null;
    #value = ''; // the text area's text as the last event left it
    #disposables = [];

    activate(terminal) {
        this.#terminal = terminal;
        this.#textarea = terminal.textarea;
        this.#value = this.#textarea.value;
        const on = (type, listener) => {
            const seen = (event) => {
                listener(event);
                this.#value = this.#textarea.value;
            };
            this.#textarea.addEventListener(type, seen);
            this.#disposables.push({ dispose: () => this.#textarea.removeEventListener(type, seen) });
        };
        // The terminal's own listeners run first: on Enter it has emptied
        // the text area by then.
        on('keydown', (event) => (this.#key = event.isComposing || event.keyCode === 229 ? 'ime' : 'key'));
        on('keyup', () => (this.#key = null));
        on('blur', () => (this.#key = null));
        // Events after which the text area may hold other text: the
        // terminal empties it once it has taken a paste, and as it loses
        // the focus; a selection made with the mouse on Linux it puts there.
        for (const type of ['focus', 'paste', 'select', 'beforeinput']) on(type, () => {});
        on('compositionstart', () => (this.#composing = 'on'));
        // The terminal sends a composition's text, and whatever came after
        // it, a task after it ends: once it has (or has found none to send),
        // what comes next is for this add-on.
        on('compositionend', () => {
            this.#composing = 'ending';
            setTimeout(() => this.#composed());
        });
        this.#disposables.push(terminal.onData(() => this.#composed()));
        on('input', (event) => this.#input(event));
    }

    dispose() {
        for (const disposable of this.#disposables) disposable.dispose();
        this.#disposables = [];
        this.#textarea = null;
        this.#terminal = null;
    }

    #composed() {
        if (this.#composing === 'ending') this.#composing = null;
    }

    #input(event) {
        if (!INSERTIONS.has(event.inputType) || event.isComposing || this.#composing) return;
        if (this.#key === 'ime') return;
        // Out of its screen-reader mode (for a long output), the terminal
        // sends an insertion's text itself.
        const plain = event.inputType === 'insertText';
        if (plain && (this.#key === 'key' || !this.#terminal.options.screenReaderMode)) return;
        const keys = keysForChange(this.#value, this.#textarea.value);
        if (keys !== '') this.#terminal.input(keys, true);
    }
}
