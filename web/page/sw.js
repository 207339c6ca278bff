// The page offline: every file of the site cached on the first visit under a name
// made from the files' contents (the build writes SITE_FILES and SITE_VERSION in),
// so a new build is a new cache and the old one is removed once it takes over.
const SITE_VERSION = '@SITE_VERSION@';
const SITE_FILES = ['./', @SITE_FILES@];
const CACHE = `soramine-${SITE_VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SITE_FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('soramine-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cached file when there is one; else the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
