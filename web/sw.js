// The page's service worker: every file of one build kept under a cache named with that build's version, for play without a network.
//
// web/build.sh writes the version (a hash of every file of the site) and the
// list of files in place of the two lines below. A new build installs into a
// cache of its own, all files or none; only once all are there does it take
// over and remove the old cache, so a page never gets half old, half new files.
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = 'zarvell2-' + VERSION;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(name => new Request(name, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('zarvell2-') && name !== CACHE)
                                    .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's files from this build's cache; anything else from the network.
self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(event.request, {ignoreSearch: true}))
    .then(found => found || fetch(event.request)));
});
