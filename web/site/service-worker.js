// SPDX-License-Identifier: MIT
// Keeps the site for use offline. On install it stores every file of the
// release in a cache of its own and then serves them from it, with the
// network off too; whatever else the site's host is asked for goes to the
// network untouched.
//
// The build (web/service-worker.cmake) writes the release and the files
// in: the release is a hash of all the site's files, so that a new release
// changes this script's bytes, and the browser, checking the script on a
// visit, installs the new worker beside the old. The new one takes over
// once no page of the old release is open, so that a page never mixes the
// files of two releases, and deletes the old release's cache.
const release = '@RELEASE@';
const files = '@FILES@'.split(' ');

const scope = new URL('./', self.location.href);
// Another site on the same host keeps its caches.
const prefix = `brute-search ${scope.pathname} `;
const cacheName = prefix + release;
const stored = new Set(files.map((file) => new URL(file, scope).pathname));

// The files as they are now, past any cache between; a redirected answer
// is stored as the file itself, which a page's load may take.
async function store() {
    const cache = await caches.open(cacheName);
    await Promise.all(
        files.map(async (file) => {
            const url = new URL(file, scope);
            const response = await fetch(url, { cache: 'no-cache' });
            if (!response.ok) throw new Error(`${url}: ${response.status}`);
            const { status, statusText, headers } = response;
            const kept = response.redirected
                ? new Response(await response.blob(), { status, statusText, headers })
                : response;
            await cache.put(url, kept);
        }),
    );
}

self.addEventListener('install', (event) => event.waitUntil(store()));

self.addEventListener('activate', (event) => {
    event.waitUntil(
        (async () => {
            for (const name of await caches.keys()) {
                if (name.startsWith(prefix) && name !== cacheName) await caches.delete(name);
            }
            // The page of the first visit is served from here from now on.
            await self.clients.claim();
        })(),
    );
});

// Every file served from here says that the page is cross-origin
// isolated, as a host may say itself: such a page may share memory with
// the program's worker, whose reads then block instead of suspending the
// program (run/input-ring.js), and the search runs faster. The site loads
// nothing from other hosts, so nothing is refused for it.
function isolated(response) {
    const headers = new Headers(response.headers);
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    const { status, statusText } = response;
    return new Response(response.body, { status, statusText, headers });
}

// A site's file is the same whatever the query after its name
// (?build=asyncify, say): the page and the program's worker read their own
// address. The scope's own address is the page.
self.addEventListener('fetch', (event) => {
    const { request } = event;
    if (request.method !== 'GET') return;
    const url = new URL(request.url);
    if (url.origin !== scope.origin) return;
    const path = url.pathname === scope.pathname ? `${scope.pathname}index.html` : url.pathname;
    if (!stored.has(path)) return;
    event.respondWith(
        (async () => {
            const cache = await caches.open(cacheName);
            // A cache the browser has emptied: the network, as without this worker.
            return isolated((await cache.match(new URL(path, scope))) ?? (await fetch(request)));
        })(),
    );
});
