// SPDX-License-Identifier: MIT
// Which part of a query the alignment view shows: the step, one comparison
// of an alignment (null for all of them), the first alignment row on screen (top) and the
// first byte (left), for a screen of `rows` rows and `columns` bytes. Plain
// state, no DOM.
import * as steps from './alignment-steps.js';

// The rows scroll in a real scrolling element, whose scroll range stands for
// the rows there are to scroll past: a row's height each, up to this many
// pixels (which every engine can lay out), past which a pixel of scrolling
// stands for more than a row's share.
const MAX_SCROLL_PX = 8000000;

export class AlignmentWindow {
    constructor() {
        this.show(null);
        this.rows = 1;
        this.columns = 1;
    }

    show(query) {
        this.query = query;
        this.step = null;
        this.made = 0;
        this.top = 0;
        this.left = 0;
    }

    resize(rows, columns) {
        this.rows = rows;
        this.columns = columns;
        this.clamp();
    }

    // The step shown as alignment-steps.js takes it, or null for all.
    get at() {
        return this.step === null ? null : { row: this.step, made: this.made };
    }

    // The step that a move leads to (see alignment-steps.js), or null for
    // all: 'next' and 'prev' move one comparison; 'nextrow' and 'prevrow'
    // one alignment, 'pagedown' and 'pageup' a screen of them, each shown
    // whole; 'first' is the first comparison, 'last' the last; 'nextmatch'
    // the next alignment that matched a byte; a number, that alignment.
    stepAfter(move) {
        const q = this.query;
        const here = this.at;
        const screenEnd = Math.min(q.rowCount - 1, this.top + this.rows - 1);
        switch (move) {
            case 'first':
                return steps.firstStep(q);
            case 'last':
                return steps.lastStep(q);
            case 'next':
                return here ? steps.nextStep(q, here) : steps.alignmentStart(q, this.top);
            case 'prev':
                return here ? steps.prevStep(q, here) : steps.alignmentStep(q, screenEnd);
            case 'nextrow':
                return steps.alignmentStep(q, here ? here.row + 1 : this.top);
            case 'prevrow':
                return steps.alignmentStep(q, here ? here.row - 1 : screenEnd);
            case 'pagedown':
                return steps.alignmentStep(q, (here?.row ?? this.top) + this.rows);
            case 'pageup':
                return steps.alignmentStep(q, (here?.row ?? this.top) - this.rows);
            case 'nextmatch':
                return steps.nextMatchStep(q, here ?? { row: this.top - 1, made: 0 });
            case 'all':
                return null;
            default:
                return steps.alignmentStep(q, move);
        }
    }

    // Goes to a step, as stepAfter() gives it or as { row, made }.
    goTo(move) {
        if (!this.query || this.query.rowCount === 0) return;
        this.goToStep(typeof move === 'object' ? move : this.stepAfter(move));
    }

    goToStep(s) {
        this.step = s ? s.row : null;
        this.made = s ? s.made : 0;
        if (s) this.follow();
    }

    // Brings the step's row on screen, and the bytes it compared: the whole
    // alignment when it fits, else the byte of the comparison shown, with a
    // quarter of the screen before it (the bytes matched so far).
    follow() {
        const { step, columns } = this;
        if (step < this.top) this.top = step;
        if (step >= this.top + this.rows) this.top = step - this.rows + 1;
        const m = this.query.pattern.length;
        const start = step;
        const end = start + m;
        if (start >= this.left && end <= this.left + columns) return this.clamp();
        if (m <= columns) {
            this.left = start < this.left ? start : end - columns;
        } else {
            const focus = start + Math.max(0, this.made - 1);
            if (focus < this.left || focus >= this.left + columns)
                this.left = focus - start < columns ? start : focus - Math.floor(columns / 4);
        }
        this.clamp();
    }

    pan(by) {
        this.panTo(this.left + by);
    }

    panTo(left) {
        this.left = left;
        this.clamp();
    }

    // Moves the rows on screen by `by`, as far as they go.
    scroll(by) {
        this.top += by;
        this.clamp();
    }

    // The pixels the rows scroll by, for rows of rowPx.
    scrollRange(rowPx) {
        return Math.min(this.lastTop * rowPx, MAX_SCROLL_PX);
    }

    // The first row on screen when the rows are scrolled by px.
    topAt(px, rowPx) {
        const range = this.scrollRange(rowPx);
        if (range <= 0) return 0;
        return Math.max(0, Math.min(this.lastTop, Math.round((px / range) * this.lastTop)));
    }

    // How far the rows are scrolled with the top row on screen.
    scrolledPx(rowPx) {
        return this.lastTop === 0 ? 0 : (this.top / this.lastTop) * this.scrollRange(rowPx);
    }

    // The last row that can be the first on screen.
    get lastTop() {
        return Math.max(0, (this.query ? this.query.rowCount : 0) - this.rows);
    }

    // The bytes there are to pan along: the text's, or, when no alignment
    // fits, the pattern's beneath it.
    get width() {
        const q = this.query;
        if (!q) return 0;
        return q.rowCount === 0 ? Math.max(q.text.length, q.pattern.length) : q.text.length;
    }

    clamp() {
        const q = this.query;
        this.left = Math.max(0, Math.min(this.left, this.width - this.columns));
        this.top = Math.max(0, Math.min(this.top, (q ? q.rowCount : 0) - this.rows));
    }
}
