// SPDX-License-Identifier: MIT
// A swipe up or down on the terminal scrolls its scrollback, as the wheel
// does, the rows following the finger. It attaches as xterm's addons do:
// terminal.loadAddon(new TouchScroll()), and dispose() lets the terminal go.
//
// A swipe that starts where the scrollback cannot go its way (at the
// prompt, a swipe up) is left to the page, which scrolls as before. Only
// touch is taken, and only its moves: a tap still focuses the terminal and
// brings up a phone's keyboard, and the mouse still selects text.
export class TouchScroll {
    #terminal = null;
    #element = null;
    #lastY = null; // where the finger was, or null when no swipe is ours
    #owned = null; // whether this swipe scrolls the terminal; null: not known yet
    #rest = 0; // pixels moved and not yet scrolled by a whole row

    activate(terminal) {
        this.#terminal = terminal;
        this.#element = terminal.element;
        this.#element.addEventListener('touchstart', this.#start, { passive: true });
        this.#element.addEventListener('touchmove', this.#move, { passive: false });
        this.#element.addEventListener('touchend', this.#stop, { passive: true });
        this.#element.addEventListener('touchcancel', this.#stop, { passive: true });
    }

    dispose() {
        this.#element?.removeEventListener('touchstart', this.#start);
        this.#element?.removeEventListener('touchmove', this.#move);
        this.#element?.removeEventListener('touchend', this.#stop);
        this.#element?.removeEventListener('touchcancel', this.#stop);
        this.#element = null;
        this.#terminal = null;
    }

    #start = (event) => {
        this.#stop();
        if (event.touches.length === 1) this.#lastY = event.touches[0].clientY;
    };

    #stop = () => {
        this.#lastY = null;
        this.#owned = null;
        this.#rest = 0;
    };

    #move = (event) => {
        if (this.#lastY === null || event.touches.length !== 1) return this.#stop();
        const y = event.touches[0].clientY;
        // Moving the finger up shows later rows, as on any touch screen.
        const moved = this.#lastY - y;
        this.#lastY = y;
        if (this.#owned === null && moved !== 0) this.#owned = this.#canScroll(moved);
        if (!this.#owned) return;
        if (event.cancelable) event.preventDefault();
        this.#rest += moved;
        const height = this.#rowHeight();
        const rows = Math.trunc(this.#rest / height);
        if (rows === 0) return;
        this.#rest -= rows * height;
        this.#terminal.scrollLines(rows);
    };

    // Whether the scrollback can move the way of a finger's move.
    #canScroll(moved) {
        const buffer = this.#terminal.buffer.active;
        if (moved > 0) return buffer.viewportY < buffer.baseY;
        return moved < 0 && buffer.viewportY > 0;
    }

    #rowHeight() {
        const screen = this.#element.querySelector('.xterm-screen');
        return Math.max(1, screen.getBoundingClientRect().height / this.#terminal.rows);
    }
}
