// SPDX-License-Identifier: MIT
// Registers the service worker (service-worker.js), which keeps the site's
// files so that, after one visit, the page opens and runs offline too; once
// the page has loaded, so that its own files come first. The page works as
// well without it: where the browser has no service workers or refuses this
// one (a page opened as a file, say), it only says so on the console.
window.addEventListener(
    'load',
    () =>
        navigator.serviceWorker
            ?.register(new URL('./service-worker.js', import.meta.url))
            .catch((error) => console.warn(`The page will not work offline: ${error.message || error}`)),
    { once: true },
);
