// SPDX-License-Identifier: MIT
// Loaded by the tests into the page before the page's own scripts run:
// window.pageProbe keeps what the tests need to see and do that the page
// does not show as such.
//
//   output(): Uint8Array, every byte that the current run's worker sent.
//   outputMessages(): how many messages those bytes came in.
//   firstPromptAt: ms from the start of the page until the program first
//     waited for input, or null.
//   paste(text): a paste into the terminal, as from the clipboard.
//   violations: what the page's Content-Security-Policy refused, each as
//     "directive blocked-URI".
//   loaded(): the URL of everything that the page fetched, by its own
//     resource timing (which every engine keeps; a worker's are its own).
//   saved(): {name, bytes} of the last file the page saved (the download
//     itself is not made), or null.
//
// Its source is handed to the browser as it stands: it uses nothing outside.
export function installPageProbe() {
    let chunks = [];
    const probe = {
        firstPromptAt: null,
        output() {
            const bytes = new Uint8Array(chunks.reduce((n, chunk) => n + chunk.length, 0));
            let at = 0;
            for (const chunk of chunks) {
                bytes.set(chunk, at);
                at += chunk.length;
            }
            return bytes;
        },
        outputMessages: () => chunks.length,
        paste(text) {
            const event = new Event('paste', { bubbles: true, cancelable: true });
            event.clipboardData = { getData: () => text };
            document.querySelector('.xterm-helper-textarea').dispatchEvent(event);
        },
    };
    window.pageProbe = probe;

    probe.violations = [];
    document.addEventListener('securitypolicyviolation', (event) => {
        probe.violations.push(`${event.violatedDirective} ${event.blockedURI}`);
    });

    // Observed rather than read from the timeline, which stops at 250 entries.
    const loaded = [];
    const took = (entries) => loaded.push(...entries.map((entry) => entry.name));
    const timing = new PerformanceObserver((list) => took(list.getEntries()));
    timing.observe({ type: 'resource', buffered: true });
    probe.loaded = () => {
        took(timing.takeRecords());
        return [...loaded];
    };

    let blob = null;
    let name = null;
    const createObjectURL = URL.createObjectURL;
    URL.createObjectURL = (object) => {
        blob = object;
        return createObjectURL.call(URL, object);
    };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
        if (!this.download) return click.call(this);
        name = this.download;
    };
    probe.saved = async () => (name ? { name, bytes: new Uint8Array(await blob.arrayBuffer()) } : null);

    // Each worker is a new run of the program.
    const PageWorker = window.Worker;
    window.Worker = class extends PageWorker {
        constructor(...args) {
            super(...args);
            const kept = [];
            chunks = kept;
            this.addEventListener('message', (event) => {
                if (event.data.type === 'output') kept.push(event.data.bytes);
            });
        }
    };

    new MutationObserver(() => {
        if (probe.firstPromptAt === null && document.body?.dataset.state === 'waiting') {
            probe.firstPromptAt = performance.now();
        }
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-state'] });
}
