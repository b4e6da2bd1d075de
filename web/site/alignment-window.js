// SPDX-License-Identifier: MIT
// Which part of a query the alignment view shows: the alignment stepped to
// (null for all of them), the first alignment row on screen (top) and the
// first byte (left), for a screen of `rows` rows and `columns` bytes. Plain
// state, no DOM.

// The rows scroll in a real scrolling element, whose scroll range stands for
// the rows there are to scroll past: a row's height each, up to this many
// pixels (which every engine can lay out), past which a pixel of scrolling
// stands for more than a row's share.
export const MAX_SCROLL_PX = 8000000;

export class AlignmentWindow {
    constructor() {
        this.show(null);
        this.rows = 1;
        this.columns = 1;
    }

    show(query) {
        this.query = query;
        this.step = null;
        this.top = 0;
        this.left = 0;
    }

    resize(rows, columns) {
        this.rows = rows;
        this.columns = columns;
        this.clamp();
    }

    // The step that a move leads to: 'first', 'last', 'next', 'prev',
    // 'pagedown', 'pageup', 'all', or an alignment's number.
    stepAfter(move) {
        const here = this.step;
        const last = this.query.rowCount - 1;
        switch (move) {
            case 'first':
                return 0;
            case 'last':
                return last;
            case 'next':
                return here === null ? this.top : Math.min(last, here + 1);
            case 'prev':
                return here === null ? Math.min(last, this.top + this.rows - 1) : Math.max(0, here - 1);
            case 'pagedown':
                return Math.min(last, (here ?? this.top) + this.rows);
            case 'pageup':
                return Math.max(0, (here ?? this.top) - this.rows);
            case 'all':
                return null;
            default:
                return Math.max(0, Math.min(last, move));
        }
    }

    // Returns false when the query has no alignment to step to.
    goTo(move) {
        if (!this.query || this.query.rowCount === 0) return false;
        this.step = this.stepAfter(move);
        if (this.step !== null) this.follow();
        return true;
    }

    // Brings the step's row on screen, and the bytes it compared: the whole
    // alignment when it fits, else the byte that differed (or the first byte
    // of a match) with as many of the matched bytes before it as fit.
    follow() {
        const { step, columns } = this;
        if (step < this.top) this.top = step;
        if (step >= this.top + this.rows) this.top = step - this.rows + 1;
        const m = this.query.pattern.length;
        const r = this.query.row(step);
        const start = r.position;
        const end = start + m;
        if (start >= this.left && end <= this.left + columns) return;
        if (m <= columns) {
            this.left = start < this.left ? start : end - columns;
        } else {
            const focus = r.found ? start : start + r.matched;
            if (focus < this.left || focus >= this.left + columns)
                this.left = r.found ? start : focus - columns + Math.min(4, columns);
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

    // Moves the rows on screen by `by`; returns false at an end.
    scroll(by) {
        const before = this.top;
        this.top += by;
        this.clamp();
        return this.top !== before;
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
