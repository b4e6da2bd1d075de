// SPDX-License-Identifier: MIT
// The keys that the page, not the program, takes from the terminal:
//   Escape then Tab (or Shift-Tab) leaves the terminal, as the browser moves
//     focus, so that a keyboard reaches the rest of the page while the
//     program runs; Escape then any other key gives the program the escape
//     and that key, as ever;
//   Ctrl-C with text selected copies it, as terminals do, rather than
//     stopping the program.
// onLeaving(armed) tells whether Tab would now leave; type(data) hands the
// escape held back to the line editing.
const modifiers = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock']);

export function takeTerminalKeys(terminal, { type, onLeaving }) {
    let armed = false;
    const arm = (on) => {
        if (armed === on) return;
        armed = on;
        onLeaving(on);
    };
    terminal.attachCustomKeyEventHandler((event) => {
        // WebKit sends a keypress for Escape too.
        if (event.type !== 'keydown') return !(armed && (event.key === 'Tab' || event.key === 'Escape'));
        if (armed && !modifiers.has(event.key)) {
            arm(false);
            if (event.key === 'Tab') return false;
            type('\x1b');
        }
        if (event.key === 'Escape' && !event.ctrlKey && !event.altKey && !event.metaKey) {
            arm(true);
            return false;
        }
        const copy = event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'c';
        if (copy && terminal.hasSelection()) return false;
        return true;
    });
    terminal.textarea?.addEventListener('blur', () => arm(false));
}
